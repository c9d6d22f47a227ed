#pragma once

#include <QObject>

namespace vesk {

// Tells the program that the computer has just woken from sleep. GUI thread only.
class WakeMonitor : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~WakeMonitor() override = default;

signals:
    void woke();
};

} // namespace vesk
