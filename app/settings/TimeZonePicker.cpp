/*
 * Draws a button that shows the selected time zone and opens a popup where another can be searched
 * for and picked. Opening rebuilds the list model from the current instant and locale, then the
 * search text is matched against one key per zone and the matching indices become the model's
 * rows. Two names are kept apart: the selection keeps the identifier it was given, while the model
 * marks the list entry standing for the same zone. A pick by mouse, keyboard or the
 * computer's-zone button ends in one method that closes the popup, updates the face and emits the
 * signal.
 */
#include "app/settings/TimeZonePicker.h"

#include <algorithm>

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>

#include "app/common/ControlPopup.h"
#include "app/common/Divider.h"
#include "app/common/TextEditing.h"
#include "app/common/TextLabels.h"
#include "app/common/Tone.h"
#include "app/settings/PickerFace.h"
#include "model/TimeZone.h"
#include "views/Icons.h"
#include "views/TextStyle.h"
#include "views/ThemeEnvironment.h"

namespace vesk {

namespace {

constexpr int kPadding = 12;
constexpr int kSpacing = 8;
constexpr int kNoMatchHeight = 60;
constexpr int kRowVerticalPadding = 4;
constexpr int kRowHorizontalPadding = 6;
constexpr int kRowSpacing = 8;
constexpr int kCheckWidth = 14;
constexpr int kCheckSide = 12;
constexpr int kMinimumGap = 8;
constexpr qreal kChosenFill = 0.12;
constexpr qreal kCornerRadius = 6;

const QString kMiddleDot = QStringLiteral(" \u00B7 ");

// Read anew at each call, so a changed default locale shows the next time a zone is described or
// the popup opens.
std::string currentLocale()
{
    return QLocale().name().toStdString();
}

// The region and the zone's name under the city, those that are not empty.
QString regionLine(const TimeZoneChoice& choice)
{
    QStringList parts;
    if (!choice.region.empty())
        parts << fromUtf8(choice.region);
    // The name can be absent or present but empty; both are left out, so a choice with only a
    // region gives that region with no dot after it.
    if (choice.name && !choice.name->empty())
        parts << fromUtf8(*choice.name);
    return parts.join(kMiddleDot);
}

// A list whose selection is only ever the chosen zone: the keys move the current row, never the selection, so a
// screen reader hears "selected" on the chosen zone alone.
class ChoiceList final : public QListView {
public:
    using QListView::QListView;

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex&, const QEvent*) const override
    {
        // Mouse presses are covered too, not just keys. The selection changes only through the
        // selection model, which showSelection() calls directly without passing here.
        return QItemSelectionModel::NoUpdate;
    }
};

// One zone: a check mark on the chosen one, the city over its region line, the offset at the trailing edge.
class ChoiceDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Must add up the same parts paint() stacks. With a 17 px font and a 13 px caption, a row with
    // a region line is 17 + 2 * 4 + 1 + 13 = 39 px high, and one without it 25 px.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        int height = QFontMetrics(option.font).height() + 2 * kRowVerticalPadding;
        if (!index.data(TimeZoneListModel::RegionLineRole).toString().isEmpty())
            height += 1 + QFontMetrics(viewFont(TextStyle::caption)).height();
        return {option.rect.width(), height};
    }

    // The offset is measured first and drawn whole; the city and region get the width left over
    // and are elided to it.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const auto* view = qobject_cast<const QWidget*>(option.widget);
        const ViewContext context = view != nullptr ? viewContext(*view) : ViewContext {};
        const QColor tint = toneColor(Tone::accentText, context);
        const QColor secondary = toneColor(Tone::secondary, context);
        const QColor primary = toneColor(Tone::primary, context);
        const bool chosen = index.data(TimeZoneListModel::ChosenRole).toBool();
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // Half a pixel in on each side puts the 1 px outline on pixel centres, so antialiasing
        // does not smear it over two pixels.
        const QRectF row = QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -0.5);
        if (chosen) {
            QColor fill = tint;
            fill.setAlphaF(kChosenFill);
            QPainterPath shape;
            shape.addRoundedRect(row, kCornerRadius, kCornerRadius);
            painter->fillPath(shape, fill);
        }
        // The row the keys have reached, which is often not the chosen one, since moving never
        // selects. A row that is both gets fill and outline.
        if (option.state.testFlag(QStyle::State_HasFocus)) {
            QColor outline = tint;
            outline.setAlphaF(0.6);
            painter->setPen(QPen(outline, 1));
            painter->drawRoundedRect(row, kCornerRadius, kCornerRadius);
        }
        const QRect inner = option.rect.adjusted(
            kRowHorizontalPadding, kRowVerticalPadding, -kRowHorizontalPadding, -kRowVerticalPadding);
        if (chosen) {
            // QRect::center() is a whole pixel, hence the half added: for an inner rect of rows 4
            // to 34 the centre is 19, and the mark spans 13.5 to 25.5 around the true middle,
            // 19.5.
            const QRectF check(inner.left(), inner.center().y() - kCheckSide / 2.0 + 0.5, kCheckWidth, kCheckSide);
            paintIcon(*painter, check, Icon::checkmark, tint);
        }
        const QString offset = index.data(TimeZoneListModel::OffsetRole).toString();
        const QFontMetrics metrics(option.font);
        const int offsetWidth = metrics.horizontalAdvance(offset);
        // The check mark's column is kept free on rows without one too, so the cities line up: 6 +
        // 14 + 8 = 28 px from the row's left edge.
        const int textLeft = inner.left() + kCheckWidth + kRowSpacing;
        const int textRight = inner.right() - offsetWidth - kMinimumGap;
        // In a 300 px row with a 50 px offset, the text runs from 28 to 293 - 50 - 8 = 235, so 207
        // px. A row too narrow for both gets 0 rather than a negative width.
        const int textWidth = std::max(0, textRight - textLeft);
        const QString region = index.data(TimeZoneListModel::RegionLineRole).toString();
        const QFont caption = viewFont(TextStyle::caption);
        const int textHeight = metrics.height() + (region.isEmpty() ? 0 : 1 + QFontMetrics(caption).height());
        int y = inner.center().y() - textHeight / 2 + 1;
        painter->setFont(option.font);
        painter->setPen(primary);
        painter->drawText(QRect(textLeft, y, textWidth, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
            metrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textWidth));
        if (!region.isEmpty()) {
            y += metrics.height() + 1;
            const QFontMetrics small(caption);
            painter->setFont(caption);
            painter->setPen(secondary);
            painter->drawText(QRect(textLeft, y, textWidth, small.height()), Qt::AlignLeft | Qt::AlignVCenter,
                small.elidedText(region, Qt::ElideRight, textWidth));
        }
        painter->setFont(option.font);
        painter->setPen(secondary);
        // QRect::right() is the last pixel inside the rect, so the extra 1 makes this one end
        // exactly on the inner edge.
        painter->drawText(QRect(inner.right() - offsetWidth, inner.top(), offsetWidth + 1, inner.height()),
            Qt::AlignRight | Qt::AlignVCenter, offset);
        painter->restore();
    }
};

} // namespace

// Leaves the model with no rows: setRows() has to follow before anything is listed. keys_ runs
// parallel to choices_, so one index serves both.
void TimeZoneListModel::setChoices(std::vector<TimeZoneChoice> choices)
{
    beginResetModel();
    choices_ = std::move(choices);
    keys_.clear();
    keys_.reserve(choices_.size());
    for (const TimeZoneChoice& choice : choices_)
        keys_.push_back(choice.searchKey());
    rows_.clear();
    // Forces the next setChosen() to look the zone up again, even for the same identifier;
    // otherwise chosen_ would still be the name found in the previous list.
    chosenFor_.reset();
    endResetModel();
}

// The values are indices into choices_ and are used without a range check. Equal rows return early
// because a reset makes the view drop its current row and selection.
void TimeZoneListModel::setRows(std::vector<std::size_t> rows)
{
    if (rows == rows_)
        return;
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

void TimeZoneListModel::setChosen(const std::string& identifier)
{
    // Asked on every keystroke; looking for a linked zone reads the tzdata's files.
    if (chosenFor_ == identifier)
        return;
    // Taken before chosen_ changes, as the row losing its mark must be repainted along with the
    // one gaining it. Either may be filtered out and then has no row.
    const auto before = rowOf(chosen_);
    chosenFor_ = identifier;
    chosen_ = listedAs(identifier);
    const auto after = rowOf(chosen_);
    for (const auto& row : {before, after}) {
        if (row)
            emit dataChanged(index(*row), index(*row), {ChosenRole});
    }
}

// The name under which the list carries this zone, or the identifier itself when no entry matches.
std::string TimeZoneListModel::listedAs(const std::string& identifier) const
{
    const auto is = [&](const TimeZoneChoice& choice) { return choice.id == identifier; };
    if (std::any_of(choices_.begin(), choices_.end(), is))
        return identifier;
    // Reached only without an exact match, so a listed zone keeps its own name even if a linked
    // one stands earlier, and the costly comparison is skipped for it.
    for (const TimeZoneChoice& choice : choices_) {
        if (TimeZone::isSameZone(choice.id, identifier))
            return choice.id;
    }
    return identifier;
}

// Call after setChoices(), which rebuilds the keys, and before matching. Only the search key
// grows; the row's displayed text stays. Does nothing if the identifier is listed itself or has no
// linked entry.
void TimeZoneListModel::alsoFindAs(const std::string& identifier)
{
    const std::string listed = listedAs(identifier);
    if (listed == identifier)
        return;
    for (std::size_t i = 0; i < choices_.size(); ++i) {
        if (choices_[i].id != listed)
            continue;
        // The space keeps the added word from running into the key's last one.
        for (const std::string& word : TimeZoneChoice::searchWords(identifier))
            keys_[i].append(1, ' ').append(word);
    }
}

// The position among the filtered rows, not in choices_: with rows_ holding 4 and 9, the zone at
// choices_[9] is on row 1. None if the filter hides it or the list lacks it.
std::optional<int> TimeZoneListModel::rowOf(const std::string& identifier) const
{
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        if (choices_[rows_[row]].id == identifier)
            return static_cast<int>(row);
    }
    return std::nullopt;
}

int TimeZoneListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: a valid parent is one of the rows, and these have no children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant TimeZoneListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const TimeZoneChoice& choice = choiceAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return fromUtf8(choice.city);
    case Qt::ToolTipRole:
    case IdentifierRole:
        return fromUtf8(choice.id);
    case Qt::AccessibleTextRole:
        // City, region and offset; an empty region keeps its place between the separators.
        return QStringList {fromUtf8(choice.city), fromUtf8(choice.region), fromUtf8(choice.offset)}.join(
            QStringLiteral(", "));
    // Compared with the listed name, so the mark also shows when the selection uses another name
    // for the zone.
    case ChosenRole:
        return choice.id == chosen_;
    case RegionLineRole:
        return regionLine(choice);
    case OffsetRole:
        return fromUtf8(choice.offset);
    default:
        return {};
    }
}

// Takes functions rather than values because both answers can change while the picker lives:
// offsets move with the date, and the computer's zone can be reset.
TimeZonePicker::TimeZonePicker(std::function<Instant()> now, std::function<TimeZone()> computerZone, QWidget* parent)
    : QWidget(parent)
    , now_(std::move(now))
    , computerZoneNow_(std::move(computerZone))
    , face_(new PickerFace)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(face_);
    face_->setAccessibleName(tr("Timezone"));
    connect(face_, &QPushButton::clicked, this, &TimeZonePicker::toggleOpen);

    popup_ = new ControlPopup(*face_, kWidth, kPadding, kSpacing);
    popup_->setAccessibleName(tr("Timezone"));
    QVBoxLayout& content = popup_->content();
    search_ = new QLineEdit;
    search_->setAccessibleName(tr("Search"));
    search_->setPlaceholderText(tr("City, region, or offset like +7"));
    search_->setClearButtonEnabled(true);
    connect(search_, &QLineEdit::textChanged, this, &TimeZonePicker::filter);
    // Return picks the first match, or does nothing when there is none.
    connect(search_, &QLineEdit::returnPressed, this, [this] {
        if (rows_->rowCount() > 0)
            chooseListed(rows_->choiceAt(0).id);
    });
    content.addWidget(search_);
    computerZone_ = new QPushButton;
    computerZone_->setFlat(true);
    computerZone_->setIconSize({14, 14});
    computerZone_->setStyleSheet(QStringLiteral("text-align: left"));
    // Passes the computer's own identifier on, not the name the list has for it.
    connect(computerZone_, &QPushButton::clicked, this, [this] { choose(computerZoneId_); });
    content.addWidget(computerZone_);
    content.addWidget(new Divider);
    noMatch_ = new QLabel;
    noMatch_->setTextFormat(Qt::PlainText);
    noMatch_->setAlignment(Qt::AlignCenter);
    noMatch_->setWordWrap(true);
    noMatch_->setMinimumHeight(kNoMatchHeight);
    setTone(*noMatch_, Tone::secondary);
    content.addWidget(noMatch_);
    rows_ = new TimeZoneListModel(this);
    list_ = new ChoiceList;
    list_->setModel(rows_);
    list_->setItemDelegate(new ChoiceDelegate(list_));
    list_->setAccessibleName(tr("Timezones"));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Always shown, so the rows keep their width whether or not the matches fill the list.
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setFixedHeight(kListHeight);
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) {
        chooseListed(index.data(TimeZoneListModel::IdentifierRole).toString().toStdString());
    });
    // Where a single click activates items, clicked and activated both arrive for one click;
    // choose() ignores the second, as the popup is closed by then.
    connect(list_, &QListView::activated, this, [this](const QModelIndex& index) {
        chooseListed(index.data(TimeZoneListModel::IdentifierRole).toString().toStdString());
    });
    content.addWidget(list_);

    // Last, because showing a selection uses the face, the model and the list.
    setSelection(computerZoneNow_().identifier());
}

bool TimeZonePicker::isOpen() const
{
    return popup_->isVisible();
}

// Does not emit chosen(), so a caller can set the value without hearing it back.
void TimeZonePicker::setSelection(const std::string& identifier)
{
    selection_ = identifier;
    showSelection();
}

std::optional<TimeZoneChoice> TimeZonePicker::describe(const std::string& identifier) const
{
    return TimeZoneChoice::make(identifier, now_(), currentLocale());
}

// Returns indices in ascending order, so the matches keep the order of the list.
std::vector<std::size_t> TimeZonePicker::matching(const std::vector<std::string>& keys, const QString& search)
{
    const auto words = TimeZoneChoice::searchWords(search.toStdString());
    std::vector<std::size_t> rows;
    rows.reserve(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (TimeZoneChoice::keyMatches(keys[i], words))
            rows.push_back(i);
    }
    return rows;
}

// Falls back to the raw identifier on the face when the zone cannot be described. Runs after each
// filtering too, since a model reset clears the list's selection.
void TimeZonePicker::showSelection()
{
    const auto choice = describe(selection_);
    const QString raw = fromUtf8(selection_);
    face_->setSummary(choice ? fromUtf8(choice->summary()) : raw);
    face_->setToolTip(raw);
    face_->setAccessibleDescription(
        choice ? fromUtf8(choice->city) + QStringLiteral(", ") + fromUtf8(choice->offset) : raw);
    // Comes before the row lookup, which relies on the listed name this sets.
    rows_->setChosen(selection_);
    if (const auto row = rows_->rowOf(rows_->chosen()))
        list_->selectionModel()->select(rows_->index(*row), QItemSelectionModel::ClearAndSelect);
    else
        list_->selectionModel()->clearSelection();
}

void TimeZonePicker::toggleOpen()
{
    endTextEditing();
    if (popup_->isVisible()) {
        popup_->hide();
        return;
    }
    {
        // Clearing would otherwise run filter() on the list from the previous opening; it runs
        // once below, on the new one.
        const QSignalBlocker block(search_);
        search_->clear();
    }
    // One instant and one locale for the list and the button, so their offsets cannot disagree.
    const Instant at = now_();
    const std::string locale = currentLocale();
    rows_->setChoices(TimeZoneChoice::all(at, locale));
    computerZoneId_ = computerZoneNow_().identifier();
    // A zone under a name the list does not use (Etc/UTC for UTC) is found by that name too.
    rows_->alsoFindAs(selection_);
    rows_->alsoFindAs(computerZoneId_);
    const auto computer = TimeZoneChoice::make(computerZoneId_, at, locale);
    computerZone_->setText(tr("Use This Computer's Timezone (%1)")
                               .arg(computer ? fromUtf8(computer->summary()) : fromUtf8(computerZoneId_)));
    // Offered only if it would change the zone. Comparing listed names makes Etc/UTC and UTC count
    // as the same.
    computerZone_->setVisible(rows_->listedAs(computerZoneId_) != rows_->listedAs(selection_));
    // Drawn at each opening, as the theme's colour and the screen's pixel ratio may have changed
    // since the last.
    computerZone_->setIcon(
        QIcon(iconPixmap(Icon::location, 14, devicePixelRatioF(), toneColor(Tone::accentText, viewContext(*this)))));
    // Fills the rows setChoices() emptied, and needs the extra names already in the keys.
    filter();
    popup_->open();
    search_->setFocus(Qt::PopupFocusReason);
    scrollToSelection();
}

void TimeZonePicker::filter()
{
    // isHidden() tells whether the list itself was hidden; isVisible() would also be false just
    // because the popup is closed.
    const bool wasShown = !list_->isHidden();
    rows_->setRows(matching(rows_->searchKeys(), search_->text()));
    showSelection();
    const bool any = rows_->rowCount() > 0;
    // The text as typed, inside curly quotes.
    noMatch_->setText(tr("No timezone matches \u201C%1\u201D.").arg(search_->text()));
    noMatch_->setVisible(!any);
    list_->setVisible(any);
    if (popup_->isVisible()) {
        popup_->fit();
        // Centres only when the list returns after a search without matches, so typing does not
        // otherwise pull it back to the chosen zone.
        if (any && !wasShown)
            scrollToSelection();
    }
}

void TimeZonePicker::scrollToSelection()
{
    if (const auto row = rows_->rowOf(rows_->chosen()))
        list_->scrollTo(rows_->index(*row), QAbstractItemView::PositionAtCenter);
    // A window system maps the popup later and only then gives the list its height: centre again after that.
    QTimer::singleShot(0, list_, [this] {
        // Looked up again, since the rows may have been filtered in between. With list_ as its
        // context, the call is dropped if the list is destroyed first.
        if (const auto row = rows_->rowOf(rows_->chosen()))
            list_->scrollTo(rows_->index(*row), QAbstractItemView::PositionAtCenter);
    });
}

// Picking the marked row keeps the selection's own name: with Etc/UTC selected and listed as UTC,
// a click on UTC passes on Etc/UTC.
void TimeZonePicker::chooseListed(const std::string& identifier)
{
    choose(identifier == rows_->chosen() ? selection_ : identifier);
}

// Emits last, so a listener finds the popup closed and the new selection in place. Emits also when
// the zone picked is the one already selected.
void TimeZonePicker::choose(const std::string& identifier)
{
    if (!popup_->isVisible())
        return;
    popup_->hide();
    setSelection(identifier);
    emit chosen(identifier);
}

} // namespace vesk
