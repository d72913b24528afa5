/*
 * Checks that opening a document's files list from the main window shows it modally and pauses the
 * refresh timer while it is open. Before the action that opens the dialog, watchForFilesList
 * queues a zero-delay timer. That timer fires inside the dialog's own event loop and records what
 * the active modal FilesListDialog shows into a Seen. It then closes the dialog with Escape, so
 * the blocking call returns. The second test also checks that an already stopped timer stays
 * stopped and that a request id of 0 opens nothing.
 */
#include "ListsTestData.h"
#include "LoggedInMainWindow.h"
#include "gui/login/LoginDialog.h"
#include "gui/main/DocumentListPanel.h"
#include "gui/main/MainWindow.h"
#include "RecordingPrompts.h"
#include "gui/notices/FilesListDialog.h"
#include "platform/IniFile.h"
#include "platform/Log.h"
#include "platform/MachineKey.h"
#include "server/Session.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Enter on a document of the main window opens its files list, modally, with the refresh
// timer stopped while it is shown and running again afterwards.
class MainWindowFiles : public LoggedInMainWindow
{
protected:
    void login(const ListsTestUser &user) { LoggedInMainWindow::login(user.login, user.pass); }

    // What the modal files list showed when it came up; it is closed right after.
    struct Seen {
        // Each default is the opposite of what the tests expect, so an untouched Seen fails every
        // check.
        bool shown = false;
        bool timerActive = true;
        int rows = -1;
        int rqId = 0;
        bool isArchive = true;
    };
    void watchForFilesList(Seen &seen)
    {
        // seen is captured by reference, so it must live until the timer fires, inside the modal
        // loop or at a later event processing.
        QTimer::singleShot(0, [this, &seen] {
            auto *list = dynamic_cast<FilesListDialog *>(QApplication::activeModalWidget());
            // With no files list open the timer does nothing and seen keeps its defaults.
            if (!list)
                return;
            // The timer state is read while the dialog is still open, which is when it must be
            // stopped.
            seen = {true, form->isRefreshTimerActive(), list->findChild<QTableView *>(QStringLiteral("grid"))->model()->rowCount(),
                    list->rqId(), list->isArchive()};
            QTest::keyClick(list, Qt::Key_Escape);
        });
    }
};

TEST_F(MainWindowFiles, EnterOnADocumentListsItsFilesWithTheTimerStopped)
{
    ListsTestUser user(QStringLiteral("files_main_enter"), QStringLiteral("pw"));
    const int rqId = user.addDocument(QStringLiteral("GFILES"));
    user.addNotice(rqId, "<n/>");
    user.addNotice(rqId, "<m/>");
    login(user);
    auto *documents = child<DocumentListPanel>("documentsPanel");
    ASSERT_TRUE(documents);
    documents->selectDocument(rqId);
    ASSERT_TRUE(documents->selectedRow());
    ASSERT_EQ(documents->selectedRow()->rqId, rqId);
    ASSERT_TRUE(form->isRefreshTimerActive());

    Seen seen;
    watchForFilesList(seen);
    // Return on the documents grid opens the selected document's list.
    QTest::keyClick(child<QTableView>("documentsView"), Qt::Key_Return);
    ASSERT_TRUE(seen.shown);
    EXPECT_FALSE(seen.timerActive);
    EXPECT_EQ(seen.rqId, rqId);
    EXPECT_FALSE(seen.isArchive);
    EXPECT_EQ(seen.rows, 2);
    EXPECT_TRUE(form->isRefreshTimerActive());
    EXPECT_TRUE(prompts.boxes.isEmpty()) << prompts.boxes.size();
}

TEST_F(MainWindowFiles, StoppedTimerStaysStoppedAndNoDocumentOpensNothing)
{
    ListsTestUser user(QStringLiteral("files_main_stop"), QStringLiteral("pw"));
    const int rqId = user.addDocument(QStringLiteral("GSTOP"));
    login(user);
    child<QTimer>("refreshTimer")->stop();
    Seen seen;
    watchForFilesList(seen);
    // With the timer stopped beforehand, closing the list must not restart it.
    form->showFilesList(rqId, QStringLiteral("GSTOP"), false);
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.rows, 0);
    EXPECT_FALSE(form->isRefreshTimerActive());

    child<QTimer>("refreshTimer")->start();
    Seen none;
    watchForFilesList(none);
    // With rqId 0 no dialog opens, so processEvents is needed to let the queued watcher run and
    // find nothing.
    form->showFilesList(0, QString(), false);
    QCoreApplication::processEvents();
    EXPECT_FALSE(none.shown);
    EXPECT_TRUE(form->isRefreshTimerActive());
}

} // namespace
