// The window's hosts and how the refresh cycle shows: the countdown, the balloon and the
// outbox pane.
#include "gui/main/MainWindow.h"

#include "gui/main/DocumentListPanel.h"
#include "gui/main/TrayNotifier.h"
#include "gui/main/WindowRefresh.h"
#include "gui/main/WindowRevocation.h"
#include "gui/main/WindowSearch.h"
#include "gui/main/WindowSending.h"
#include "refresh/RefreshRules.h"
#include "platform/UserPrompts.h"

#include <QLabel>
#include <QTimer>

void MainWindow::buildHosts()
{
    // The timer fires every tickMilliseconds and drives RefreshCycle::tick. QTimerTickTimer wraps
    // it so that all hosts pause and resume it through one interface.
    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setObjectName(QStringLiteral("refreshTimer"));
    m_refreshTimer->setInterval(RefreshRules::tickMilliseconds);
    m_tickTimer = std::make_unique<QTimerTickTimer>(m_refreshTimer);
    // All hosts share one message display and one refresh callback, both of which lead back into
    // this window.
    const DisplayMessage display = messageDisplay();
    const auto refresh = [this](bool enforceRefresh) { refreshData(enforceRefresh); };
    // m_sending is created first because WindowRefresh takes it. The panels, tabs and session must
    // already exist, since the hosts keep references to them.
    m_sending = std::make_unique<WindowSending>(*this, *m_session, m_prompts, *m_tickTimer, display, refresh);
    m_refresh = std::make_unique<WindowRefresh>(*m_tabs, *m_documentsPanel, *m_archivePanel, *m_session, *m_sending,
                                                *m_tickTimer);
    m_revocation =
        std::make_unique<WindowRevocation>(*this, *m_session, m_prompts, *m_documentsPanel, *m_tickTimer, display,
                                           refresh);
    m_search = std::make_unique<WindowSearch>(*this, *m_session, *m_tickTimer, display);

    RefreshCycle *cycle = &m_refresh->cycle();
    connect(m_refreshTimer, &QTimer::timeout, cycle, &RefreshCycle::tick);
    connect(cycle, &RefreshCycle::countdownChanged, this,
            [this](int, const QString &paneText, bool refreshLinkVisible) {
                // The text is set only when it changes, which avoids a repaint on every tick. The
                // signal's int argument is not used.
                if (m_updatePane->text() != paneText)
                    m_updatePane->setText(paneText);
                m_doUpdatePane->setVisible(refreshLinkVisible);
            });
    connect(cycle, &RefreshCycle::restoreRequested, this, [this] {
        // Restoring and balloons happen only when a tray icon was built at start-up.
        if (m_tray)
            m_tray->restoreFromTray();
    });
    connect(cycle, &RefreshCycle::outboxScanned, this, &MainWindow::updateOutboxPane);
    connect(cycle, &RefreshCycle::changeAnnounced, this,
            [this](const LatestChange &latest, const QString &balloonText) {
                if (m_tray)
                    m_tray->announce(latest.id, UserPrompts::caption, balloonText);
            });
}

RefreshCycle &MainWindow::refreshCycle()
{
    return m_refresh->cycle();
}

void MainWindow::setDocumentsPath(const QString &path)
{
    m_sending->state().documentsPath = path;
}

bool MainWindow::isRejected(const QString &file) const
{
    return m_sending->state().ledger.isRejected(file);
}

bool MainWindow::isRefreshTimerActive() const
{
    return m_refreshTimer->isActive();
}

void MainWindow::refreshData(bool enforceRefresh)
{
    m_refresh->cycle().refreshData(enforceRefresh);
}

void MainWindow::onBalloonClicked(int tag)
{
    // The balloon's tag is treated as a document's rqId: the window comes forward, the row is
    // selected if it is on the current page, and the grid gets focus.
    activateFromAnotherStart();
    m_documentsPanel->selectDocument(tag);
    m_documentsPanel->focusGrid();
}

// ---- Window --------------------------------------------------------------------------
