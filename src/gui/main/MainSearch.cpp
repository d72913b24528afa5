// The preliminary-information search of the button "Поиск ЭПИ". The decisions are the
// search's; the window shows its dialogs and messages.
#include "gui/main/MainWindow.h"

#include "gui/search/EpiSearchDialog.h"
#include "platform/UserPrompts.h"
#include "search/EpiSearch.h"
#include "search/SearchService.h"

#include <QFileDialog>
#include <QTimer>

// The main window as the search sees it.
class MainWindowEpiSearch : public EpiSearchHost
{
public:
    explicit MainWindowEpiSearch(MainWindow &form) : m_form(form) {}

    std::optional<QString> askNumber() override { return EpiSearchDialog::ask(&m_form); }
    QString askSavePath(const QString &proposedName) override
    {
        QFileDialog dialog(&m_form);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(QStringLiteral("Файлы XML (*.xml)"));
        dialog.setDefaultSuffix(QStringLiteral("xml"));
        // The default suffix adds ".xml" when the user types a name without one.
        dialog.selectFile(proposedName);
        // An empty string stands for a cancelled dialog or no file chosen.
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                       : QString();
    }
    void displayMessage(const QString &msg, UserPrompts::Icon icon) override
    {
        // Search messages are never written to the log (withLog is false).
        m_form.displayMessage(msg, icon, false);
    }
    void stopRefreshTimer() override { m_form.refreshTimer->stop(); }
    void startRefreshTimer() override { m_form.refreshTimer->start(); }

private:
    MainWindow &m_form;
};

void MainWindow::searchEpi()
{
    // The host and the service live only for this one run; EpiSearch drives the dialogs and
    // messages through the host.
    MainWindowEpiSearch host(*this);
    SearchService calls(session());
    EpiSearch(calls, host).run();
}
