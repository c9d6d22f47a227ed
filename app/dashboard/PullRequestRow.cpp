/*
 * Builds a one-line row for a pull request and, when its address passes the check, makes the whole
 * row act as a link. The check runs once, in the constructor, and its result decides the cursor,
 * focus policy, tooltip and accessible role. Mouse, keyboard and screen reader presses all end in
 * open(), which does nothing without a link. PullRequestRow only hands the fields of a record to
 * this same row.
 */
#include "app/dashboard/PullRequestRow.h"

#include <algorithm>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

#include "app/common/GitHubPages.h"
#include "app/common/IconView.h"
#include "app/common/TextLabels.h"
#include "app/common/Tone.h"
#include "platform/WebAddress.h"
#include "views/TextStyle.h"

namespace vesk {

namespace {

constexpr int kSpacing = 8;
constexpr int kLeastGap = 8; // the flexible space before the repository, at least
// A cap on the repository label's minimum width, in pixels: a label that wants 120 keeps 120 as
// its minimum, while one that wants 300 may be squeezed to 160.
constexpr int kLongestUncutRepository = 160;

// A linked row is a link to a screen reader, which can press it; any other row is static text.
class EvidenceRowAccessible final : public QAccessibleWidget {
public:
    // The role is chosen when the interface is created. That is enough because a row's link does
    // not change after construction.
    explicit EvidenceRowAccessible(EvidenceRow* row)
        : QAccessibleWidget(row, row->link() ? QAccessible::Link : QAccessible::StaticText)
    { }

    QStringList actionNames() const override { return row()->link() ? QStringList {pressAction()} : QStringList(); }
    void doAction(const QString& action) override
    {
        if (action == pressAction())
            row()->open();
    }

private:
    // The cast holds because the factory below creates this interface only for an object whose
    // class name is that of EvidenceRow.
    EvidenceRow* row() const { return static_cast<EvidenceRow*>(widget()); }
};

// Qt asks each installed factory by class name, and a null result lets it try the next one.
// PullRequestRow has no Q_OBJECT of its own, so it reports the name of EvidenceRow and gets the
// same interface.
QAccessibleInterface* evidenceRowAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String(EvidenceRow::staticMetaObject.className()))
        return new EvidenceRowAccessible(static_cast<EvidenceRow*>(object));
    return nullptr;
}

} // namespace

EvidenceRow::EvidenceRow(const std::string& repository, std::int64_t number, const std::string& title,
    const std::string& url, bool isDraft, QWidget* parent)
    : QWidget(parent)
    , link_(WebAddress::gitHubPage(url))
{
    // A function-local static installs the factory once, with the first row, however many rows
    // follow. installFactory returns nothing, so the comma expression supplies the value for the
    // flag.
    static const bool installed = (QAccessible::installFactory(&evidenceRowAccessible), true);
    (void)installed;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kSpacing);

    const QFont callout = viewFont(TextStyle::callout);
    auto* symbol = new IconView(Icon::pullRequest, Tone::accentText, QFontMetrics(callout).ascent());
    row->addWidget(symbol, 0, Qt::AlignVCenter);

    title_ = new ElidedLabel(QString::fromStdString(title));
    title_->setFont(viewFont(TextStyle::body));
    row->addWidget(title_, 0, Qt::AlignBaseline);

    if (isDraft) {
        auto* draft = new QLabel(tr("Draft"));
        draft->setFont(viewFont(TextStyle::caption));
        setTone(*draft, Tone::secondary);
        // The pointer doubles as the draft flag that showsDraft() reads; it stays null for any
        // other row.
        draft_ = draft;
        row->addWidget(draft, 0, Qt::AlignBaseline);
    }
    // This spacer takes up the spare width, which keeps the title at the left and pushes the
    // repository to the right edge.
    row->addSpacerItem(new QSpacerItem(kLeastGap, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));

    repository_ = new ElidedLabel(QStringLiteral("%1 #%2").arg(QString::fromStdString(repository)).arg(number));
    repository_->setFont(callout);
    setTone(*repository_, Tone::secondary);
    // The title gives way first; the repository is cut only when it alone is very long.
    repository_->setMinimumWidth(std::min(repository_->sizeHint().width(), kLongestUncutRepository));
    row->addWidget(repository_, 0, Qt::AlignBaseline);

    // Clicks on the labels and the icon must land on the row itself, which handles the release.
    // This has to come after the last addWidget, since the layout makes the widgets children of
    // the row as they are added.
    for (QWidget* child : findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The row is read out as one phrase, for example "Fix login, Draft, octo/site #42". It uses
    // the full title and repository text, even where the labels show them cut.
    QStringList name {QString::fromStdString(title)};
    if (isDraft)
        name << tr("Draft");
    name << repositoryText();
    setAccessibleName(name.join(QStringLiteral(", ")));
    if (link_) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setToolTip(tr("Open on GitHub"));
        setAccessibleDescription(tr("Open on GitHub"));
    }
}

QString EvidenceRow::repositoryText() const
{
    return repository_->fullText();
}

bool EvidenceRow::showsDraft() const
{
    return draft_ != nullptr;
}

bool EvidenceRow::open()
{
    // Without a link the right side is not evaluated, so the empty optional is not dereferenced.
    return link_ && openGitHubPage(*link_);
}

void EvidenceRow::mouseReleaseEvent(QMouseEvent* event)
{
    // Opening on release, and only inside the row, lets the user cancel a click by dragging away
    // before letting go.
    if (link_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        open();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void EvidenceRow::keyPressEvent(QKeyEvent* event)
{
    // Other keys, and these three on a row without a link, go to the base class, so that a parent
    // widget can still handle them.
    if (link_ && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        open();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void EvidenceRow::paintEvent(QPaintEvent*)
{
    // Only a linked row is given a focus policy, so Tab does not bring this frame to a plain one.
    if (!hasFocus())
        return;
    QStylePainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}

PullRequestRow::PullRequestRow(const PullRequestRecord& record, QWidget* parent)
    : EvidenceRow(record.repository, record.number, record.title, record.url, record.isDraft, parent)
{ }

} // namespace vesk
