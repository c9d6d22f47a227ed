#pragma once

#include <functional>
#include <vector>

#include <QAbstractButton>
#include <QFrame>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vesk {

class AppModel;
class TokenSummaryRow;
class WrappingLabel;

// The popover of the connection badge: the data source, where it comes from, every saved token with its state,
// and "Manage in Settings".
class ConnectionDetails final : public QFrame {
    Q_OBJECT

public:
    // `manage` closes the popover first, then asks for the token settings.
    ConnectionDetails(const AppModel& model, std::function<void()> manage, QWidget* parent);

    // Reads the model again.
    void refresh();

    QString summary() const;
    QString explanation() const;
    const std::vector<TokenSummaryRow*>& rows() const { return rows_; }
    QPushButton& manageButton() const { return *manage_; }

    // The explanation for the saved tokens and the measured account.
    static QString explanationFor(bool hasTokens, const std::string& account);

    // The line round the popup, which sets it off from the window under it.
    QColor edgeColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    const AppModel& model_;
    QLabel* summary_;
    WrappingLabel* explanation_;
    QVBoxLayout* rowsLayout_;
    QWidget* rowsBox_;
    std::vector<TokenSummaryRow*> rows_;
    QPushButton* manage_;
};

// The capsule in the dashboard's header that names the data source ("key" in the accent colour when a token
// counts, "person" in the secondary colour otherwise). A click opens its details below it; another click, Escape
// or a click elsewhere closes them.
class ConnectionBadge final : public QAbstractButton {
    Q_OBJECT

public:
    ConnectionBadge(const AppModel& model, std::function<void()> manage, QWidget* parent = nullptr);
    ~ConnectionBadge() override;

    // Reads the model again (and the open details with it).
    void refresh();

    bool isPresented() const;
    void setPresented(bool presented);
    bool isUsable() const { return usable_; }
    // The details while they are open; none otherwise.
    ConnectionDetails* details() const { return details_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void place(ConnectionDetails& details) const;

    const AppModel& model_;
    std::function<void()> manage_;
    bool usable_ = false;
    ConnectionDetails* details_ = nullptr; // while it exists
};

} // namespace vesk
