/*
 * Lays out one token's row and fills it from the model. The constructor builds the child widgets
 * and ends with refresh(), which asks the model for the entry's state, maps its kind to an icon
 * and tone, and rewrites the summary and accessible name. The row connects to no model signal, so
 * its user calls refresh() after a change.
 */
#include "app/dashboard/TokenSummaryRow.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/common/IconView.h"
#include "app/common/TextLabels.h"
#include "app/common/Tone.h"
#include "app/dashboard/TokenKindChip.h"
#include "app/model/AppModel.h"
#include "views/TextStyle.h"

namespace vesk {

namespace {

constexpr int kSpacing = 10;
constexpr int kIconWidth = 18;

struct StateLook {
    Icon icon;
    Tone tone; // of the icon and the summary alike
};

StateLook lookOf(TokenState::Case state)
{
    switch (state) {
    case TokenState::Case::counted:
        return {Icon::checkCircleFill, Tone::secondary};
    case TokenState::Case::otherOwner:
        return {Icon::accountCross, Tone::orange};
    case TokenState::Case::unavailable:
        return {Icon::warningFill, Tone::orange};
    case TokenState::Case::checking:
        return {Icon::hourglass, Tone::secondary};
    case TokenState::Case::rejected:
        return {Icon::warningFill, Tone::orange};
    }
    // Reached only by a value outside the enum; with no default label, the compiler can warn about
    // an unhandled case.
    return {Icon::hourglass, Tone::secondary};
}

} // namespace

TokenSummaryRow::TokenSummaryRow(const AppModel& model, TokenEntry entry, QWidget* trailing, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , entry_(std::move(entry))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kSpacing);

    icon_ = new IconView(Icon::hourglass, Tone::secondary, 15);
    icon_->setFixedWidth(kIconWidth);
    row->addWidget(icon_, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name = new QHBoxLayout;
    name->setSpacing(6);
    label_ = new ElidedLabel(QString::fromStdString(entry_.label));
    name->addWidget(label_, 0, Qt::AlignVCenter);
    chip_ = new TokenKindChip(entry_.kind);
    name->addWidget(chip_, 0, Qt::AlignVCenter);
    name->addStretch(1);
    texts->addLayout(name);
    summary_ = new WrappingLabel;
    summary_->setFont(viewFont(TextStyle::caption));
    texts->addWidget(summary_);
    row->addLayout(texts, 1);

    if (trailing != nullptr) {
        row->addSpacing(8);
        // The layout reparents the widget, so the row deletes it with its other children.
        row->addWidget(trailing, 0, Qt::AlignVCenter);
    }
    // Last, since it writes to the icon and summary and reads the label and chip created above.
    refresh();
}

QString TokenSummaryRow::summary() const
{
    return summary_->text();
}

void TokenSummaryRow::refresh()
{
    // Resolved from the entry taken at construction: an owner confirmed later needs a new row.
    state_ = model_.tokenState(entry_);
    const StateLook look = lookOf(state_.kind());
    icon_->setIcon(look.icon);
    icon_->setTone(look.tone);
    summary_->setText(QString::fromStdString(state_.summary()));
    setTone(*summary_, look.tone);
    // Takes the label's full text, not what fits the width.
    setAccessibleName(QStringLiteral("%1, %2, %3").arg(label_->fullText(), chip_->text(), summary_->text()));
}

} // namespace vesk
