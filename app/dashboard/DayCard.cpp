/*
 * Shows the details of one day: a title beside a close button, then either a note or a list of
 * pull request rows. The constructor builds the fixed frame, and refresh() fills it for a day,
 * remaking the rows when the records differ from those kept from the last call. The note and the
 * list exclude each other, and title(), note() and rows() read the state back from the widgets.
 */
#include "app/dashboard/DayCard.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/common/SymbolButton.h"
#include "app/common/TextLabels.h"
#include "app/common/Tone.h"
#include "app/dashboard/PullRequestRow.h"
#include "views/DayText.h"
#include "views/TextStyle.h"
#include "views/ThemeEnvironment.h"

namespace vesk {

namespace {

constexpr int kPadding = 14;
constexpr qreal kCornerRadius = 10;

} // namespace

DayCard::DayCard(std::function<void()> close, QWidget* parent)
    : GlassCard(kCornerRadius, parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(10);

    auto* first = new QHBoxLayout;
    title_ = new WrappingLabel;
    title_->setFont(viewFont(TextStyle::headline));
    first->addWidget(title_, 1);
    close_ = new SymbolButton(Icon::close, Tone::secondary, 12);
    close_->setAutoRaise(true);
    close_->setToolTip(tr("Close"));
    close_->setAccessibleName(tr("Close day details"));
    // The card does not hide itself. The callback is expected to clear the pick, and the owner's
    // next refresh of its parts then hides the card; an empty callback is ignored.
    connect(close_, &QToolButton::clicked, this, [close = std::move(close)] {
        if (close)
            close();
    });
    // Keeps the button level with the title's first line when the title wraps.
    first->addWidget(close_, 0, Qt::AlignTop);
    column->addLayout(first);

    note_ = new WrappingLabel;
    setTone(*note_, Tone::secondary);
    column->addWidget(note_);
    list_ = new QWidget;
    rows_ = new QVBoxLayout(list_);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(6);
    column->addWidget(list_);
}

void DayCard::refresh(const CalendarDay& day, const std::optional<DashboardSnapshot::Point>& point, Metric metric,
    const std::vector<PullRequestRecord>& pullRequests)
{
    const std::string_view unitName = unit(metric);
    const QString unitText = fromUtf8(unitName);
    title_->setText(
        point ? pointSummary(*point, unitText, viewContext(*this)) : QString::fromStdString(day.description()));

    const bool contributions = metric == Metric::contributions;
    // For contributions the list stays empty whatever records the caller passes.
    const std::vector<PullRequestRecord> shown = contributions ? std::vector<PullRequestRecord>() : pullRequests;
    if (contributions)
        note_->setText(tr("GitHub gives contributions as a daily total only."));
    else if (shown.empty())
        note_->setText(tr("No PRs counted this day."));
    // When there are records the note is hidden but keeps its old text, which is why note() looks
    // at the visibility first.
    note_->setVisible(shown.empty());

    // shown_ holds the records of the last build; comparing with it is what lets a refresh with
    // the same list leave the rows alone.
    if (shown != shown_ || rows_->isEmpty() != shown.empty()) {
        // takeAt() hands over only the layout item. The row widget would stay behind as a child of
        // list_, so both are deleted.
        while (QLayoutItem* item = rows_->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        for (const auto& record : shown)
            rows_->addWidget(new PullRequestRow(record));
        shown_ = shown;
    }
    list_->setVisible(!shown.empty());
}

QString DayCard::title() const
{
    return title_->text();
}

QString DayCard::note() const
{
    // Asks for visibility relative to the card, so the answer is right even while the card or its
    // window is not on screen.
    return note_->isVisibleTo(this) ? note_->text() : QString();
}

std::vector<PullRequestRow*> DayCard::rows() const
{
    std::vector<PullRequestRow*> rows;
    // The cast relies on refresh() putting nothing but PullRequestRow widgets into this layout.
    for (int i = 0; i < rows_->count(); ++i)
        rows.push_back(static_cast<PullRequestRow*>(rows_->itemAt(i)->widget()));
    return rows;
}

} // namespace vesk
