#pragma once

#include <functional>
#include <string>

#include <QString>

class QMessageBox;
class QObject;
class QWidget;

namespace vesk {

// A name from data between curly quotation marks, as titles and buttons that name a saved item show it.
QString curlyQuoted(const std::string& name);

// Opens the window-modal confirmation of deleting a named item: "Delete “name”?" as plain text over `message`,
// a destructive Delete and a Cancel that is the default and the Escape button, so that neither Enter nor Escape
// deletes anything. `remove` runs when Delete is pressed, `closed` with the dialog whichever way it closes. The dialog
// deletes itself once closed. Both calls belong to `owner`: when it goes first, the dialog closes without them.
QMessageBox* openDeleteConfirmation(QWidget* parent, QObject* owner, const std::string& name, const QString& message,
    std::function<void()> remove, std::function<void(QMessageBox*)> closed);

} // namespace vesk
