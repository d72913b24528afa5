#include "gui/main/MainWindow.h"
#include "gui/main/TimerRestore.h"

#include "gui/main/DocumentListModel.h"
#include "gui/main/DocumentListPanel.h"
#include "document/CommonUtils.h"
#include "gui/notices/FilesListDialog.h"
#include "gui/notices/NoticeWindow.h"
#include "notices/NoticeReader.h"
#include "platform/BusyCursor.h"
#include "server/FileCalls.h"
#include "server/Session.h"

#include <QTimer>
#include <limits>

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
    std::optional<QByteArray> file;
    {
        BusyCursor busy;
        file = FileCalls(session()).getLastFile(rqId, session().statusTypes.findMessageTypeById(document.status), code);
    }
    if (!file) {
        showFilesList(rqId, fileGuid, false);
        return;
    }
    // A kind without a window (4, 12, 13, 14, 71, 72) opens nothing; the user is told why.
    if (!NoticeReader::hasViewer(code)) {
        displayMessage(NoticeReader::noViewerText(code, session().fileTypes.findStatusNameById(code)),
                       UserPrompts::Icon::Information, false);
        return;
    }
    showNotice(code, *file);
}

void MainWindow::showNotice(int code, const QByteArray &file)
{
    if (const std::unique_ptr<NoticeWindow> viewer = createFileViewer(this, code, file)) {
        viewer->setRowColors(rowColors());
        viewer->exec();
    }
}

RowColors MainWindow::rowColors() const
{
    return {winColorToQColor(m_evenStyle.background), winColorToQColor(m_evenStyle.textColor),
            winColorToQColor(m_oddStyle.background), winColorToQColor(m_oddStyle.textColor)};
}

void MainWindow::viewCstmNotice(qint64 fileId)
{
    // The refresh timer is left as it is.
    runInteractive([this, fileId] {
        std::optional<QByteArray> file;
        if (fileId > 0 && fileId <= std::numeric_limits<int>::max()) {
            BusyCursor busy;
            file = FileCalls(session()).getFileCSTM(int(fileId));
        }
        if (!file) {
            displayMessage(NoticeReader::noFileText, UserPrompts::Icon::Warning, false);
            return;
        }
        showNotice(8, *file);   // always read as a permission notice
    });
}

void MainWindow::showFilesList(int rqId, const QString &fileName, bool isArchive)
{
    if (rqId <= 0)
        return;
    const TimerRestore restore {refreshTimer, refreshTimer->isActive()};
    refreshTimer->stop();
    FilesListDialog form(this, session(), m_prompts, rqId, fileName, isArchive);
    form.setTypeItems(session().fileTypes);
    form.setRowColors(rowColors());
    form.exec();
}

void MainWindow::copyBoxD()
{
    const DocumentRow *row = documentsPanel->selectedRow();
    if (!row)
        return;
    const int rqId = row->rqId;
    refreshTimer->stop();
    const TimerRestore restart {refreshTimer, true};
    int code = 0;
    std::optional<QByteArray> file;
    {
        BusyCursor busy;
        file = FileCalls(session()).getLastFile(rqId, QStringLiteral("-8-"), code);
    }
    if (!file)
        return;
    // The permission window's copy text, computed without building the window.
    if (const std::optional<NoticeView> view = NoticeReader::read(code, *file))
        copyToClipboardRu(view->copyText);
}
