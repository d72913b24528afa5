#pragma once
#include <QDBusConnection>
#include <QHash>
#include <QObject>

// The desktop's notification service (org.freedesktop.Notifications) for desktops without a
// system tray. A notification never blocks the window: the service's answer and a click on
// it arrive as D-Bus messages (only the quick question to the bus whether a service is
// there waits for its answer).
class DesktopNotifier : public QObject
{
    Q_OBJECT
public:
    explicit DesktopNotifier(const QDBusConnection &bus = QDBusConnection::sessionBus(), QObject *parent = nullptr);

    // Whether a notification service runs on the bus or can be started by it.
    bool serviceRuns() const;
    // Shows a notification whose click reports tag; failed() when the service refuses it.
    void notify(const QString &title, const QString &text, int tag);

signals:
    void clicked(int tag);
    void failed(const QString &title, const QString &text);

private slots:
    void onActionInvoked(uint id, const QString &actionKey);
    void onClosed(uint id, uint reason);

private:
    QDBusConnection m_bus;
    QHash<uint, int> m_tags; // notification id -> tag, while it is shown
};
