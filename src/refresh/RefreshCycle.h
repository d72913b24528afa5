#pragma once
#include "refresh/OutboxScanner.h"
#include "refresh/RefreshRules.h"
#include "server/DocumentListCalls.h"
#include "settings/AutoMode.h"

#include <QDateTime>
#include <QObject>
#include <functional>

class OutboxSender;
class RefreshServer;
class RefreshView;
class TickTimer;

// The settings of the run the cycle works with.
struct RefreshSettings {
    QString inboxFolder;  // UVDInbox
    QString outboxFolder; // UVDOutbox
    int pingInterval = 0; // seconds; 0: pinged only by the refreshes
    int autoMode = AutoMode::noDownload;
    bool trayOn = false;
    // Seconds between automatic refreshes (an unattended agent may ask for another period).
    int refreshPeriod = RefreshRules::refreshPeriodSeconds;
};

// The refresh cycle of the main window: every tick shows the countdown and refreshes when due
// (documents tab only), pings when due and hands the outbox files to the sending workflow; a
// refresh reads the latest change, reloads the list on a change and downloads the inbox.
// The timer is stopped while a tick works, so ticks never nest, and is left stopped while
// the archive is shown.
class RefreshCycle : public QObject
{
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    RefreshCycle(RefreshServer &server, RefreshView &view, OutboxSender &outbox, TickTimer &timer, Clock clock,
                 QObject *parent = nullptr);

    // The settings read at start-up; the first automatic refresh is due a period from now.
    void applySettings(const RefreshSettings &settings);

    void tick();
    // One refresh; errors are logged and the next one is due a period from now.
    void refreshData(bool enforceRefresh);
    // The connection counts as pinged now (the login has just used it).
    void markPinged() { m_pingTime = m_clock(); }

    QString outboxFolder() const { return m_settings.outboxFolder; }
    QDateTime nextRefreshTime() const { return m_nextRefreshTime; }
    void setNextRefreshTime(const QDateTime &time) { m_nextRefreshTime = time; }
    QDateTime lastMaxUpdated() const { return m_lastMaxUpdated; }
    QDateTime pingTime() const { return m_pingTime; }

signals:
    void countdownChanged(int secondsLeft, const QString &paneText, bool refreshLinkVisible);
    // The latest change moved on or an outgoing file is handed over: the window leaves the tray.
    void restoreRequested();
    // A document got a new status: the balloon for it.
    void changeAnnounced(const LatestChange &latest, const QString &balloonText);
    // The outbox was looked at (or left alone for the back-off): what waits may have changed.
    void outboxScanned();

private:
    void ping(bool logSuccess);
    // A server call went through: the sending's back-off is over.
    void serverAnswered();
    void scanOutbox(const QString &folder);
    bool inboxDownloadOn();
    void logError(const QString &prefix, const std::exception &e);

    RefreshServer &m_server;
    RefreshView &m_view;
    OutboxSender &m_outbox;
    TickTimer &m_timer;
    Clock m_clock;
    RefreshSettings m_settings;
    OutboxScanner m_outboxScanner;
    QDateTime m_lastMaxUpdated; // null until the first refresh saw a change time
    QDateTime m_pingTime;
    QDateTime m_nextRefreshTime;
    bool m_inTick = false;
};
