#include "MainUnit.h"

#include "platform/BusyCursor.h"
#include "server/DMUnit.h"

#include <QTimer>

// The notice viewers and the files-list window are built by the notices subsystem, which
// takes this file over. Until then a notice or a files list opens nothing; the timer is
// stopped and restarted around the work as it will be then.

void TVorlentForm::viewLastNotice()
{
    const TResultSet &list = dm().qRQlist;
    if (!list.isOpen() || list.eof())
        return;
    Timer1->stop();
    struct Restart {
        QTimer *timer;
        ~Restart() { timer->start(); }
    } restart {Timer1};
    const int rqId = list.asInt(QStringLiteral("rq_id"));
    const QString fileGuid = list.asString(QStringLiteral("rq_fileguid"));
    int code = 0;
    std::optional<QByteArray> file;
    {
        BusyCursor busy;
        file = dm().getLastFile(rqId, dm().statusTypes.findMessageTypeById(list.asInt(QStringLiteral("rq_status"))),
                                code);
    }
    // No viewer exists for any code yet: a notice that came back shows nothing.
    if (!file)
        showFilesList(rqId, fileGuid, false);
}

void TVorlentForm::showFilesList(int rqId, const QString &fileName, bool isArchive)
{
    Q_UNUSED(fileName);
    Q_UNUSED(isArchive);
    if (rqId <= 0)
        return;
    const bool wasRunning = Timer1->isActive();
    Timer1->stop();
    if (wasRunning)
        Timer1->start();
}

void TVorlentForm::aCopyGTextExecute()
{
}
