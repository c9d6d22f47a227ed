#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vesk {

class AppModel;
class IconView;
class WrappingLabel;

// The sheet in which a GitHub token is pasted and named. It hands both texts to the model and turns a refusal
// into a message; an added token closes it. The token lives only in its masked field, which is emptied after
// every outcome and whenever the sheet closes. Only the default button adds, so Return adds once.
class AddTokenSheet final : public QDialog {
    Q_OBJECT

public:
    static constexpr int kWidth = 440;

    AddTokenSheet(AppModel& model, QWidget* parent = nullptr);

    QLineEdit& nameField() const { return *name_; }
    QLineEdit& tokenField() const { return *token_; }
    QPushButton& addButton() const { return *add_; }
    QPushButton& cancelButton() const { return *cancel_; }
    QLabel& createLink() const { return *link_; }
    // The last refusal; empty while none is shown.
    QString message() const;

    // Whether the typed token holds more than white space, by the model's own trimming.
    static bool hasToken(const QString& typed);

    void done(int result) override;

private:
    void addToken();
    void refuse(const QString& message);

    AppModel& model_;
    QLineEdit* name_;
    QLineEdit* token_;
    QWidget* messageRow_;
    WrappingLabel* message_;
    QLabel* link_;
    QPushButton* cancel_;
    QPushButton* add_;
};

} // namespace vesk
