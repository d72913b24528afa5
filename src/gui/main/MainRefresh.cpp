// The refresh cycle: the timer tick, pings, the list refresh with its balloon, the inbox
// download, the outbox scan, and the window's message boxes.
#include "gui/main/MainWindow.h"
#include "gui/main/MainWindowText.h"

#include "gui/main/DocumentListPanel.h"
#include "refresh/InboxReceiver.h"
#include "gui/main/MessageFlags.h"
#include "refresh/RefreshRules.h"
#include "gui/main/TrayNotifier.h"
#include "platform/BusyCursor.h"
#include "platform/Log.h"
#include "platform/UserPrompts.h"
#include "server/DocumentListCalls.h"
#include "server/Session.h"
#include "submission/SendingWorkflow.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

using MainWindowText::caption;
using MainWindowText::errorText;

void MainWindow::pingConnection(bool logSuccess)
{
    try {
        m_session->connection.ping();
        if (logSuccess)
            addStatusMessage(QStringLiteral("Ping"));
        pingTime = QDateTime::currentDateTime();
    } catch (const std::exception &e) {
        addStatusMessage(QStringLiteral("ERROR: Ping: ") + errorText(e));
    }
}

void MainWindow::onRefreshTick()
{
    // A modal dialog opened inside the tick runs its own event loop; no tick may start there.
    if (m_inTick)
        return;
    m_inTick = true;
    refreshTimer->stop();
    try {
        const QDateTime now = QDateTime::currentDateTime();
        if (tabs->currentWidget() == currentTab) {
            const int left = RefreshRules::secondsUntil(now, nextRefreshTime);
            const QString text = RefreshRules::updatePaneText(left);
            if (updatePane->text() != text)
                updatePane->setText(text);
            doUpdatePane->setVisible(RefreshRules::refreshLinkVisible(left));
            if (now > nextRefreshTime)
                refreshData(false);
        }
        if (RefreshRules::pingDue(QDateTime::currentDateTime(), pingTime, pingInterval))
            pingConnection(true);
        if (!UVDOutbox.isEmpty())
            scanOutbox(UVDOutbox);
    } catch (const std::exception &e) {
        // Whatever escaped the sending workflow is logged; the cycle goes on.
        addStatusMessage(QStringLiteral("ERROR: ") + errorText(e));
    }
    m_inTick = false;
    if (tabs->currentWidget() != archiveTab)
        refreshTimer->start();
}

void MainWindow::refreshData(bool enforceRefresh)
{
    addStatusMessage(QStringLiteral("RefreshData: entry"));
    BusyCursor busy;
    pingConnection(false);
    try {
        const LatestChange latest = DocumentListCalls(*m_session).latestChange();
        const RefreshRules::ChangeDecision change =
            RefreshRules::decideChange(enforceRefresh, latest, lastMaxUpdated, tray != nullptr);
        if (change.reloadList) {
            addStatusMessage(QStringLiteral("Refresh documents"));
            documentsPanel->reload([this](const QString &search, int skip) {
                return DocumentListCalls(*m_session).currentPage(search, skip);
            });
            if (change.changed && tray) {
                tray->restoreFromTray();
                if (change.announce)
                    tray->announce(latest.id, caption,
                                   RefreshRules::balloonText(latest,
                                                             m_session->statusTypes.findStatusNameById(latest.status)));
            }
            lastMaxUpdated = latest.updated;
        }
        if (m_settings.autoMode > 0 && m_session->user.autoDownload == QLatin1String("1") && !UVDInbox.isEmpty()
            && QDir(UVDInbox).exists())
            receiveInboxFiles();
        documentsPanel->updatePaging();
    } catch (const std::exception &e) {
        addStatusMessage(QStringLiteral("ERROR: ") + errorText(e));
    }
    nextRefreshTime = QDateTime::currentDateTime().addSecs(RefreshRules::refreshPeriodSeconds);
}

void MainWindow::receiveInboxFiles()
{
    InboxReceiver(*m_session).receive(UVDInbox);
}

void MainWindow::scanOutbox(const QString &folder)
{
    const QStringList files = m_outboxScanner.candidates(folder, rejectedFiles);
    for (const QString &path : files) {
        const auto unreadable = unreadableFiles.constFind(path);
        if (unreadable != unreadableFiles.constEnd() && *unreadable == fileStamp(path))
            continue;
        if (tray)
            tray->restoreFromTray();
        sendDocumentFile(path, m_settings.autoMode == 2);
    }
}

void MainWindow::displayMessage(const QString &msg, int flags, bool withLog)
{
    if (m_settings.autoMode != 2 && !msg.isEmpty())
        UserPrompts::instance().message(caption, msg, MessageFlags::iconOf(flags));
    if (withLog)
        addStatusMessage(msg);
}

void MainWindow::displayErrorMessage(const QString &msg)
{
    displayMessage(msg, MessageFlags::iconError, false);
}

void MainWindow::onBalloonClicked(int tag)
{
    activateFromAnotherStart();
    documentsPanel->selectDocument(tag);
    documentsPanel->focusGrid();
}

// ---- Window --------------------------------------------------------------------------
