#pragma once
#include <QDateTime>
#include <QString>

struct LatestChange;

// The decisions of the refresh cycle, apart from the window that acts on them.
namespace RefreshRules {

constexpr int refreshPeriodSeconds = 180;
constexpr int tickMilliseconds = 900;

// What one refresh does after reading the latest change on the server.
struct ChangeDecision {
    bool reloadList = false; // read the current list again
    bool changed = false;    // the latest change time moved on: restore the window, remember it
    bool announce = false;   // show the balloon (only together with changed, and a tray)
};

// latest: the server's most recently changed document; lastSeen: the latest change time this
// run has seen (null before the first refresh). Only a strictly later time is a change; the
// first change of a run and statuses 0 and 1 are not announced.
ChangeDecision decideChange(bool enforceRefresh, const LatestChange &latest, const QDateTime &lastSeen,
                            bool trayOn);

// Where a new status is announced: the balloon of the notification-area icon when the desktop
// has a system tray, otherwise the desktop's notification service when one runs, otherwise
// the status bar, so that the user always learns of it.
enum class Announcement { Balloon,
                          DesktopNotification,
                          StatusBar };
Announcement announcementChannel(bool systemTrayAvailable, bool notificationServiceRuns);

// The balloon text for the changed document and the name of its new status.
QString balloonText(const LatestChange &latest, const QString &statusName);

// Whole seconds left until the next refresh (0 once it is due).
int secondsUntil(const QDateTime &now, const QDateTime &nextRefreshTime);
QString updatePaneText(int secondsLeft);
// The link "Обновить данные" shows once a minute has passed since the last refresh.
bool refreshLinkVisible(int secondsLeft);

// A timed ping is due when more than interval whole seconds passed since the last good one.
bool pingDue(const QDateTime &now, const QDateTime &pingTime, int pingInterval);

} // namespace RefreshRules
