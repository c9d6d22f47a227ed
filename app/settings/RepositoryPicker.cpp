/*
 * Lets the user pick repositories in a popup and reports the pick without adopting it. A click on
 * a box goes out through choose() as a signal, the receiver is expected to answer with setState(),
 * and showState() then draws the face, the boxes and the list's height from selection_ and
 * choices_. Only setState() changes those two. rebuildRows() stands between: it runs for new
 * choices and for each change of the search text, and makes new lines only when the listed ids
 * differ or no lines exist.
 */
#include "app/settings/RepositoryPicker.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/common/ControlPopup.h"
#include "app/common/Divider.h"
#include "app/common/TextEditing.h"
#include "app/common/TextLabels.h"
#include "app/common/Tone.h"
#include "app/settings/PickerFace.h"
#include "model/RepositoryFilter.h"
#include "settings/Goal.h"

namespace vesk {

namespace {

constexpr int kPadding = 12;
constexpr int kSpacing = 8;
constexpr int kRowSpacing = 6;

QString pullRequestCount(int count)
{
    return count == 1 ? RepositoryPicker::tr("%1 PR").arg(count) : RepositoryPicker::tr("%1 PRs").arg(count);
}

// Moves two positions inwards past spaces and tabs only; other white space counts as text. For two
// spaces, ab and a tab they stop at 2 and 4, which leaves ab. A blank text lets them meet, giving
// an empty string.
QString trimmedSearch(const QString& search)
{
    qsizetype first = 0;
    qsizetype last = search.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (first < last && blank(search[first]))
        ++first;
    while (last > first && blank(search[last - 1]))
        --last;
    return search.mid(first, last - first);
}

// A repository's line: its checkbox, the name cut in the middle when too long, and the count. A click anywhere
// on the line is a click on the box.
class RepositoryLine final : public QWidget {
public:
    RepositoryLine(const RepositoryChoice& choice, QWidget* parent)
        : QWidget(parent)
        , box(new QCheckBox)
    {
        const QString name = fromUtf8(choice.name);
        const QString count = pullRequestCount(choice.pullRequests);
        box->setAccessibleName(name);
        box->setAccessibleDescription(count);
        auto* label = new ElidedLabel(name);
        label->setElideMode(Qt::ElideMiddle);
        // With its width ignored, a long name does not widen the line; the label takes what the
        // box and the count leave.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        auto* number = new QLabel(count);
        number->setTextFormat(Qt::PlainText);
        setTone(*number, Tone::secondary);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(box);
        layout->addWidget(label, 1);
        layout->addWidget(number);
    }

    QCheckBox* box;

protected:
    // A release outside the line does nothing, as with a button. click() makes the box send
    // clicked, so the picker handles it like a click on the box itself.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && box->isEnabled())
            box->click();
    }
};

} // namespace

RepositoryPicker::RepositoryPicker(QWidget* parent)
    : QWidget(parent)
    , face_(new PickerFace)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(face_);
    face_->setAccessibleName(tr("Repositories"));
    connect(face_, &QPushButton::clicked, this, &RepositoryPicker::toggleOpen);

    popup_ = new ControlPopup(*face_, kWidth, kPadding, kSpacing);
    popup_->setAccessibleName(tr("Repositories"));
    QVBoxLayout& content = popup_->content();
    all_ = new QCheckBox(tr("All repositories"));
    // An empty selection means all repositories. The click has already flipped the box, so
    // showState() puts it back to what selection_ says.
    connect(all_, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            choose({});
        showState();
    });
    content.addWidget(all_);
    search_ = new QLineEdit;
    search_->setAccessibleName(tr("Filter"));
    search_->setPlaceholderText(tr("Search repositories"));
    search_->setClearButtonEnabled(true);
    connect(search_, &QLineEdit::textChanged, this, [this] { rebuildRows(); });
    content.addWidget(search_);
    content.addWidget(new Divider);
    empty_ = new QLabel(tr("No PRs synced yet."));
    setTone(*empty_, Tone::secondary);
    content.addWidget(empty_);
    list_ = new QScrollArea;
    list_->setFrameShape(QFrame::NoFrame);
    list_->setWidgetResizable(true);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rowArea_ = new QWidget;
    rowLayout_ = new QVBoxLayout(rowArea_);
    rowLayout_->setContentsMargins(0, 0, 0, 0);
    rowLayout_->setSpacing(kRowSpacing);
    // Stays the last item: it keeps the lines at the top, and rebuildRows() inserts ahead of it.
    rowLayout_->addStretch(1);
    list_->setWidget(rowArea_);
    content.addWidget(list_);
    footer_ = makeNote(tr("Repositories with synced PRs. New ones are included while All is ticked."));
    content.addWidget(footer_);

    setState({}, {});
}

bool RepositoryPicker::isOpen() const
{
    return popup_->isVisible();
}

std::vector<QCheckBox*> RepositoryPicker::rows() const
{
    std::vector<QCheckBox*> boxes;
    for (const Row& row : rows_)
        boxes.push_back(row.box);
    return boxes;
}

// The selection is stored first, because rebuildRows() ends in showState(), which reads it. With
// unchanged choices and lines present, the lines stay and only their marks are set anew.
void RepositoryPicker::setState(std::vector<std::string> selection, std::vector<RepositoryChoice> choices)
{
    selection_ = std::move(selection);
    if (choices != choices_ || rows_.empty()) {
        choices_ = std::move(choices);
        rebuildRows();
    }
    showState();
}

std::vector<RepositoryChoice> RepositoryPicker::listed(
    const std::vector<RepositoryChoice>& choices, const QString& search)
{
    const QString wanted = trimmedSearch(search);
    if (wanted.isEmpty())
        return choices;
    std::vector<RepositoryChoice> shown;
    for (const RepositoryChoice& choice : choices) {
        if (fromUtf8(choice.name).contains(wanted, Qt::CaseInsensitive))
            shown.push_back(choice);
    }
    return shown;
}

// With 8 choices a text left in the field is ignored; with 9 it applies again.
QString RepositoryPicker::appliedSearch() const
{
    return choices_.size() > kSearchThreshold ? search_->text() : QString();
}

void RepositoryPicker::toggleOpen()
{
    endTextEditing();
    if (popup_->isVisible()) {
        popup_->hide();
        return;
    }
    popup_->open();
}

// The parameter is a copy of its own, so a receiver may call setState() and replace selection_
// while the signal is still being delivered.
void RepositoryPicker::choose(std::vector<std::string> selection)
{
    emit selectionChosen(selection);
}

void RepositoryPicker::rebuildRows()
{
    const std::vector<RepositoryChoice> shown = listed(choices_, appliedSearch());
    std::vector<std::string> ids;
    for (const RepositoryChoice& choice : shown)
        ids.push_back(choice.id());
    // The same ids in the same order keep their widgets, so the keyboard focus on a box survives.
    if (ids == listedIds_ && rows_.size() == shown.size() && !rows_.empty()) {
        showState();
        return;
    }
    listedIds_ = std::move(ids);
    // The clicked box may be among the old lines: they go once its click is over.
    for (Row& row : rows_) {
        // deleteLater() waits for the event loop, so the old lines are hidden now to keep them out
        // of the layout's height.
        row.line->hide();
        row.line->deleteLater();
    }
    rows_.clear();
    for (const RepositoryChoice& choice : shown) {
        auto* line = new RepositoryLine(choice, rowArea_);
        const std::string name = choice.name;
        // The name is copied, since the loop's list is gone by the time of a click, while
        // selection_ and choices_ are read as they are then.
        connect(line->box, &QCheckBox::clicked, this, [this, name] {
            choose(RepositoryFilter::toggling(name, selection_, choices_));
            showState();
        });
        rowLayout_->insertWidget(rowLayout_->count() - 1, line);
        line->show(); // counted at once, not only once the event loop shows it
        rows_.push_back({name, line, line->box});
    }
    showState();
}

void RepositoryPicker::showState()
{
    face_->setSummary(selection_.empty() ? tr("All repositories") : fromUtf8(Goal::scopeLabel(selection_)));
    face_->setAccessibleDescription(face_->summary());
    {
        const QSignalBlocker block(all_);
        all_->setChecked(selection_.empty());
    }
    all_->setEnabled(!selection_.empty());
    search_->setVisible(choices_.size() > kSearchThreshold);
    // Goes by the choices and not by the lines, so a search without a match shows an empty list,
    // not this note.
    empty_->setVisible(choices_.empty());
    list_->setVisible(!choices_.empty());
    for (const Row& row : rows_) {
        const QSignalBlocker block(row.box);
        row.box->setChecked(RepositoryFilter::isIncluded(row.name, selection_));
        // Unticking the last box would leave an empty selection, which means all repositories, so
        // its line is disabled.
        const bool last = RepositoryFilter::isLastIncluded(row.name, selection_, choices_);
        row.line->setEnabled(!last);
        row.line->setToolTip(last ? tr("At least one repository stays selected.") : QString());
    }
    // As tall as its lines, up to the limit.
    rowArea_->adjustSize();
    const int lines = rowLayout_->sizeHint().height();
    // Lines of 120 in height give a list of 120; lines of 400 give 280 and scroll.
    list_->setFixedHeight(std::min(kListMaximumHeight, std::max(lines, 0)));
    if (popup_->isVisible())
        popup_->fit();
}

} // namespace vesk
