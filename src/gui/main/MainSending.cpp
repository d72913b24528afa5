/*
 * Sends a document file from the main window. SendingWorkflow makes the decisions and calls back
 * through MainWindowSending for the sending dialog, messages, refreshes and simple message boxes.
 * onNewDocumentClicked stops the refresh timer, shows the server messages of filter 2, lets the
 * user pick a file and sends it.
 */
#include "gui/main/MainWindow.h"

#include "messages/ServerMessages.h"
#include "gui/messages/SimpleMessageViewer.h"
#include "gui/submission/SendDocumentDialog.h"
#include "server/Session.h"
#include "submission/SendingWorkflow.h"
#include "submission/SubmissionService.h"

#include <QFileDialog>
#include <QTimer>

// The main window as the sending sees it.
class MainWindowSending : public SendingHost
{
public:
    explicit MainWindowSending(MainWindow &form) : m_form(form) {}

    bool chooseSending(SendingChoice &choice) override { return SendDocumentDialog::choose(&m_form, choice); }
    void displayMessage(const QString &msg, UserPrompts::Icon icon, bool withLog) override
    {
        m_form.displayMessage(msg, icon, withLog);
    }
    void displayErrorMessage(const QString &msg) override { m_form.displayErrorMessage(msg); }
    void refreshData(bool enforceRefresh) override { m_form.refreshData(enforceRefresh); }
    void showSimpleMessage(int msgCode) override { ::showSimpleMessage(&m_form, m_form.session().templates, msgCode); }

private:
    MainWindow &m_form;
};

namespace {

QString documentFilter()
{
    // The filter accepts any .xml file, plus .zip files whose name is exactly 32 characters, or 36
    // characters followed by an underscore and two more characters.
    return QStringLiteral("Файлы XML (ZIP-XML) (*.xml %1.zip %2_??.zip)")
        .arg(QString(32, QLatin1Char('?')), QString(36, QLatin1Char('?')));
}

} // namespace

void MainWindow::sendDocumentFile(const QString &fileName, bool autoMode, SendingWorkflow::Origin origin)
{
    MainWindowSending host(*this);
    SubmissionService calls(session(), m_prompts);
    SendingWorkflow(calls, host, m_sending).sendDocumentFile(fileName, autoMode, origin);
}

void MainWindow::onNewDocumentClicked()
{
    refreshTimer->stop();
    // The cycle resumes however the sending ends.
    const std::unique_ptr<QTimer, void (*)(QTimer *)> restart(refreshTimer, [](QTimer *t) { t->start(); });
    showServerMessages(this, 2);
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Выбор документа для отправки"),
                                                      m_sending.documentsPath, documentFilter());
    // A cancelled dialog gives an empty name, so nothing is sent, but the timer is still
    // restarted.
    if (!file.isEmpty())
        sendDocumentFile(file, false);
}
