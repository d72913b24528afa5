#include "gui/main/MainWindow.h"

#include "gui/main/DocumentListModel.h"
#include "gui/main/DocumentListPanel.h"
#include "gui/notices/FilesListDialog.h"
#include "platform/BusyCursor.h"
#include "server/FileCalls.h"
#include "server/Session.h"

#include <QTimer>

namespace {

// Puts the refresh timer back on every exit, errors included.
struct TimerRestore
{
    QTimer *timer;
    bool running;
    ~TimerRestore()
    {
        if (running)
            timer->start();
    }
};

} // namespace

void MainWindow::viewLastNotice()
{
    const DocumentRow *row = documentsPanel->selectedRow();
    if (!row)
        return;
    refreshTimer->stop();
    const TimerRestore restart {refreshTimer, true};
    // A copy: getLastFile runs the event loop, in which the list may be read again.
    const DocumentRow document = *row;
    const int rqId = document.rqId;
    const QString fileGuid = document.fileGuid;
    int code = 0;
    {
        BusyCursor busy;
        (void)FileCalls(session()).getLastFile(rqId, session().statusTypes.findMessageTypeById(document.status), code);
    }
    // No notice viewer exists yet: whether a notice came back or not, the document's files are listed.
    showFilesList(rqId, fileGuid, false);
}

void MainWindow::showFilesList(int rqId, const QString &fileName, bool isArchive)
{
    if (rqId <= 0)
        return;
    const TimerRestore restore {refreshTimer, refreshTimer->isActive()};
    refreshTimer->stop();
    FilesListDialog form(this, session(), rqId, fileName, isArchive);
    form.setTypeItems(session().fileTypes);
    form.setRowColors({winColorToQColor(m_evenStyle.background), winColorToQColor(m_evenStyle.textColor),
                       winColorToQColor(m_oddStyle.background), winColorToQColor(m_oddStyle.textColor)});
    form.exec();
}

void MainWindow::copyBoxD()
{
}
