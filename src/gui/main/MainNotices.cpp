/*
 * Opens the files of documents: the last file of the selected current document in its viewer, a
 * file fetched by id through getFileCSTM, and the files list of a document. It also copies the
 * permission notice's text to the clipboard. Server calls run under a busy cursor, and the refresh
 * timer is paused during this work, except in viewCstmNotice.
 */
#include "gui/main/MainWindow.h"

#include "gui/main/DocumentListModel.h"
#include "gui/main/DocumentListPanel.h"
#include "gui/common/SystemClipboard.h"
#include "gui/notices/FilesListDialog.h"
#include "gui/notices/NoticeWindow.h"
#include "notices/NoticeReader.h"
#include "platform/BusyCursor.h"
#include "platform/RefreshPause.h"
#include "server/DocumentStatuses.h"
#include "server/FileCalls.h"
#include "server/Session.h"

#include <limits>

void MainWindow::viewLastNotice()
{
    const DocumentRow *row = m_documentsPanel->selectedRow();
    if (!row)
        return;
    // The pause lasts for the whole method, so no refresh starts while the file is fetched or its
    // window is open.
    const RefreshPause pause(*m_tickTimer);
    // A copy: getLastFile runs the event loop, in which the list may be read again.
    const DocumentRow document = *row;
    const int rqId = document.rqId;
    const QString fileGuid = document.fileGuid;
    int code = 0;
    std::optional<QByteArray> file;
    {
        BusyCursor busy;
        // code receives the kind of the file returned, and that kind then decides which viewer
        // opens it.
        file = FileCalls(session()).getLastFile(rqId, session().statusTypes.findMessageTypeById(document.status), code);
    }
    if (!file) {
        // When no file comes back, the document's files list is offered instead, opened on its
        // file guid.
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
    // When createFileViewer gives null for a code, nothing is shown.
    if (const std::unique_ptr<NoticeWindow> viewer = createFileViewer(this, code, file)) {
        viewer->setRowColors(rowColors());
        viewer->exec();
    }
}

RowColors MainWindow::rowColors() const
{
    return rowColorsOf(m_evenStyle, m_oddStyle);
}

void MainWindow::viewCstmNotice(qint64 fileId)
{
    // The refresh timer is left as it is.
    runInteractive([this, fileId] {
        std::optional<QByteArray> file;
        // Ids outside 1..INT_MAX are never sent, because the call takes an int; they end in the
        // "no file" warning.
        if (fileId > 0 && fileId <= std::numeric_limits<int>::max()) {
            BusyCursor busy;
            file = FileCalls(session()).getFileCSTM(int(fileId));
        }
        if (!file) {
            displayMessage(NoticeReader::noFileText, UserPrompts::Icon::Warning, false);
            return;
        }
        showNotice(NoticeFileType::permission, *file); // always read as a permission notice
    });
}

void MainWindow::showFilesList(int rqId, const QString &fileName, bool isArchive)
{
    // A non-positive rqId opens no dialog.
    if (rqId <= 0)
        return;
    const RefreshPause pause(*m_tickTimer);
    FilesListDialog form(this, session(), m_prompts, rqId, fileName, isArchive);
    form.setTypeItems(session().fileTypes);
    form.setRowColors(rowColors());
    form.exec();
}

void MainWindow::copyBoxD()
{
    const DocumentRow *row = m_documentsPanel->selectedRow();
    if (!row)
        return;
    const int rqId = row->rqId;
    const RefreshPause pause(*m_tickTimer);
    int code = 0;
    std::optional<QByteArray> file;
    {
        BusyCursor busy;
        // Only files of the permission kind are asked for, through that kind's filter.
        file = FileCalls(session()).getLastFile(rqId, NoticeFileType::filterOf(NoticeFileType::permission), code);
    }
    if (!file)
        return;
    // The permission window's copy text, computed without building the window.
    if (const std::optional<NoticeView> view = NoticeReader::read(code, *file))
        copyToClipboard(view->copyText);
}
