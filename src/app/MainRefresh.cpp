// The refresh cycle: the timer tick, pings, the list refresh with its balloon, the inbox
// download, the outbox scan, and the window's message boxes.
#include "MainUnit.h"
#include "MainWindowText.h"

#include "DocumentListModel.h"
#include "InboxReceiver.h"
#include "MessageFlags.h"
#include "RefreshRules.h"
#include "TrayNotifier.h"
#include "platform/BusyCursor.h"
#include "platform/Log.h"
#include "platform/UserPrompts.h"
#include "server/DMUnit.h"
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

// Pings the server connection and records the time of the last successful ping. A failure is
// logged to the status messages rather than thrown.
void TVorlentForm::pingConnection(bool logSuccess)
{
    try {
        m_dm->MC.ping();
        if (logSuccess)
            AddStatusMsg(QStringLiteral("Ping"));
        // pingTime moves only on success, so a failed ping stays due on the next tick.
        pingTime = QDateTime::currentDateTime();
    } catch (const std::exception &e) {
        AddStatusMsg(QStringLiteral("ERROR: Ping: ") + errorText(e));
    }
}

void TVorlentForm::Timer1Timer()
{
    // A modal dialog opened inside the tick runs its own event loop; no tick may start there.
    if (m_inTick)
        return;
    // The flag is set before any work and cleared after the try block, so a nested timer event
    // during a modal dialog returns at once.
    m_inTick = true;
    // The timer is stopped for the whole tick, so a long refresh cannot queue further ticks.
    Timer1->stop();
    try {
        const QDateTime now = QDateTime::currentDateTime();
        // The countdown and the automatic refresh run only while the current-documents tab is
        // shown; the ping and the outbox scan run on every tab.
        if (pageControl->currentWidget() == cxCurrentDocsTab) {
            const int left = RefreshRules::secondsUntil(now, nextRefreshTime);
            const QString text = RefreshRules::updatePaneText(left);
            // The pane's text is reassigned only when it differs, which avoids repainting on each
            // tick.
            if (updatePane->text() != text)
                updatePane->setText(text);
            doUpdatePane->setVisible(RefreshRules::refreshLinkVisible(left));
            if (now > nextRefreshTime)
                RefreshData(false);
        }
        // A fresh current time is used because the refresh above may have taken a while.
        if (RefreshRules::pingDue(QDateTime::currentDateTime(), pingTime, pingInterval))
            pingConnection(true);
        if (!UVDOutbox.isEmpty())
            scanOutbox(UVDOutbox);
    } catch (const std::exception &e) {
        // Whatever escaped the sending workflow is logged; the cycle goes on.
        AddStatusMsg(QStringLiteral("ERROR: ") + errorText(e));
    }
    m_inTick = false;
    // On the archive tab the timer stays stopped after the tick.
    if (pageControl->currentWidget() != cxArchiveDocsTab)
        Timer1->start();
}

void TVorlentForm::RefreshData(bool enforceRefresh)
{
    AddStatusMsg(QStringLiteral("refreshData: entry"));
    BusyCursor busy;
    // The ping is made without logging, so a failure is logged but does not stop the refresh.
    pingConnection(false);
    try {
        const TZotraDocument latest = m_dm->getMaxUpdated();
        // decideChange compares the latest update with the last one seen; the tray's presence
        // affects whether the change is announced.
        const RefreshRules::ChangeDecision change =
            RefreshRules::decideChange(enforceRefresh, latest, lastMaxUpdated, tray != nullptr);
        if (change.reloadList) {
            AddStatusMsg(QStringLiteral("Refresh documents"));
            const int count = documentsModel->reload(
                [this] { return m_dm->refreshDocumentList(cxSearchText->text(), documentsSkip); });
            selectCurrentRow(cxDocumentsView, documentsModel);
            cxFileListButton->setEnabled(count > 0);
            // The tray is restored and the announcement balloon shown only when something changed
            // and a tray icon exists.
            if (change.changed && tray) {
                tray->restoreFromTray();
                if (change.announce)
                    tray->announce(latest.id, caption,
                                   RefreshRules::balloonText(latest,
                                                             m_dm->statusTypes.findStatusNameById(latest.status)));
            }
            // The last seen update moves only when the list was reloaded.
            lastMaxUpdated = latest.updated;
        }
        // Inbox download needs auto mode, the user's auto-download flag set to "1", and an inbox
        // folder that exists.
        if (m_settings.autoMode > 0 && m_dm->UI.autoDownload == QLatin1String("1") && !UVDInbox.isEmpty()
            && QDir(UVDInbox).exists())
            receiveInboxFiles();
        CheckSkipButtons();
    } catch (const std::exception &e) {
        AddStatusMsg(QStringLiteral("ERROR: ") + errorText(e));
    }
    // The next refresh time is set even after an error, so a failing refresh is retried only after
    // the full period.
    nextRefreshTime = QDateTime::currentDateTime().addSecs(RefreshRules::refreshPeriodSeconds);
}

void TVorlentForm::receiveInboxFiles()
{
    TInboxReceiver(*m_dm).receive(UVDInbox);
}

void TVorlentForm::scanOutbox(const QString &folder)
{
    // The rejected files are passed to the scanner so that it can leave them out of the
    // candidates.
    const QStringList files = m_outboxScanner.candidates(folder, rejectedFiles);
    for (const QString &path : files) {
        const auto unreadable = unreadableFiles.constFind(path);
        // A file marked unreadable is skipped only while its stamp is unchanged; once the file
        // changes, it is tried again.
        if (unreadable != unreadableFiles.constEnd() && *unreadable == fileStamp(path))
            continue;
        if (tray)
            tray->restoreFromTray();
        // Only auto mode 2 sends without a dialog.
        sendDocumentFile(path, m_settings.autoMode == 2);
    }
}

void TVorlentForm::displayMessage(const QString &msg, int flags, bool withLog)
{
    // In auto mode 2, no message box is shown; the message can still be logged.
    if (m_settings.autoMode != 2 && !msg.isEmpty())
        UserPrompts::instance().message(caption, msg, MessageFlags::iconOf(flags));
    if (withLog)
        AddStatusMsg(msg);
}

void TVorlentForm::displayErrorMessage(const QString &msg)
{
    // An error message is shown with the error icon and is never logged here.
    displayMessage(msg, MessageFlags::iconError, false);
}

void TVorlentForm::RzTrayIcon1BalloonHintClick(int tag)
{
    activateFromAnotherStart();
    TResultSet &list = m_dm->qRQlist;
    const int before = list.currentRow();
    // locate moves the list's cursor, so the previous row is restored and only the view's
    // selection moves to the found row.
    if (list.isOpen() && list.locate(QStringLiteral("rq_id"), QVariant(qlonglong(tag)))) {
        const int found = list.currentRow();
        list.setCurrentRow(before);
        cxDocumentsView->selectRow(found);
    }
    cxDocumentsView->setFocus();
}

// ---- Window --------------------------------------------------------------------------
