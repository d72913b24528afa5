#pragma once
#include "refresh/RefreshRules.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>

class DesktopNotifier;
class QMenu;
class QSystemTrayIcon;
class QWidget;

// The notification-area icon of the main window: hint, pop-up menu, balloons, and hiding the
// window into the notification area. Without a system tray (many desktops, offscreen, Xvfb)
// no icon shows; a new status is then announced through the desktop's notification service
// on bus, or, with none, in the status bar (statusMessage). A click on the notification does
// what a click on the balloon does; the tag and the window handling behave the same.
class TrayNotifier : public QObject
{
    Q_OBJECT
public:
    static constexpr int balloonMilliseconds = 30000;

    explicit TrayNotifier(QWidget *window, const QDBusConnection &bus = QDBusConnection::sessionBus());
    ~TrayNotifier() override;

    void setHint(const QString &hint);
    QString hint() const { return m_hint; }

    // The balloon for document id: the id is kept as the tag for a click on the balloon.
    void announce(int documentId, const QString &title, const QString &text);
    int tag() const { return m_tag; }
    QString lastBalloonText() const { return m_lastText; }
    // Where the last announcement went.
    RefreshRules::Announcement lastChannel() const { return m_lastChannel; }

    // "Свернуть": the window leaves the screen and the task bar; "Восстановить" brings it back.
    void minimizeToTray();
    // Restores the window when it was minimised (into the notification area or not).
    void restoreFromTray();

    QMenu *menu() const { return m_menu; }

signals:
    void balloonClicked(int tag);
    void exitRequested();
    // The announcement for the status bar, when neither a tray nor a notification service is there.
    void statusMessage(const QString &text);

private:
    QWidget *m_window;
    QSystemTrayIcon *m_icon = nullptr;
    DesktopNotifier *m_desktop = nullptr; // only without a system tray
    QMenu *m_menu;
    QString m_hint;
    QString m_lastText;
    int m_tag = 0;
    bool m_hidden = false;
    RefreshRules::Announcement m_lastChannel = RefreshRules::Announcement::StatusBar;
};
