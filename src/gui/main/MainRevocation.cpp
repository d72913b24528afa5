// Acting on a document already on the server: revocation and rerouting of the selected
// current document. The decisions are the revocation workflow's; the window shows them.
#include "gui/main/MainWindow.h"

#include "gui/main/DocumentListPanel.h"
#include "gui/submission/SelectRouteDialog.h"
#include "server/DocumentRow.h"
#include "server/Session.h"
#include "submission/RevocationWorkflow.h"
#include "submission/SubmissionService.h"

#include <QTimer>

// The main window as revocation and rerouting see it.
class MainWindowRevocation : public RevocationHost
{
public:
    explicit MainWindowRevocation(MainWindow &form) : m_form(form) {}

    bool chooseRoute(RouteChoice &choice) override { return SelectRouteDialog::choose(&m_form, choice); }
    void displayMessage(const QString &msg, UserPrompts::Icon icon, bool withLog) override
    {
        m_form.displayMessage(msg, icon, withLog);
    }
    void displayErrorMessage(const QString &msg) override { m_form.displayErrorMessage(msg); }
    void refreshData(bool enforceRefresh) override { m_form.refreshData(enforceRefresh); }
    void stopRefreshTimer() override { m_form.refreshTimer->stop(); }
    void startRefreshTimer() override { m_form.refreshTimer->start(); }

private:
    MainWindow &m_form;
};

void MainWindow::revokeSelectedDocument()
{
    const DocumentRow *row = documentsPanel->selectedRow();
    if (!row)
        return;
    const int rqId = row->rqId; // the list may be read again while the question is open
    MainWindowRevocation host(*this);
    SubmissionService calls(session(), m_prompts);
    RevocationWorkflow(calls, host).revokeDocument(rqId);
}

void MainWindow::changeRouteOfSelected()
{
    const DocumentRow *row = documentsPanel->selectedRow();
    if (!row)
        return;
    const int rqId = row->rqId;
    MainWindowRevocation host(*this);
    SubmissionService calls(session(), m_prompts);
    RevocationWorkflow(calls, host).changeEpiRoute(rqId);
}
