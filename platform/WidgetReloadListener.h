#pragma once

#include <QDBusConnection>
#include <QObject>

namespace vesk {

// The widget host's side of DBusWidgetCenter: `reloadRequested` each time the application asks the widgets to
// reload. Any program of this user's session may send the signal; all it can cause is a reread of the shared
// snapshot file.
class WidgetReloadListener : public QObject {
    Q_OBJECT

public:
    explicit WidgetReloadListener(
        QDBusConnection connection = QDBusConnection::sessionBus(), QObject* parent = nullptr);

    bool isListening() const { return listening_; }

signals:
    void reloadRequested();

private slots:
    void onReload();

private:
    QDBusConnection connection_;
    bool listening_ = false;
};

} // namespace vesk
