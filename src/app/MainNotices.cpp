/*
 * Opens the current document's file list, with the refresh timer held off while the modal form
 * runs. TimerRestore restarts the timer when the scope ends, on any exit, including an exception.
 * viewLastNotice first fetches the document's last file under a busy cursor and then always falls
 * through to the file list.
 */
#include "MainUnit.h"

#include "DocumentListModel.h"
#include "notices/TFilesListForm.h"
#include "platform/BusyCursor.h"
#include "server/DMUnit.h"

#include <QTimer>

namespace {

// Puts the refresh timer back on every exit, errors included.
struct TimerRestore
{
    QTimer *timer;
    bool running;
    // The destructor runs on every exit from the scope, so the restart happens even when the form
    // or the fetch throws.
    ~TimerRestore()
    {
        if (running)
            timer->start();
    }
};

} // namespace

void TVorlentForm::viewLastNotice()
{
    const TResultSet &list = dm().qRQlist;
    // Nothing happens without an open list positioned on a row.
    if (!list.isOpen() || list.eof())
        return;
    Timer1->stop();
    // The restart is unconditional here, so the timer runs again afterwards even if it was stopped
    // before.
    const TimerRestore restart {Timer1, true};
    const int rqId = list.asInt(QStringLiteral("rq_id"));
    const QString fileGuid = list.asString(QStringLiteral("rq_fileguid"));
    int code = 0;
    {
        BusyCursor busy;
        (void)dm().getLastFile(rqId, dm().statusTypes.findMessageTypeById(list.asInt(QStringLiteral("rq_status"))),
                               code);
    }
    // No notice viewer exists yet: whether a notice came back or not, the document's files are listed.
    showFilesList(rqId, fileGuid, false);
}

void TVorlentForm::showFilesList(int rqId, const QString &fileName, bool isArchive)
{
    // Ids of zero or below open no form.
    if (rqId <= 0)
        return;
    // The timer's state is captured before it is stopped, so only a timer that was running is
    // restarted.
    const TimerRestore restore {Timer1, Timer1->isActive()};
    Timer1->stop();
    TFilesListForm form(this, dm(), rqId, fileName, isArchive);
    form.setTypeItems(dm().messageTypes);
    form.setRowColors({winColorToQColor(evenStyle.background), winColorToQColor(evenStyle.textColor),
                       winColorToQColor(oddStyle.background), winColorToQColor(oddStyle.textColor)});
    form.exec();
}

void TVorlentForm::aCopyGTextExecute()
{
}
