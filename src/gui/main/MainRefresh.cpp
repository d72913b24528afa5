// The refresh cycle as the window shows it: the countdown, the balloon and the list reload
// the cycle asks for.
#include "gui/main/MainWindow.h"

#include "gui/main/DocumentListPanel.h"
#include "refresh/InboxReceiver.h"
#include "refresh/RefreshRules.h"
#include "gui/main/TrayNotifier.h"
#include "platform/Log.h"
#include "server/DocumentListCalls.h"
#include "server/Session.h"
#include "submission/SendingWorkflow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

// The session and the main window as the refresh cycle sees them.
class MainWindowRefresh : public RefreshHost
{
public:
    explicit MainWindowRefresh(MainWindow &form) : m_form(form) {}

    void ping() override { m_form.session().connection.ping(); }
    LatestChange latestChange() override { return DocumentListCalls(m_form.session()).latestChange(); }
    QString statusName(int status) override { return m_form.session().statusTypes.findStatusNameById(status); }
    QString autoDownload() override { return m_form.session().user.autoDownload; }
    void receiveInboxFiles(const QString &inboxFolder) override { InboxReceiver(m_form.session()).receive(inboxFolder); }

    bool documentsTabActive() override { return m_form.tabs->currentWidget() == m_form.currentTab; }
    bool archiveShown() override { return m_form.tabs->currentWidget() == m_form.archiveTab; }
    void reloadDocumentList() override { m_form.reloadDocumentList(); }
    void updatePaging() override { m_form.documentsPanel->updatePaging(); }
    void log(const QString &message) override { m_form.addStatusMessage(message); }

    OutboxLedger &outboxLedger() override { return m_form.m_sending.ledger; }
    void sendDocumentFile(const QString &path, bool automatic) override
    {
        m_form.sendDocumentFile(path, automatic, SendingWorkflow::Origin::Outbox);
    }

private:
    MainWindow &m_form;
};

void MainWindow::buildRefreshCycle()
{
    refreshTimer = new QTimer(this);
    refreshTimer->setObjectName(QStringLiteral("refreshTimer"));
    refreshTimer->setInterval(RefreshRules::tickMilliseconds);
    m_refreshHost = std::make_unique<MainWindowRefresh>(*this);
    m_tickTimer = std::make_unique<QTimerTickTimer>(refreshTimer);
    m_refreshCycle = std::make_unique<RefreshCycle>(*m_refreshHost, *m_tickTimer,
                                                    [] { return QDateTime::currentDateTime(); });
    connect(refreshTimer, &QTimer::timeout, m_refreshCycle.get(), &RefreshCycle::tick);
    connect(m_refreshCycle.get(), &RefreshCycle::countdownChanged, this,
            [this](int, const QString &paneText, bool refreshLinkVisible) {
                if (updatePane->text() != paneText)
                    updatePane->setText(paneText);
                doUpdatePane->setVisible(refreshLinkVisible);
            });
    connect(m_refreshCycle.get(), &RefreshCycle::restoreRequested, this, [this] {
        if (tray)
            tray->restoreFromTray();
    });
    connect(m_refreshCycle.get(), &RefreshCycle::outboxScanned, this, &MainWindow::updateOutboxPane);
    connect(m_refreshCycle.get(), &RefreshCycle::changeAnnounced, this,
            [this](const LatestChange &latest, const QString &balloonText) {
                if (tray)
                    tray->announce(latest.id, UserPrompts::caption, balloonText);
            });
}

bool MainWindow::isRefreshTimerActive() const
{
    return refreshTimer->isActive();
}

void MainWindow::refreshData(bool enforceRefresh)
{
    m_refreshCycle->refreshData(enforceRefresh);
}

void MainWindow::reloadDocumentList()
{
    documentsPanel->reload(
        [this](const QString &search, int skip) { return DocumentListCalls(*m_session).currentPage(search, skip); });
}

void MainWindow::onBalloonClicked(int tag)
{
    activateFromAnotherStart();
    documentsPanel->selectDocument(tag);
    documentsPanel->focusGrid();
}

// ---- Window --------------------------------------------------------------------------
