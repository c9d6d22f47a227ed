#pragma once

#include <QWidget>

#include "model/TokenState.h"
#include "platform/TokenEntry.h"

class QLabel;

namespace vesk {

class AppModel;
class ElidedLabel;
class IconView;
class TokenKindChip;
class WrappingLabel;

// One saved token: its state's icon, its label with the kind chip, and the state's one-line summary (orange for a
// problem); a trailing widget (the settings' remove button) at the end. The state is the model's, as every other
// view shows it. One element for a screen reader.
class TokenSummaryRow final : public QWidget {
public:
    TokenSummaryRow(const AppModel& model, TokenEntry entry, QWidget* trailing = nullptr, QWidget* parent = nullptr);

    const TokenEntry& entry() const { return entry_; }
    const TokenState& state() const { return state_; }
    const IconView& stateIcon() const { return *icon_; }
    QString summary() const;
    const TokenKindChip& chip() const { return *chip_; }

    // Reads the state again.
    void refresh();

private:
    const AppModel& model_;
    TokenEntry entry_;
    TokenState state_ = TokenState::checking();
    IconView* icon_;
    ElidedLabel* label_;
    TokenKindChip* chip_;
    WrappingLabel* summary_;
};

} // namespace vesk
