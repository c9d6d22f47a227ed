#pragma once

#include <functional>

#include <QWidget>

class QLabel;
class QPushButton;

namespace vesk {

class IconView;
class WrappingLabel;

// Why there is nothing to show yet, with one way forward: "Checking your tokens" while saved tokens wait for
// GitHub to name their owner, "No account yet" without any. Centred in the column.
class EmptyState final : public QWidget {
    Q_OBJECT

public:
    // `act` receives whether tokens are saved (review them, or add a username).
    explicit EmptyState(std::function<void(bool hasTokens)> act, QWidget* parent = nullptr);

    void refresh(bool hasTokens);

    QString title() const;
    QString description() const;
    QPushButton& button() const { return *button_; }
    const IconView& icon() const { return *icon_; }

private:
    bool hasTokens_ = false;
    IconView* icon_;
    QLabel* title_;
    WrappingLabel* description_;
    QPushButton* button_;
};

} // namespace vesk
