/*
 * Pure decision and text functions for the refresh cycle. They take the current time, the settings
 * values and the server's latest change, and return what to reload, announce, show or ping. None
 * of them touches a widget or the server, so the cycle can call them on every tick with its own
 * clock.
 */
#include "RefreshRules.h"

#include "server/DocumentListCalls.h"
#include "server/DocumentStatuses.h"

namespace RefreshRules {

ChangeDecision decideChange(bool enforceRefresh, const LatestChange &latest, const QDateTime &lastSeen,
                            bool trayOn)
{
    ChangeDecision d;
    // An empty answer (no documents) carries no time and is never a change.
    d.changed = latest.updated.isValid() && (!lastSeen.isValid() || latest.updated > lastSeen);
    // A forced refresh reloads the list even when nothing changed; it still does not count as a
    // change.
    d.reloadList = enforceRefresh || d.changed;
    // Example: on the first refresh lastSeen is null, so changed is true but announce stays false.
    // Only statuses above DocumentStatus::transferred are announced.
    d.announce = d.changed && trayOn && lastSeen.isValid() && latest.status > DocumentStatus::transferred;
    return d;
}

QString balloonText(const LatestChange &latest, const QString &statusName)
{
    return QStringLiteral("Документу ") + latest.docType + QStringLiteral(" (исх. №") + latest.execNumber
           + QStringLiteral(")\r\nприсвоен новый статус:\r\n") + statusName;
}

int secondsUntil(const QDateTime &now, const QDateTime &nextRefreshTime)
{
    // Integer division truncates: 1,999 ms left gives 1. A past refresh time gives a negative
    // value, which is clamped to 0.
    return int(qMax<qint64>(0, now.msecsTo(nextRefreshTime) / 1000));
}

QString updatePaneText(int secondsLeft)
{
    return QStringLiteral("Обновление данных: ") + QString::number(secondsLeft);
}

bool refreshLinkVisible(int secondsLeft)
{
    // Example: 119 shows the link, 120 hides it.
    return secondsLeft < 120;
}

bool pingDue(const QDateTime &now, const QDateTime &pingTime, int pingInterval)
{
    if (pingInterval <= 0)
        return false;
    // Whole seconds are compared strictly. With interval 60, 60.9 s since the last ping gives 60
    // and is not due; 61 s is due. A null pingTime is always due.
    return !pingTime.isValid() || pingTime.msecsTo(now) / 1000 > pingInterval;
}

Announcement announcementChannel(bool systemTrayAvailable, bool notificationServiceRuns)
{
    // A system tray wins even when a notification service also runs.
    if (systemTrayAvailable)
        return Announcement::Balloon;
    return notificationServiceRuns ? Announcement::DesktopNotification : Announcement::StatusBar;
}

} // namespace RefreshRules
