#pragma once

#include <QWidget>

class QCheckBox;
class QPushButton;

namespace vesk {

class Updater;

// The "Updates" block: the automatic check's switch and a check on request, whose result the shell shows.
// A build that names no update feed has nothing to check, and the block then stays hidden.
class UpdatesSection : public QWidget {
    Q_OBJECT

public:
    explicit UpdatesSection(Updater& updater, QWidget* parent = nullptr);

    // Whether the block has anything to offer in this build.
    static bool isOffered(const Updater& updater);

    QCheckBox& automatic() const { return *automatic_; }
    QPushButton& checkNow() const { return *checkNow_; }

private:
    Updater& updater_;
    QCheckBox* automatic_;
    QPushButton* checkNow_;
};

} // namespace vesk
