#pragma once

#include <QWidget>

namespace vesk {

// A stand-in for a main window's section until its screen exists: a title and one line saying what is to come.
class SectionPlaceholder : public QWidget {
    Q_OBJECT

public:
    SectionPlaceholder(const QString& title, const QString& note, QWidget* parent = nullptr);
};

} // namespace vesk
