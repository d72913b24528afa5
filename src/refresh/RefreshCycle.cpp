#include "RefreshCycle.h"

#include "platform/BusyCursor.h"
#include "platform/RefreshPause.h"
#include "platform/TickTimer.h"
#include "refresh/OutboxSender.h"
#include "refresh/RefreshRules.h"
#include "refresh/RefreshServer.h"
#include "refresh/RefreshView.h"
#include "submission/OutboxLedger.h"

#include <QDir>
#include <QScopeGuard>

RefreshCycle::RefreshCycle(RefreshServer &server, RefreshView &view, OutboxSender &outbox, TickTimer &timer,
                           Clock clock, QObject *parent)
    : QObject(parent), m_server(server), m_view(view), m_outbox(outbox), m_timer(timer), m_clock(std::move(clock))
{
}

void RefreshCycle::applySettings(const RefreshSettings &settings)
{
    m_settings = settings;
    m_nextRefreshTime = m_clock().addSecs(m_settings.refreshPeriod);
}

void RefreshCycle::logError(const QString &prefix, const std::exception &e)
{
    // An error line that cannot be written is lost; a throw from here would leave the
    // handler and end the tick half done.
    try {
        m_view.log(prefix + QString::fromUtf8(e.what()));
    } catch (const std::exception &) {
    }
}

void RefreshCycle::ping(bool logSuccess)
{
    try {
        m_server.ping();
        if (logSuccess)
            m_view.log(QStringLiteral("Ping"));
        m_pingTime = m_clock();
        serverAnswered();
    } catch (const std::exception &e) {
        logError(QStringLiteral("ERROR: Ping: "), e);
    }
}

void RefreshCycle::tick()
{
    // A modal dialog opened inside the tick runs its own event loop; no tick may start there.
    if (m_inTick)
        return;
    m_inTick = true;
    // The tick ends and the timer runs again whatever leaves the tick; otherwise the cycle
    // would be dead for the rest of the run. The archive keeps it stopped.
    RefreshPause pause(m_timer);
    const auto endTick = qScopeGuard([this, &pause] {
        m_inTick = false;
        if (m_view.archiveShown())
            pause.keepStopped();
    });
    try {
        const QDateTime now = m_clock();
        if (m_view.documentsTabActive()) {
            const int left = RefreshRules::secondsUntil(now, m_nextRefreshTime);
            emit countdownChanged(left, RefreshRules::updatePaneText(left), RefreshRules::refreshLinkVisible(left));
            if (now > m_nextRefreshTime)
                refreshData(false);
        }
        if (RefreshRules::pingDue(m_clock(), m_pingTime, m_settings.pingInterval))
            ping(true);
        if (!m_settings.outboxFolder.isEmpty())
            scanOutbox(m_settings.outboxFolder);
    } catch (const std::exception &e) {
        // Whatever escaped the sending workflow is logged; the cycle goes on.
        logError(QStringLiteral("ERROR: "), e);
    }
}

bool RefreshCycle::inboxDownloadOn()
{
    return m_settings.autoMode > AutoMode::noDownload && m_server.autoDownload() == QLatin1String("1")
           && !m_settings.inboxFolder.isEmpty() && QDir(m_settings.inboxFolder).exists();
}

void RefreshCycle::refreshData(bool enforceRefresh)
{
    m_view.log(QStringLiteral("refreshData: entry"));
    BusyCursor busy;
    ping(false);
    try {
        const LatestChange latest = m_server.latestChange();
        serverAnswered();
        const RefreshRules::ChangeDecision change =
            RefreshRules::decideChange(enforceRefresh, latest, m_lastMaxUpdated, m_settings.trayOn);
        if (change.reloadList) {
            m_view.log(QStringLiteral("Refresh documents"));
            m_view.reloadDocumentList();
            if (change.changed && m_settings.trayOn) {
                emit restoreRequested();
                if (change.announce)
                    emit changeAnnounced(latest, RefreshRules::balloonText(latest, m_server.statusName(latest.status)));
            }
            m_lastMaxUpdated = latest.updated;
        }
        if (inboxDownloadOn())
            m_server.receiveInboxFiles(m_settings.inboxFolder);
        m_view.updatePaging();
    } catch (const std::exception &e) {
        logError(QStringLiteral("ERROR: "), e);
    }
    m_nextRefreshTime = m_clock().addSecs(m_settings.refreshPeriod);
}

void RefreshCycle::serverAnswered()
{
    m_outbox.outboxLedger().retry().succeeded();
}

void RefreshCycle::scanOutbox(const QString &folder)
{
    OutboxLedger &ledger = m_outbox.outboxLedger();
    // The server could not be reached: nothing goes before the back-off's next attempt.
    if (ledger.retry().due(m_clock())) {
        const QStringList files = m_outboxScanner.candidates(folder, ledger);
        const QHash<QByteArray, OutboxEntry> *entries = ledger.folderEntries(folder);
        if (entries && m_outboxScanner.entriesFound() < entries->size())
            ledger.forgetMissing(folder);
        for (const QString &path : files) {
            if (m_settings.trayOn)
                emit restoreRequested();
            m_outbox.sendDocumentFile(path, m_settings.autoMode == AutoMode::unattended);
            // The server went away with this file: the others wait for the next attempt.
            const OutboxEntry *outcome = ledger.find(path);
            if (outcome && outcome->outcome == OutboxEntry::Outcome::TransportFailure)
                break;
        }
    }
    emit outboxScanned();
}
