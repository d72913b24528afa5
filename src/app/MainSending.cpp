/*
 * Opens the file dialog for the "Передача документов" button and hands the chosen file to the
 * sending workflow. The workflow gets the window through a small adapter, TSendingHost, the server
 * calls through TSubmissionCalls, and a TSendingState built from four form fields. After the
 * workflow returns, those fields are written back to the form. The refresh timer is stopped for
 * the whole exchange and restarted on every way out of it.
 */
#include "MainUnit.h"
#include "MessageFlags.h"

#include "messages/ServerMessages.h"
#include "messages/TSimpleMessageViewer.h"
#include "server/DMUnit.h"
#include "submission/SendingWorkflow.h"
#include "submission/SubmissionCalls.h"

#include <QFileDialog>
#include <QTimer>

namespace {

// The main window as the sending sees it.
class MainWindowSending : public TSendingHost
{
public:
    explicit MainWindowSending(TVorlentForm &form) : m_form(form) {}

    QWidget *dialogOwner() override { return &m_form; }
    void displayMessage(const QString &msg, UserPrompts::Icon icon, bool withLog) override
    {
        // Only the Information icon maps to a MessageFlags bit. Every other icon passes flags 0.
        m_form.displayMessage(msg, icon == UserPrompts::Icon::Information ? MessageFlags::iconInformation : 0,
                              withLog);
    }
    void displayErrorMessage(const QString &msg) override { m_form.displayErrorMessage(msg); }
    void RefreshData(bool enforceRefresh) override { m_form.RefreshData(enforceRefresh); }
    void ShowSimpleMessage(int msgCode) override { ::ShowSimpleMessage(&m_form, m_form.dm().templateList, msgCode); }

private:
    TVorlentForm &m_form;
};

// Each '?' is a one-character wildcard. Besides any *.xml file, the filter matches zip names with
// exactly 32 characters before ".zip", and names with exactly 36 characters followed by "_" and
// two more characters before ".zip".
QString documentFilter()
{
    return QStringLiteral("Файлы XML (ZIP-XML) (*.xml %1.zip %2_??.zip)")
        .arg(QString(32, QLatin1Char('?')), QString(36, QLatin1Char('?')));
}

} // namespace

void TVorlentForm::sendDocumentFile(const QString &fileName, bool autoMode)
{
    // The workflow reads and changes this state. Lines below copy its four fields back into the
    // form, so paths, the delete choice and the lists of rejected and unreadable files carry over
    // to the next sending.
    TSendingState state{documentsPath, doDeleteDocument, rejectedFiles, unreadableFiles};
    MainWindowSending host(*this);
    TSubmissionCalls calls(dm());
    TSendingWorkflow workflow(calls, host, state);
    workflow.sendDocumentFile(fileName, autoMode);
    documentsPath = state.documentsPath;
    doDeleteDocument = state.doDeleteDocument;
    rejectedFiles = state.rejectedFiles;
    unreadableFiles = state.unreadableFiles;
}

void TVorlentForm::cxNewDocButtonClick()
{
    // The timer stops so that no refresh tick runs while the dialog is open or a file is being
    // sent.
    Timer1->stop();
    // The cycle resumes however the sending ends.
    const std::unique_ptr<QTimer, void (*)(QTimer *)> restart(Timer1, [](QTimer *t) { t->start(); });
    // Shows the server messages of type filter 2 before the file is chosen.
    ShowMessages(this, 2);
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Выбор документа для отправки"),
                                                      documentsPath, documentFilter());
    // A cancelled dialog returns an empty name. Nothing is sent, and the timer still restarts when
    // restart goes out of scope.
    if (!file.isEmpty())
        sendDocumentFile(file, false);
}
