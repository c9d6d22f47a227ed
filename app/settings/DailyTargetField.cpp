#include "app/settings/DailyTargetField.h"

#include <QFocusEvent>
#include <QValidator>

#include "settings/Goal.h"

namespace vesk {

namespace {

// Lets only the digits of an edit through: the edit is replaced by what Goal::targetDigits keeps of it, the
// cursor staying after the digits that were before it.
class DigitsValidator final : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int& position) const override
    {
        const std::string digits = Goal::targetDigits(input.toStdString());
        if (QString::fromStdString(digits) != input) {
            const std::string before = Goal::targetDigits(input.left(position).toStdString());
            input = QString::fromStdString(digits);
            position = static_cast<int>(std::min(before.size(), digits.size()));
        }
        return Acceptable;
    }
};

} // namespace

DailyTargetField::DailyTargetField(QWidget* parent)
    : QLineEdit(parent)
{
    setValidator(new DigitsValidator(this));
    setAlignment(Qt::AlignRight);
    setAccessibleName(tr("Daily target"));
    setFixedWidth(kWidth);
    setText(QString::number(value_));
    connect(this, &QLineEdit::textEdited, this, &DailyTargetField::typed);
    connect(this, &QLineEdit::returnPressed, this, &DailyTargetField::showValue);
}

void DailyTargetField::setValue(std::int64_t value)
{
    value_ = value;
    const auto shown = Goal::typedTarget(text().toStdString());
    if (shown == value)
        return;
    if (hasFocus() && text().isEmpty())
        return;
    showValue();
}

void DailyTargetField::typed(const QString& text)
{
    const auto target = Goal::typedTarget(text.toStdString());
    if (!target || *target == value_)
        return;
    value_ = *target;
    emit valueTyped(*target);
}

void DailyTargetField::showValue()
{
    const QString shown = QString::number(value_);
    if (text() != shown)
        setText(shown);
}

void DailyTargetField::focusInEvent(QFocusEvent* event)
{
    const Qt::FocusReason reason = event->reason();
    const bool returning = (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) && keepsFocus_;
    const bool asked = reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason
        || reason == Qt::BacktabFocusReason || reason == Qt::OtherFocusReason;
    keepsFocus_ = false;
    if (!asked && !returning) {
        // Not the user's choice (a window coming to the front hands its first field the focus): give it to the
        // window, as if nothing had the insertion point.
        if (QWidget* owner = window(); owner != this)
            owner->setFocus(Qt::OtherFocusReason);
        return;
    }
    QLineEdit::focusInEvent(event);
}

void DailyTargetField::focusOutEvent(QFocusEvent* event)
{
    keepsFocus_ = event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason;
    QLineEdit::focusOutEvent(event);
    if (!keepsFocus_)
        showValue();
}

} // namespace vesk
