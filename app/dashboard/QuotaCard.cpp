/*
 * Shows the day's count against its target, with a status, a meter and a list of the counted pull
 * requests that folds open. setQuota stores the quota and refreshes the texts, icons and meter
 * from it, rebuilding the list only when needed. Both buttons go through toggleEvidence, which
 * flips the open state, runs setQuota again with the stored values to change the button's wording,
 * and then shows or hides the list. The stored quota, metric and open flag are what keep these
 * steps in agreement.
 */
#include "app/dashboard/QuotaCard.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QVBoxLayout>

#include "app/common/Baselines.h"
#include "app/common/IconView.h"
#include "app/common/SymbolButton.h"
#include "app/common/TextLabels.h"
#include "app/common/Tone.h"
#include "app/dashboard/PullRequestRow.h"
#include "views/Icons.h"
#include "views/TextStyle.h"
#include "views/ThemeEnvironment.h"
#include "views/ViewWidgets.h"

namespace vesk {

namespace {

constexpr int kPadding = 16;
constexpr int kSpacing = 12;
constexpr int kHeaderSpacing = 14;
constexpr int kRowSpacing = 6;
constexpr qreal kCornerRadius = 12;
constexpr qreal kMeterHeight = 10;
constexpr int kAnimationMilliseconds = 350;

// Measuring, painting and the header's baseline alignment all use this font, so a change of size
// here carries through to the three of them.
QFont countFont()
{
    return viewFont(44, QFont::DemiBold);
}

QFont targetFont()
{
    return viewFont(22, QFont::Medium);
}

// The large count and "/ target" on one baseline; a click opens or closes the list of counted pull requests.
class CountButton final : public QAbstractButton {
public:
    explicit CountButton(QWidget* parent = nullptr)
        : QAbstractButton(parent)
    {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    // The button's width depends on the digits, so the layout is told of the new size hint as well
    // as the button being repainted. The text set here is not what gets painted: paintEvent draws
    // the two parts separately, each in its own font and colour.
    void setValues(std::int64_t count, std::int64_t target)
    {
        count_ = QString::number(count);
        target_ = QStringLiteral("/ ") + QString::number(target);
        setText(count_ + QLatin1Char(' ') + target_);
        updateGeometry();
        update();
    }

    QSize sizeHint() const override
    {
        const QFontMetrics big(countFont());
        const QFontMetrics small(targetFont());
        // The extra 2 leaves one pixel on either side, matching the x of 1 in paintEvent. With a
        // count 50 wide and a target 40 wide, the hint is 50 + 4 + 40 + 2 = 96; the target starts
        // at 55 and ends at 95.
        return {big.horizontalAdvance(count_) + kGap + small.horizontalAdvance(target_) + 2, big.height()};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const ViewContext context = viewContext(*this);
        const QFontMetrics big(countFont());
        // The ascent of the larger font is the baseline for both texts, so the small target stands
        // level with the foot of the digits.
        const int baseline = big.ascent();
        painter.setFont(countFont());
        painter.setPen(context.system().primary);
        painter.drawText(QPoint(1, baseline), count_);
        painter.setFont(targetFont());
        painter.setPen(context.system().secondary);
        painter.drawText(QPoint(1 + big.horizontalAdvance(count_) + kGap, baseline), target_);
        if (hasFocus()) {
            QStyleOptionFocusRect option;
            option.initFrom(this);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
        }
    }

private:
    static constexpr int kGap = 4;
    QString count_ = QStringLiteral("0");
    QString target_ = QStringLiteral("/ 0");
};

} // namespace

// A free function has no tr(), so the translation context is named in full to match the strings of
// QuotaCard. Passing both values to one arg() call replaces them together, so a "%1" inside the
// scope label would be left as it stands.
QString quotaSubtitle(const DashboardSnapshot::Quota& quota)
{
    return QCoreApplication::translate("vesk::QuotaCard", "%1 today in %2")
        .arg(firstUpper(quota.unit), fromUtf8(quota.scopeLabel));
}

QuotaCard::QuotaCard(QWidget* parent)
    : GlassCard(kCornerRadius, parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(kSpacing);

    auto* header = new QHBoxLayout;
    header->setSpacing(kHeaderSpacing);
    count_ = new CountButton;
    count_->setToolTip(tr("Show the PRs counted today"));
    connect(count_, &QAbstractButton::clicked, this, [this] { toggleEvidence(false); });
    // The stretch under each of the header's three columns keeps its content at the top when a
    // neighbour grows taller.
    auto* countColumn = new QVBoxLayout;
    countColumn->addWidget(count_);
    countColumn->addStretch(1);
    header->addLayout(countColumn);

    // The row stands on the first text baselines: the count's digits, the title's and the status's; a wrapping
    // subtitle pushes the row taller below them.
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    title_ = new QLabel(tr("Daily vesk quota"));
    title_->setFont(viewFont(TextStyle::headline));
    titles->addWidget(title_);
    subtitle_ = new WrappingLabel;
    subtitle_->setFont(viewFont(TextStyle::callout));
    setTone(*subtitle_, Tone::secondary);
    titles->addWidget(subtitle_);
    titles->addStretch(1);
    header->addLayout(titles, 1);

    auto* statusColumn = new QVBoxLayout;
    auto* status = new QHBoxLayout;
    status->setSpacing(4);
    const QFont statusFont = viewFont(TextStyle::body);
    statusIcon_ = new IconView(Icon::warning, Tone::secondary, QFontMetrics(statusFont).ascent());
    status->addWidget(statusIcon_, 0, Qt::AlignVCenter);
    status_ = new QLabel;
    status_->setTextFormat(Qt::PlainText);
    status_->setFont(statusFont);
    status->addWidget(status_);
    statusColumn->addLayout(status);
    statusColumn->addStretch(1);
    header->addLayout(statusColumn);
    column->addLayout(header);

    // Each value is the distance from a column's top to its first baseline. For the status, the
    // label may be shorter than the icon beside it: with an icon 20 high and a label 16 high, 2
    // pixels are added to the label's own baseline.
    const int countBaseline = QFontMetrics(countFont()).ascent();
    const int titleBaseline = centredBaseline(title_->font(), title_->sizeHint().height());
    const int statusRow = std::max(statusIcon_->sizeHint().height(), status_->sizeHint().height());
    const int statusBaseline
        = (statusRow - status_->sizeHint().height()) / 2 + centredBaseline(statusFont, status_->sizeHint().height());
    // The two lists are matched by position, so a column and its baseline must keep the same place
    // in both.
    alignFirstBaselines({countColumn, titles, statusColumn}, {countBaseline, titleBaseline, statusBaseline});

    meter_ = new QuotaMeterView({0, 0, kMeterHeight});
    column->addWidget(meter_);

    evidenceButton_ = new SymbolButton(Icon::chevronDown, Tone::accentText, 10);
    evidenceButton_->setAutoRaise(true);
    evidenceButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    evidenceButton_->setFont(viewFont(TextStyle::callout));
    // The motion setting is read at each click, so a change to it applies without rebuilding the
    // card.
    connect(
        evidenceButton_, &QAbstractButton::clicked, this, [this] { toggleEvidence(!viewContext(*this).reduceMotion); });
    column->addWidget(evidenceButton_, 0, Qt::AlignLeft);

    evidence_ = new QWidget;
    evidenceRows_ = new QVBoxLayout(evidence_);
    evidenceRows_->setContentsMargins(0, 0, 0, 0);
    evidenceRows_->setSpacing(kRowSpacing);
    // The list starts hidden to agree with showsEvidence_, which starts false.
    evidence_->hide();
    column->addWidget(evidence_);
}

// Defined here because the header only forward-declares SymbolButton, and the conversion to its
// base class needs the full type.
QAbstractButton& QuotaCard::evidenceButton() const
{
    return *evidenceButton_;
}

QString QuotaCard::subtitle() const
{
    return subtitle_->text();
}

// May be called repeatedly, and toggleEvidence calls it with the card's own stored quota. It does
// not itself open or close the list; it only words the button for the current state.
void QuotaCard::setQuota(const DashboardSnapshot::Quota& quota, Metric metric)
{
    // The comparison must come before the assignment below, or old and new would be the same. On a
    // toggle they are equal, so the rows are kept.
    const bool evidenceChanged = quota.evidence != quota_.evidence || quota.count != quota_.count;
    quota_ = quota;
    metric_ = metric;

    // CountButton is local to this file, so the header holds it as a QAbstractButton. The
    // constructor creates no other type for this pointer, which is what makes the cast valid.
    static_cast<CountButton*>(count_)->setValues(quota.count, quota.target);
    count_->setAccessibleName(QString::fromStdString(quota.headline));
    count_->setAccessibleDescription(count_->toolTip());
    subtitle_->setText(quotaSubtitle(quota));

    // Incomplete coverage is tested first, so it is reported even if the target is already
    // reached. The last branch shows the difference: a count of 3 against a target of 5 gives "2
    // to go".
    if (!quota.coverageComplete) {
        status_->setText(tr("Coverage incomplete"));
        statusIcon_->setIcon(Icon::warning);
        statusIcon_->setTone(Tone::secondary);
        setTone(*status_, Tone::secondary);
    } else if (quota.isReached) {
        status_->setText(tr("Target reached"));
        statusIcon_->setIcon(Icon::seal);
        statusIcon_->setTone(Tone::accentText);
        setTone(*status_, Tone::accentText);
    } else {
        status_->setText(tr("%1 to go").arg(QString::number(quota.target - quota.count)));
        statusIcon_->setIcon(metricIcon(metric));
        statusIcon_->setTone(Tone::secondary);
        setTone(*status_, Tone::secondary);
    }

    meter_->setData({quota.count, quota.target, kMeterHeight});
    meter_->setAccessibleLabel(QString::fromStdString(quota.headline));

    if (showsEvidence_)
        evidenceButton_->setText(tr("Hide PRs"));
    else if (quota.count == 1)
        evidenceButton_->setText(tr("Show the PR counted"));
    else
        evidenceButton_->setText(tr("Show the %1 PRs counted").arg(QString::number(quota.count)));
    evidenceButton_->setSymbol(showsEvidence_ ? Icon::chevronUp : Icon::chevronDown);
    // fillEvidence leaves at least one widget behind, so an empty layout means it has not run yet.
    // Without this test, a first quota equal to the default one would leave the list blank instead
    // of showing its note.
    if (evidenceChanged || evidenceRows_->isEmpty())
        fillEvidence();
}

// Replaces all rows from the stored quota, so quota_ must be set beforehand. The old widgets are
// deleted apart from their layout items, which do not own them.
void QuotaCard::fillEvidence()
{
    while (QLayoutItem* item = evidenceRows_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (quota_.evidence.empty()) {
        auto* none = new QLabel(tr("No PRs yet today."));
        setTone(*none, Tone::secondary);
        evidenceRows_->addWidget(none);
        return;
    }
    for (const auto& entry : quota_.evidence)
        evidenceRows_->addWidget(
            new EvidenceRow(entry.repository, entry.number, entry.title, entry.url, entry.isDraft));
}

// The flag is flipped before setQuota, which reads it to choose the button's text and chevron.
void QuotaCard::toggleEvidence(bool animated)
{
    showsEvidence_ = !showsEvidence_;
    setQuota(quota_, metric_);
    showEvidence(showsEvidence_, animated);
}

// The animation deletes itself once stopped, and the QPointer then turns null, so no dangling
// pointer is read here.
bool QuotaCard::isAnimating() const
{
    return animation_ && animation_->state() == QAbstractAnimation::Running;
}

// Animates the list's maximum height rather than its real height, so the layout moves the rest of
// the card along with it. Outside an animation the limit is QWIDGETSIZE_MAX, which means none.
void QuotaCard::showEvidence(bool shown, bool animated)
{
    // An animation stopped midway does not emit finished, so its handler will not lift the height
    // limit or settle the visibility. Each path below therefore sets these itself.
    if (animation_)
        animation_->stop();
    if (!animated) {
        evidence_->setMaximumHeight(QWIDGETSIZE_MAX);
        evidence_->setVisible(shown);
        return;
    }
    const int width = evidence_->width() > 0 ? evidence_->width() : contentsRect().width();
    const int full = evidence_->hasHeightForWidth() ? evidence_->heightForWidth(width) : evidence_->sizeHint().height();
    auto* animation = new QPropertyAnimation(evidence_, "maximumHeight", this);
    animation->setDuration(kAnimationMilliseconds);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    if (shown) {
        animation->setStartValue(0);
        animation->setEndValue(full);
        // The limit goes to zero before show(), so the list does not flash at full height ahead of
        // the first animation step.
        evidence_->setMaximumHeight(0);
        evidence_->show();
    } else {
        // Closing starts from the height now on screen. If an opening was interrupted at 40 of 120
        // pixels, the list shrinks from 40 instead of jumping to 120 first.
        animation->setStartValue(std::min(evidence_->height(), full));
        animation->setEndValue(0);
    }
    // Lifting the limit at the end lets an open list grow when later quotas bring more rows. When
    // closing, the widget is hidden as well, so it no longer takes part in the layout.
    connect(animation, &QPropertyAnimation::finished, this, [this, shown] {
        evidence_->setMaximumHeight(QWIDGETSIZE_MAX);
        evidence_->setVisible(shown);
    });
    animation_ = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace vesk
