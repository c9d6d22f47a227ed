#pragma once

#include <cstdint>

#include <QLineEdit>

namespace vesk {

// The daily target typed as up to three ASCII digits (Goal::targetDigits: anything else never reaches the text).
// Each keystroke that leaves a number reports it at once, clamped into 1...999; an emptied field reports nothing
// and stays empty until editing ends, when the field shows the value again (so "007" becomes "7").
//
// It takes the focus only from a click inside it, Tab, Backtab or the program's own call: a window that becomes
// active does not put the insertion point here by itself, unless the field had it when the window last lost
// the focus.
class DailyTargetField final : public QLineEdit {
    Q_OBJECT

public:
    static constexpr int kWidth = 56;

    explicit DailyTargetField(QWidget* parent = nullptr);

    std::int64_t value() const { return value_; }
    // The model's value: shown at once unless the text already reads as it, or the user has emptied the field.
    void setValue(std::int64_t value);

signals:
    // A number the user typed, already clamped.
    void valueTyped(std::int64_t value);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void typed(const QString& text);
    void showValue();

    std::int64_t value_ = 1;
    // The field had the focus when its window, or a popup over it, took the focus away: it may come back.
    bool keepsFocus_ = false;
};

} // namespace vesk
