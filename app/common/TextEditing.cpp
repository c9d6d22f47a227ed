#include "app/common/TextEditing.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace vesk {

bool editsText(const QWidget& widget)
{
    if (qobject_cast<const QLineEdit*>(&widget) || qobject_cast<const QAbstractSpinBox*>(&widget))
        return true;
    if (const auto* text = qobject_cast<const QTextEdit*>(&widget))
        return !text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(&widget))
        return !plain->isReadOnly();
    if (const auto* combo = qobject_cast<const QComboBox*>(&widget))
        return combo->isEditable();
    return false;
}

void endTextEditing()
{
    QWidget* window = QApplication::activeWindow();
    if (window == nullptr)
        return;
    QWidget* field = window->focusWidget();
    if (field == nullptr || !editsText(*field))
        return;
    // Focus to the window, not clearFocus(): a window without a focus widget hands focus straight back to the
    // field the next time it is activated.
    window->setFocus(Qt::OtherFocusReason);
    if (window->focusWidget() != field)
        return;
    // The field kept the focus: tell it that editing ended anyway, then try once more.
    QFocusEvent ended(QEvent::FocusOut, Qt::OtherFocusReason);
    QApplication::sendEvent(field, &ended);
    window->setFocus(Qt::OtherFocusReason);
}

} // namespace vesk
