#pragma once

#include <vector>

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vesk {

class AppModel;
class InfoButton;
class TokenSummaryRow;
class WrappingLabel;

// The Tokens block: one row per saved token with its state and a Remove button, the row that adds a token or
// links to GitHub's page for creating one, and the opt-in that lets classic tokens be added (locked while a
// classic token is saved). Token values never show here; only the saved entries' metadata.
class TokensSection final : public QWidget {
    Q_OBJECT

public:
    explicit TokensSection(AppModel& model, QWidget* parent = nullptr);

    QLabel& emptyText() const { return *empty_; }
    const std::vector<TokenSummaryRow*>& rows() const { return rows_; }
    // The Remove button of a row.
    QPushButton& removeButton(std::size_t row) const { return *removes_.at(row); }
    QWidget& addRow() const { return *addRow_; }
    QPushButton& addButton() const { return *add_; }
    QLabel& createLink() const { return *link_; }
    InfoButton& tokensInfo() const { return *tokensInfo_; }
    WrappingLabel& classicCaption() const { return *classicCaption_; }
    InfoButton& classicInfo() const { return *classicInfo_; }
    QCheckBox& classicSwitch() const { return *classicSwitch_; }

signals:
    // "Add Token…" was pressed.
    void addTokenRequested();

private:
    void rebuildRows();
    void refreshStates();
    void refreshClassic();

    AppModel& model_;
    QLabel* empty_ = nullptr;
    QVBoxLayout* rowsColumn_ = nullptr;
    std::vector<TokenSummaryRow*> rows_;
    std::vector<QPushButton*> removes_;
    QWidget* addRow_ = nullptr;
    QPushButton* add_ = nullptr;
    QLabel* link_ = nullptr;
    InfoButton* tokensInfo_ = nullptr;
    WrappingLabel* classicCaption_ = nullptr;
    InfoButton* classicInfo_ = nullptr;
    QCheckBox* classicSwitch_ = nullptr;
};

} // namespace vesk
