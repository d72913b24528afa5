// Announcements without a system tray (the offscreen platform has none): a notification
// service of the test's own on a private session bus, and no service at all.
#include "gui/main/TrayNotifier.h"

#include <QDBusConnection>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

const QString announced = QStringLiteral("Документу ЭДТ (исх. №ИСХ-1)\r\nприсвоен новый статус:\r\nВыпуск разрешен");

// org.freedesktop.Notifications as a desktop offers it, recording what it was asked.
class NotificationService : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Call {
        QString appName, summary, body;
        QStringList actions;
        int timeout;
    };
    QList<Call> calls;

public slots:
    uint Notify(const QString &appName, uint, const QString &, const QString &summary, const QString &body,
                const QStringList &actions, const QVariantMap &, int timeout)
    {
        calls.append({appName, summary, body, actions, timeout});
        return uint(100 + calls.size());
    }

signals:
    void ActionInvoked(uint id, const QString &action_key);
    void NotificationClosed(uint id, uint reason);
};

// A session bus of the test's own (the daemon dbus-run-session starts), torn down at the end.
class PrivateBus
{
public:
    PrivateBus()
    {
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (m_daemon.waitForStarted() && m_daemon.waitForReadyRead(10000))
            address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        for (const QString &name : m_names)
            QDBusConnection::disconnectFromBus(name);
        m_daemon.kill();
        m_daemon.waitForFinished();
    }
    QDBusConnection connect(const QString &name)
    {
        m_names << name;
        return QDBusConnection::connectToBus(address, name);
    }

    QString address;

private:
    QProcess m_daemon;
    QStringList m_names;
};

} // namespace

TEST(TrayNotifierTest, WithoutATrayTheDesktopsNotificationServiceAnnouncesAndItsClickSelects)
{
    PrivateBus bus;
    ASSERT_FALSE(bus.address.isEmpty()) << "dbus-daemon did not start";
    QDBusConnection serviceSide = bus.connect(QStringLiteral("service"));
    NotificationService service;
    ASSERT_TRUE(serviceSide.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service,
                                           QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
    ASSERT_TRUE(serviceSide.registerService(QStringLiteral("org.freedesktop.Notifications")));

    QWidget window;
    TrayNotifier tray(&window, bus.connect(QStringLiteral("client")));
    QSignalSpy clicks(&tray, &TrayNotifier::balloonClicked);
    QSignalSpy statusMessages(&tray, &TrayNotifier::statusMessage);
    tray.announce(42, QStringLiteral("Vorlent"), announced);
    EXPECT_EQ(tray.lastChannel(), RefreshRules::Announcement::DesktopNotification);
    EXPECT_EQ(tray.tag(), 42);
    QTRY_COMPARE(service.calls.size(), 1);
    EXPECT_EQ(service.calls[0].appName, QStringLiteral("Vorlent"));
    EXPECT_EQ(service.calls[0].summary, QStringLiteral("Vorlent"));
    EXPECT_EQ(service.calls[0].body, QString(announced).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    EXPECT_TRUE(service.calls[0].actions.contains(QStringLiteral("default")));
    EXPECT_EQ(service.calls[0].timeout, 30000);
    QTest::qWait(200); // the service's answer (the notification's id) reaches the client

    // A click on another program's notification, or on another action, selects nothing.
    emit service.ActionInvoked(7, QStringLiteral("default"));
    emit service.ActionInvoked(101, QStringLiteral("other"));
    // A click on ours does what a click on the balloon does.
    emit service.ActionInvoked(101, QStringLiteral("default"));
    QTRY_COMPARE(clicks.size(), 1);
    EXPECT_EQ(clicks[0][0].toInt(), 42);
    EXPECT_TRUE(statusMessages.isEmpty());
}

TEST(TrayNotifierTest, WithNeitherTrayNorServiceTheStatusBarSaysIt)
{
    PrivateBus bus;
    ASSERT_FALSE(bus.address.isEmpty()) << "dbus-daemon did not start";
    QWidget window;
    TrayNotifier tray(&window, bus.connect(QStringLiteral("client")));
    QSignalSpy statusMessages(&tray, &TrayNotifier::statusMessage);
    tray.announce(42, QStringLiteral("Vorlent"), announced);
    EXPECT_EQ(tray.lastChannel(), RefreshRules::Announcement::StatusBar);
    ASSERT_EQ(statusMessages.size(), 1);
    EXPECT_EQ(statusMessages[0][0].toString(),
              QStringLiteral("Документу ЭДТ (исх. №ИСХ-1) присвоен новый статус: Выпуск разрешен"));
    EXPECT_EQ(tray.lastBalloonText(), announced);

    // No bus at all.
    TrayNotifier busless(&window, QDBusConnection(QStringLiteral("none")));
    QSignalSpy buslessMessages(&busless, &TrayNotifier::statusMessage);
    busless.announce(43, QStringLiteral("Vorlent"), announced);
    EXPECT_EQ(busless.lastChannel(), RefreshRules::Announcement::StatusBar);
    EXPECT_EQ(buslessMessages.size(), 1);
}

#include "TrayNotifierTest.moc"
