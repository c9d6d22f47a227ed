#pragma once

#include <QWidget>

#include "model/BuildStamp.h"

class QLabel;

namespace vesk {

// The "About" block: the running build's version, build number and commit; only the commit can be selected and
// copied.
class AboutSection : public QWidget {
    Q_OBJECT

public:
    explicit AboutSection(const BuildStamp& build = BuildStamp::current(), QWidget* parent = nullptr);

    QLabel& version() const { return *version_; }
    QLabel& build() const { return *build_; }
    QLabel& commit() const { return *commit_; }

private:
    QLabel* version_;
    QLabel* build_;
    QLabel* commit_;
};

} // namespace vesk
