#pragma once

#include <functional>
#include <optional>

#include <QDialog>

#include "app/model/AppModel.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vesk {

// The sheet that follows the confirmed removal of all data: a busy row while the removal runs, then what it
// achieved, the tokens to revoke on GitHub with links to GitHub's token pages, and how to finish uninstalling.
// Nothing dismisses it (Escape and the window's close do nothing); its one way out is quitting the program.
class RemovalSheet final : public QDialog {
    Q_OBJECT

public:
    static constexpr int kWidth = 460;

    // `quit` ends the program as the panel's Quit does; without one the event loop is asked to quit.
    explicit RemovalSheet(std::function<void()> quit, QWidget* parent = nullptr);

    // Shows the outcome in place of the busy row.
    void showRemoval(const AppModel::Removal& removal);
    const std::optional<AppModel::Removal>& removal() const { return removal_; }

    QLabel* title() const { return title_; }
    // The warnings shown, in order.
    QStringList warnings() const;
    // The revoke links shown, in order ("Fine-grained tokens on GitHub", "Classic tokens on GitHub").
    std::vector<QLabel*> links() const { return links_; }
    QPushButton* quitButton() const { return quit_; }

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void quitProgram();

    std::function<void()> quitAction_;
    std::optional<AppModel::Removal> removal_;
    QVBoxLayout* column_;
    QWidget* progress_;
    QLabel* title_ = nullptr;
    std::vector<QLabel*> warnings_;
    std::vector<QLabel*> links_;
    QPushButton* quit_ = nullptr;
};

} // namespace vesk
