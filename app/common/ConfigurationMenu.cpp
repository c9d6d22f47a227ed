/*
 * Shows the configuration in use on a tool button and runs its menu, which applies, saves,
 * updates, renames and deletes configurations through the model. Opening the menu rebuilds its
 * items from the model's settings, and settingsChanged refreshes the title. Saving and renaming
 * share one path: beginNaming has NamingFlow open the dialog and hold the request and the typed
 * text, then commitName takes both and calls the model. Deleting goes through a message box
 * instead. A new dialog first closes the last one of its kind, and only then is the new request
 * stored, because that closing clears the pending one.
 */
#include "app/common/ConfigurationMenu.h"

#include <cmath>
#include <utility>

#include <QDialogButtonBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QVBoxLayout>

#include "app/common/DeleteConfirmation.h"
#include "app/common/DialogLooks.h"
#include "app/common/TextEditing.h"
#include "app/common/TextLabels.h"
#include "app/model/AppModel.h"
#include "text/Text.h"
#include "views/Icons.h"

namespace vesk {

QString plainMenuText(const QString& text)
{
    QString plain = text;
    // A single ampersand would mark a mnemonic and a tab would start the shortcut column: "R&D", a
    // tab and "A" become "R&&D A".
    plain.replace(QLatin1Char('&'), QStringLiteral("&&"));
    plain.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return plain;
}

ConfigurationNamingDialog::ConfigurationNamingDialog(
    const QString& title, const QString& message, const QString& confirm, const QString& name, QWidget* parent)
    : QDialog(parent)
    , field_(new QLineEdit(name))
{
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(title);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);
    // Without a message no label is made, and messageLabel() returns null.
    if (!message.isEmpty()) {
        message_ = new QLabel(message);
        message_->setWordWrap(true);
        layout->addWidget(message_);
    }
    field_->setPlaceholderText(tr("Name"));
    field_->setAccessibleName(tr("Name"));
    // Selected whole, so that typing replaces the name the field was filled with.
    field_->selectAll();
    layout->addWidget(field_);
    auto* buttons = new QDialogButtonBox;
    confirm_ = buttons->addButton(confirm, QDialogButtonBox::AcceptRole);
    cancel_ = buttons->addButton(QDialogButtonBox::Cancel);
    confirm_->setDefault(true);
    layout->addWidget(buttons);
    const auto updateConfirm = [this] { confirm_->setEnabled(!trimmedName().empty()); };
    connect(field_, &QLineEdit::textChanged, this, updateConfirm);
    // textChanged reports only later edits, so the button's state for the initial name is set
    // here.
    updateConfirm();
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Accepting leaves the dialog open and only emits confirmed(); NamingFlow::finish() closes it
    // once it has taken the name.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (!trimmedName().empty())
            emit confirmed();
    });
    applyDialogLook(*this);
}

std::string ConfigurationNamingDialog::trimmedName() const
{
    return text::trimmingWhitespace(field_->text().toStdString());
}

NamingFlow::~NamingFlow()
{
    // The view goes: its dialog goes too, and nothing of it calls back.
    if (ConfigurationNamingDialog* open = dialog_.data()) {
        // The connected lambdas use this object, while their context, the owner, still exists as
        // its members are destroyed. Both senders are therefore cut off before close(), which
        // would emit finished().
        open->disconnect();
        open->nameField().disconnect();
        open->close();
    }
}

void NamingFlow::begin(QWidget& owner, NamingRequest request, const QString& name, const Texts& texts,
    const std::function<void()>& confirmed)
{
    if (dialog_)
        dialog_->close(); // its dismissal ends the naming it began
    // Stored only after the old dialog has closed: its finished handler still finds itself in
    // dialog_ and would clear the new request.
    request_ = std::move(request);
    // Set here because the field is connected only after it was filled; a name confirmed untouched
    // would otherwise be missing.
    nameText_ = name;
    auto* dialog = new ConfigurationNamingDialog(texts.title, texts.message, texts.confirm, name, owner.window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog_ = dialog;
    QObject::connect(
        &dialog->nameField(), &QLineEdit::textChanged, &owner, [this](const QString& text) { nameText_ = text; });
    QObject::connect(dialog, &ConfigurationNamingDialog::confirmed, &owner, confirmed);
    QObject::connect(dialog, &QDialog::finished, &owner, [this, dialog] {
        // A dialog that finishes after another has taken its place leaves the newer request alone.
        if (dialog_ == dialog)
            request_.reset();
    });
    dialog->open();
}

// With a blank name or no pending request this returns nothing and changes nothing, so the dialog
// stays as it is.
std::optional<std::pair<NamingRequest, std::string>> NamingFlow::finish()
{
    std::string name = text::trimmingWhitespace(nameText_.toStdString());
    if (name.empty() || !request_)
        return std::nullopt;
    // The request is taken out before done() runs the finished handler, which then has nothing
    // left to clear. A second confirmation finds no request and returns nothing.
    auto named = std::make_pair(*std::exchange(request_, std::nullopt), std::move(name));
    if (dialog_)
        dialog_->done(QDialog::Accepted);
    return named;
}

ConfigurationMenu::ConfigurationMenu(AppModel& model, bool manages, QWidget* parent)
    : QToolButton(parent)
    , model_(model)
    , manages_(manages)
    , menu_(new QMenu(this))
{
    setMenu(menu_);
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(manages_ ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonTextOnly);
    setAutoRaise(!manages_);
    // Has Qt repaint the button as the pointer enters and leaves, which the hover fill in
    // paintEvent follows.
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setToolTip(tr("Saved configurations: metric, repositories, chart, range, average, colors, and quota"));
    // aboutToShow comes before the menu appears, so its items are in place by then.
    connect(menu_, &QMenu::aboutToShow, this, &ConfigurationMenu::rebuildMenu);
    connect(&model_, &AppModel::settingsChanged, this, &ConfigurationMenu::refreshTitle);
    refreshTitle();
}

QString ConfigurationMenu::menuTitle(const DashboardSettings& settings)
{
    const auto configuration = settings.configuration();
    if (!configuration)
        return tr("Configurations");
    QString title = fromUtf8(configuration->name);
    if (settings.configurationIsEdited())
        title += tr(" (edited)");
    return title;
}

void ConfigurationMenu::refreshTitle()
{
    const QString title = menuTitle(model_.settings());
    // The raw title is kept for measuring and painting the borderless form, where drawText shows
    // an ampersand as it is. The button's own text goes through the style, which reads a mnemonic
    // there, hence the escaped copy.
    title_ = title;
    setText(plainMenuText(title));
    setAccessibleName(tr("Configuration: ") + title);
    // The borderless size hint is computed from title_, so the layout has to ask for it again.
    updateGeometry();
    if (manages_) {
        const int side = 14;
        setIconSize(QSize(side, side));
        setIcon(iconPixmap(Icon::stack, side, devicePixelRatioF(), palette().color(QPalette::ButtonText)));
    }
}

namespace {

constexpr int kPadding = 3;
constexpr int kChevronWidth = 7;
constexpr int kChevronGap = 4;

void paintChevron(QPainter& painter, qreal left, qreal middle, const QColor& color)
{
    QPen pen(color, 1.25);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    // The tip lies halfway across and 3.25 below the ends: with left 10 and middle 20 the points
    // are (10, 18.5), (13.5, 21.75) and (17, 18.5).
    const QPointF chevron[] {
        {left, middle - 1.5}, {left + kChevronWidth / 2.0, middle + 1.75}, {left + kChevronWidth, middle - 1.5}};
    painter.drawPolyline(chevron, 3);
}

// The managing button's chevron stands at its right, in the room the style keeps for its arrow (which it would
// press into the corner) and a little more.
constexpr int kChevronRoom = kChevronGap + kChevronWidth + 2 * kPadding;
constexpr int kChevronExtra = 4;

} // namespace

QSize ConfigurationMenu::sizeHint() const
{
    if (manages_)
        return QToolButton::sizeHint() + QSize(kChevronExtra, 0);
    const QFontMetricsF metrics(font());
    // Must agree with the text rectangle in paintEvent, or titles are cut at their preferred size.
    // An advance of 80.3 gives 81 + 1 + 4 + 7 + 6 = 99, and the rectangle there is 99 - 3 - 14 =
    // 82 wide.
    return {
        static_cast<int>(std::ceil(metrics.horizontalAdvance(title_))) + 1 + kChevronGap + kChevronWidth + 2 * kPadding,
        static_cast<int>(std::ceil(metrics.height())) + 2 * kPadding};
}

QSize ConfigurationMenu::minimumSizeHint() const
{
    if (manages_)
        return QToolButton::minimumSizeHint() + QSize(kChevronExtra, 0);
    const QFontMetrics metrics(font());
    // Leaves room for an ellipsis alone; the other 17 pixels are the padding, gap and chevron that
    // paintEvent takes off the width.
    return {kChevronGap + kChevronWidth + 2 * kPadding + metrics.horizontalAdvance(QStringLiteral("…")),
        sizeHint().height()};
}

void ConfigurationMenu::paintEvent(QPaintEvent*)
{
    if (manages_) {
        QStylePainter painter(this);
        QStyleOptionToolButton option;
        initStyleOption(&option);
        // With the flag cleared the style draws no menu arrow of its own beside the chevron
        // painted below.
        option.features &= ~QStyleOptionToolButton::HasMenu;
        QStyleOptionToolButton panel = option;
        // The panel is drawn bare and the label separately, because the label gets a narrower
        // rectangle than the button.
        panel.text.clear();
        panel.icon = QIcon();
        painter.drawComplexControl(QStyle::CC_ToolButton, panel);
        // The label gives up 14 pixels on the right and the chevron starts 13 from the edge: at
        // width 120 the label ends at 106 and the chevron spans 107 to 114.
        option.rect = rect().adjusted(0, 0, -kChevronRoom + kPadding, 0);
        painter.drawControl(QStyle::CE_ToolButtonLabel, option);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor color = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
        paintChevron(painter, width() - kPadding * 2 - kChevronWidth, rect().center().y() + 0.5, color);
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (isDown() || underMouse()) {
        QColor hover = palette().color(QPalette::WindowText);
        hover.setAlphaF(isDown() ? 0.16F : 0.08F);
        painter.setPen(Qt::NoPen);
        painter.setBrush(hover);
        painter.drawRoundedRect(area, 4, 4);
    }
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1.5));
        painter.setBrush(Qt::NoBrush);
        // The line runs 1 pixel inside the widget, so half of the 1.5 pen still leaves 0.25 at the
        // edge and the ring is not clipped.
        painter.drawRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }
    const QColor color = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
    const QRect text = rect().adjusted(kPadding, 0, -(kPadding + kChevronGap + kChevronWidth), 0);
    const QString shown = QFontMetricsF(font()).elidedText(title_, Qt::ElideRight, text.width());
    painter.setPen(color);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    // The chevron right after the title.
    const qreal left = kPadding + QFontMetricsF(font()).horizontalAdvance(shown) + kChevronGap;
    paintChevron(painter, left, rect().center().y() + 0.5, color);
}

void ConfigurationMenu::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        refreshTitle(); // the icon is drawn in the button's text colour
    QToolButton::changeEvent(event);
}

void ConfigurationMenu::rebuildMenu()
{
    // Built anew on every opening, so the check marks always say which configuration is in use: a checkable item
    // chosen while checked would otherwise untick itself.
    menu_->clear();
    const DashboardSettings& settings = model_.settings();
    for (const auto& saved : settings.savedConfigurations) {
        QAction* item = menu_->addAction(plainMenuText(fromUtf8(saved.name)));
        item->setCheckable(true);
        item->setChecked(settings.configurationID == saved.id());
        // Captured by value, since the item is triggered after this loop and its reference are
        // gone.
        const std::string id = saved.id();
        connect(item, &QAction::triggered, this, [this, id] { model_.applyConfiguration(id); });
    }
    if (!manages_)
        return;
    if (settings.savedConfigurations.empty())
        menu_->addAction(tr("Save this dashboard setup by name to switch back to it later."))->setEnabled(false);
    menu_->addSeparator();
    connect(menu_->addAction(tr("Save as New Configuration\u2026")), &QAction::triggered, this, [this] {
        beginNaming({Naming::Kind::save, {}});
    });
    const auto current = settings.configuration();
    // Updating, renaming and deleting act on the configuration in use; without one the menu ends
    // here.
    if (!current)
        return;
    const QString name = plainMenuText(curlyQuoted(current->name));
    QAction* update = menu_->addAction(tr("Update %1").arg(name));
    update->setEnabled(settings.configurationIsEdited());
    connect(update, &QAction::triggered, this, [this] { model_.updateConfiguration(); });
    const std::string id = current->id();
    connect(menu_->addAction(tr("Rename %1\u2026").arg(name)), &QAction::triggered, this, [this, id] {
        beginNaming({Naming::Kind::rename, id});
    });
    // Copied whole, as the confirmation needs the name as well as the id after this function has
    // returned.
    const SavedConfiguration presented = *current;
    connect(menu_->addAction(tr("Delete %1\u2026").arg(name)), &QAction::triggered, this,
        [this, presented] { beginDeleting(presented); });
}

void ConfigurationMenu::beginNaming(const Naming& naming)
{
    endTextEditing();
    const auto& saved = model_.settings().savedConfigurations;
    QString name;
    if (naming.kind == Naming::Kind::rename) {
        // An id that is not among the saved ones leaves the name empty, and the dialog's confirm
        // button disabled until something is typed.
        for (const auto& configuration : saved) {
            if (configuration.id() == naming.id) {
                name = fromUtf8(configuration.name);
                break;
            }
        }
    } else {
        // Proposes the count plus one: with two saved configurations the field starts as
        // "Configuration 3".
        name = tr("Configuration %1").arg(saved.size() + 1);
    }
    const bool saving = naming.kind == Naming::Kind::save;
    naming_.begin(*this, naming, name,
        {saving ? tr("Save Configuration") : tr("Rename Configuration"),
            saving ? tr("Saves the metric, repositories, chart, range, average, colors, and quota.") : QString(),
            saving ? tr("Save") : tr("Rename")},
        [this] { commitName(); });
}

void ConfigurationMenu::commitName()
{
    // The dialog is closed and the request consumed before the model is called, so its change runs
    // with no naming pending.
    const auto named = naming_.finish();
    if (!named)
        return;
    const auto& [naming, name] = *named;
    if (naming.kind == Naming::Kind::save)
        model_.saveConfiguration(name);
    else
        model_.renameConfiguration(naming.id, name);
}

void ConfigurationMenu::beginDeleting(SavedConfiguration configuration)
{
    if (deleteDialog_)
        deleteDialog_->close(); // its dismissal ends the deletion it asked about
    // Set only after the old dialog has closed, since its callback clears deleting_ while
    // deleteDialog_ still points to it.
    deleting_ = configuration;
    const std::string id = configuration.id();
    // The deletion goes by the id copied above. The closing callback compares dialogs, so a box
    // that has been replaced cannot clear the newer deletion.
    deleteDialog_ = openDeleteConfirmation(
        window(), this, configuration.name, tr("The dashboard keeps showing what it shows now."),
        [this, id] { model_.deleteConfiguration(id); },
        [this](QMessageBox* dialog) {
            if (deleteDialog_ == dialog)
                deleting_.reset();
        });
}

} // namespace vesk
