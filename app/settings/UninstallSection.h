#pragma once

#include <functional>

#include <QWidget>

class QPushButton;

namespace vesk {

class WrappingLabel;

// The "Uninstall" block: what removing all data does, and the button that asks the form to confirm it. Nothing is
// removed here; any text being edited is ended first, so the confirmation never hides a half-typed value.
class UninstallSection : public QWidget {
    Q_OBJECT

public:
    explicit UninstallSection(std::function<void()> confirmRemoval, QWidget* parent = nullptr);

    WrappingLabel& caption() const { return *caption_; }
    QPushButton& removeAll() const { return *removeAll_; }

private:
    WrappingLabel* caption_;
    QPushButton* removeAll_;
};

} // namespace vesk
