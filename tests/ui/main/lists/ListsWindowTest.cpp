/*
 * Drives a logged-in main window through its current-documents and archive lists against the run's
 * server, covering paging, search, which actions a selected document enables, tray announcements
 * of status changes, refresh errors and how the archive tab affects the refresh cycle. The
 * ListsWindow fixture adds helpers that read the documents panel's model rows, select a row by
 * request id through the table view, type text key by key into a search edit, and filter the log
 * file by a fragment. Some tests log in as the demo user. The others first create their own
 * ListsTestUser, with a login made unique from the test name, and add documents and notices to it
 * before logging in. Several tests break the connection by disconnecting it and pointing it at
 * port 1 on the local host.
 */
#include "gui/main/DocumentListModel.h"
#include "gui/main/DocumentListPanel.h"
#include "ListsTestData.h"
#include "LoggedInMainWindow.h"
#include "gui/login/LoginDialog.h"
#include "gui/main/MainWindow.h"
#include "RecordingPrompts.h"
#include "settings/RememberedPassword.h"
#include "gui/main/TrayNotifier.h"
#include "platform/IniFile.h"
#include "platform/Log.h"
#include "platform/MachineKey.h"
#include "server/Session.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QStringEncoder>

namespace {

// The lists of a main window logged in as a user.
class ListsWindow : public LoggedInMainWindow
{
protected:
    DocumentListPanel *documents() const { return child<DocumentListPanel>("documentsPanel"); }
    DocumentListPanel *archive() const { return child<DocumentListPanel>("archivePanel"); }
    // Reads one cell of the current documents list by field name, as the panel's model gives it,
    // so tests compare what the grid would show.
    QString text(int row, const char *field) const { return documents()->model()->fieldText(row, field); }
    const QList<DocumentRow> &rows() const { return documents()->model()->rows(); }
    // Request id of the panel's selected row, or 0 when nothing is selected, so tests can compare
    // it with an id without a null check.
    int selectedRqId() const
    {
        const DocumentRow *row = documents()->selectedRow();
        return row ? row->rqId : 0;
    }

    // Linear search of the loaded rows for a request id. Returns -1 when the document is not on
    // the current page, for example after a search has filtered it out.
    int rowOf(int rqId) const
    {
        for (int r = 0; r < rows().size(); ++r)
            if (rows()[r].rqId == rqId)
                return r;
        return -1;
    }

    // ASSERT_GE in a void helper returns only from this helper when it fails. The calling test
    // keeps running with the selection unchanged.
    void select(int rqId)
    {
        const int row = rowOf(rqId);
        ASSERT_GE(row, 0);
        // Selects through the view's selection, the way a user click would, rather than through
        // the model.
        child<QTableView>("documentsView")->selectRow(row);
    }

    // Every line of the log file that contains the fragment, or an empty list when the file cannot
    // be opened. Tests compare these counts before and after an action.
    QStringList log(const QString &fragment) const
    {
        QFile f(Log::path());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n')).filter(fragment);
    }

    // Clears the edit, then sends each character as its own key event with Key_unknown and the
    // character as the event text, and finishes with Return. The tests expect the search to have
    // taken effect once this returns.
    void typeInto(QLineEdit *edit, const QString &text)
    {
        edit->clear();
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    // The prefix plus at most the first 30 characters of the running test's name. Each test gets
    // its own account, and a rerun of the same test uses the same login again.
    static QString uniqueLogin(const char *prefix)
    {
        return QString::fromUtf8(prefix)
               + QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()).left(30);
    }
};

TEST_F(ListsWindow, DemoListShowsStatusNamesPagesAndSearches)
{
    login(QStringLiteral("demo"), QStringLiteral("demo"));
    // The demo user's first page holds 50 rows.
    ASSERT_EQ(documents()->model()->rowCount(), 50);
    EXPECT_TRUE(child<QPushButton>("filesButton")->isEnabled());
    EXPECT_TRUE(child<QLineEdit>("searchEdit")->isVisibleTo(form.get()));
    for (int r = 0; r < 50; ++r) {
        // Each status cell must show the name that the session's status types give for that row's
        // status id.
        const QString name =
            form->session().statusTypes.findStatusNameById(rows()[r].status);
        // An empty name could match an empty cell, so it must be non-empty before the comparison
        // means anything.
        ASSERT_FALSE(name.isEmpty());
        EXPECT_EQ(text(r, "rq_status"), name);
    }
    EXPECT_EQ(child<QLabel>("pageLabel")->text(), QStringLiteral("Показаны: с 1 по 50"));
    EXPECT_FALSE(child<QPushButton>("prevPageButton")->isEnabled());
    EXPECT_EQ(child<QPushButton>("firstPageButton")->text(), QStringLiteral("В начало"));

    // Remark of the first row. It tells the pages apart and shows that the first-page button
    // brings back the same page.
    const QString firstOfPageOne = text(0, "rq_remark");
    QTest::mouseClick(child<QPushButton>("nextPageButton"), Qt::LeftButton);
    // skip is the offset of the first shown row: page two starts at 50. The neighbouring buttons
    // are labelled with the ranges they lead to.
    EXPECT_EQ(documents()->skip(), 50);
    EXPECT_EQ(child<QLabel>("pageLabel")->text(), QStringLiteral("Показаны: с 51 по 100"));
    EXPECT_EQ(child<QPushButton>("prevPageButton")->text(), QStringLiteral("1 .. 50"));
    EXPECT_EQ(child<QPushButton>("nextPageButton")->text(), QStringLiteral("101 .. 150"));
    EXPECT_TRUE(child<QPushButton>("prevPageButton")->isEnabled() && child<QPushButton>("firstPageButton")->isEnabled() && child<QPushButton>("nextPageButton")->isEnabled());
    EXPECT_NE(text(0, "rq_remark"), firstOfPageOne);

    // The demo user has 120 current documents: the third page is the last.
    QTest::mouseClick(child<QPushButton>("nextPageButton"), Qt::LeftButton);
    // On the last page the label gives the count of rows shown instead of a range: 120 - 100 = 20.
    EXPECT_EQ(child<QLabel>("pageLabel")->text(), QStringLiteral("Показаны: все документы (20)"));
    EXPECT_FALSE(child<QPushButton>("nextPageButton")->isEnabled());
    QTest::mouseClick(child<QPushButton>("prevPageButton"), Qt::LeftButton);
    // Back one page from the third gives offset 50. The first-page button then returns to offset
    // 0.
    EXPECT_EQ(documents()->skip(), 50);
    QTest::mouseClick(child<QPushButton>("firstPageButton"), Qt::LeftButton);
    EXPECT_EQ(documents()->skip(), 0);
    EXPECT_EQ(text(0, "rq_remark"), firstOfPageOne);

    // Search by number, typed in lower case; it goes back to the first page.
    QTest::mouseClick(child<QPushButton>("nextPageButton"), Qt::LeftButton);
    typeInto(child<QLineEdit>("searchEdit"), QStringLiteral("исх-0007"));
    EXPECT_EQ(documents()->skip(), 0);
    ASSERT_EQ(documents()->model()->rowCount(), 1);
    // The lower-case pattern matches the upper-case number, and exactly one row is found.
    EXPECT_EQ(text(0, "rq_remark"), QStringLiteral("ИСХ-0007"));
    EXPECT_EQ(child<QLabel>("pageLabel")->text(), QStringLiteral("Показаны: все документы (1)"));
    // An empty pattern lists the full first page of 50 again.
    typeInto(child<QLineEdit>("searchEdit"), QString());
    EXPECT_EQ(documents()->model()->rowCount(), 50);
}

TEST_F(ListsWindow, SearchPatternReachesTheServerInUpperCase)
{
    login(QStringLiteral("demo"), QStringLiteral("demo"));
    ZotraConnection admin;
    ZotraTestServer::connectAdmin(admin);
    // Sends the server's general query log to a table so the procedure calls made by the client
    // can be read back.
    admin.execute(QStringLiteral("set global log_output = 'TABLE'"));
    admin.execute(QStringLiteral("set global general_log = 'ON'"));
    // setText puts the pattern in without a Return key. The list read on refreshData(true) then
    // sends the pattern as it stands in the edit.
    child<QLineEdit>("searchEdit")->setText(QStringLiteral("рз-ё"));
    form->refreshData(true);
    // A second read with the edit cleared, to see what an empty search sends.
    child<QLineEdit>("searchEdit")->clear();
    form->refreshData(true);
    admin.execute(QStringLiteral("set global general_log = 'OFF'"));
    // Only the calls of the list procedure are kept, and each is converted using cp1251 so it
    // comes back as text.
    const ResultSet calls = admin.open(QStringLiteral(
        "select convert(argument using cp1251) from mysql.general_log where argument like '%en3_getrqlist%'"));
    QStringList texts;
    for (int r = 0; r < calls.rowCount(); ++r)
        texts << calls.value(r, 0).toString();
    // Empties the log table so later runs read only their own calls.
    admin.execute(QStringLiteral("truncate table mysql.general_log"));
    const QString all = texts.join(QLatin1Char('\n'));
    // The server logs the cp1251 bytes of the pattern, those above ASCII as \\xNN.
    QString logged;
    // Builds the escaped form. Each byte of the windows-1251 encoding below 0x80 stays as its
    // character, and every other byte becomes \x followed by upper-case hex.
    for (const char byte : QByteArray(QStringEncoder("windows-1251").encode(QStringLiteral("%РЗ-Ё%"))))
        logged += uchar(byte) < 0x80 ? QString(QLatin1Char(byte))
                                     : QStringLiteral("\\x") + QString::number(uchar(byte), 16).toUpper();
    // Either the plain or the escaped form is accepted. In both, the typed lower-case pattern must
    // arrive upper-cased and wrapped in % on both sides.
    EXPECT_TRUE(all.contains(QStringLiteral("'%РЗ-Ё%'")) || all.contains("'" + logged + "'")) << all.toStdString();
    // The cleared edit is sent as a pattern of just the two percent signs.
    EXPECT_TRUE(all.contains(QStringLiteral("'%%'"))) << all.toStdString();
}

TEST_F(ListsWindow, ActionsFollowTheSelectedDocument)
{
    ListsTestUser user(uniqueLogin("lists_act_"), QStringLiteral("pw"));
    // Each addDocument call returns the new document's request id. The tests use these ids to
    // select documents and find their rows.
    const int epi = user.addDocument({"E1", "ЭПИ", "ЭПИ", 5, "", "", "", 10});
    const int registered = user.addDocument({"D1", "ЭГТД", "ЭГТД", 3, "06611/010101/0000001", "", "", 20});
    const int edt = user.addDocument({"T1", "ЭДТТ", "ЭДТ", 8, "", "РЗ-000000000015", "", 30});
    const int request = user.addDocument({"D2", "ЭГТД", "ЭГТД", 6, "", "", "", 40});
    login(user.login, user.pass);
    ASSERT_EQ(documents()->model()->rowCount(), 4);

    // A document of kind ЭПИ enables only the route change among these three actions.
    select(epi);
    EXPECT_TRUE(child<QAction>("changeEpiRouteAction")->isEnabled());
    EXPECT_FALSE(child<QAction>("revokeAction")->isEnabled());
    EXPECT_FALSE(child<QAction>("copyRegNumberAction")->isEnabled());

    // A document with a registration number can be revoked, and its number can be copied.
    select(registered);
    EXPECT_TRUE(child<QAction>("revokeAction")->isEnabled());
    EXPECT_TRUE(child<QAction>("copyRegNumberAction")->isEnabled());
    // No barcode is printed from the list: the entry stays disabled and out of the menu.
    EXPECT_FALSE(child<QAction>("printBarcodeAction")->isEnabled());
    EXPECT_FALSE(child<QAction>("changeEpiRouteAction")->isEnabled());

    select(edt);
    // The ЭДТ row shows no office code. The registered row shows 06611, which matches the first
    // part of its registration number.
    EXPECT_EQ(text(rowOf(edt), "rq_ptoid"), QString());
    EXPECT_EQ(text(rowOf(registered), "rq_ptoid"), QStringLiteral("06611"));
    // The ЭДТ document carries an "РЗ-" value, and both copy actions are enabled for it.
    EXPECT_TRUE(child<QAction>("copyAppNumberAction")->isEnabled());
    EXPECT_TRUE(child<QAction>("copyBoxDAction")->isEnabled());
    EXPECT_FALSE(child<QAction>("revokeAction")->isEnabled());

    select(request);
    // No server procedure takes an answer to a requirement: the action stays unreachable.
    EXPECT_FALSE(child<QAction>("answerRequestAction")->isEnabled());
    EXPECT_FALSE(child<QAction>("copyBoxDAction")->isEnabled());

    // The selection survives a refresh of the list.
    form->refreshData(true);
    // After the refresh, both the panel's selected row and the view's current row point at the
    // same document, found again by id.
    EXPECT_EQ(selectedRqId(), request);
    EXPECT_EQ(child<QTableView>("documentsView")->currentIndex().row(), rowOf(request));
    // Enter on the grid is taken by the grid: the selected document has no notice of its
    // status's kinds, so its files list opens (modal), which the test closes again.
    QString opened;
    // Queued with a zero timeout so it runs inside the event loop of the modal that the Return key
    // opens. It records the modal's title and closes it so keyClick can return.
    QTimer::singleShot(0, [&opened] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            opened = w->windowTitle();
            w->close();
        }
    });
    QTest::keyClick(child<QTableView>("documentsView"), Qt::Key_Return);
    EXPECT_EQ(opened, QStringLiteral("Cписок документов"));
    // No message box came up along the way.
    EXPECT_TRUE(prompts.boxes.isEmpty()) << prompts.texts().join('|').toStdString();
}

TEST_F(ListsWindow, ChangesAreAnnouncedOnceAndNoticesLandInTheInbox)
{
    ListsTestUser user(uniqueLogin("lists_chg_"), QStringLiteral("pw"));
    const int first = user.addDocument({"G1", "ЭГТД", "ЭГТД", 1, "", "", "ИСХ-1", 100});
    const int second = user.addDocument({"G2", "ЭДТТ", "ЭДТ", 1, "", "", "ИСХ-2", 200});
    // The notice id returned here is part of the expected name of the downloaded file.
    const int notice = user.addNotice(first, "<n/>");
    // The inbox folder is created under the fixture's temporary directory before login passes it
    // as the UVDInbox setting.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("in")));
    login(user.login, user.pass, {{"UVDInbox", dir.filePath(QStringLiteral("in"))}});
    TrayNotifier *tray = form->trayNotifier();
    ASSERT_TRUE(tray);
    // The first refresh of the run reads the list and downloads, but announces nothing.
    EXPECT_EQ(tray->tag(), 0);
    // A notice lands in the inbox as the document's first field, a dash and the notice id, for
    // example G1-<notice>.xml.
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("in/G1-%1.xml").arg(notice))));
    // Baseline count of list reads, so later reads are counted from here.
    const int reads = log(QStringLiteral("Refresh documents")).size();

    // Nothing changed: no list read, no balloon.
    form->refreshData(false);
    EXPECT_EQ(log(QStringLiteral("Refresh documents")).size(), reads);

    // Five seconds past the latest update time the cycle has seen, so the change counts as newer.
    const QDateTime later = form->refreshCycle().lastMaxUpdated().addSecs(5);
    user.changeStatus(second, 8, later);
    form->refreshData(false);
    // The tray's tag is the request id of the document it last announced.
    EXPECT_EQ(tray->tag(), second);
    EXPECT_EQ(tray->lastBalloonText(), QStringLiteral("Документу ЭДТТ (исх. №ИСХ-2)\r\nприсвоен новый статус:\r\n")
                                           + form->session().statusTypes.findStatusNameById(8));
    EXPECT_EQ(text(rowOf(second), "rq_status"), form->session().statusTypes.findStatusNameById(8));

    // The same time again is no change; a change to status 1 reads the list without a balloon.
    form->refreshData(false);
    // Only the earlier change has been read so far: reads + 1.
    EXPECT_EQ(log(QStringLiteral("Refresh documents")).size(), reads + 1);
    user.changeStatus(first, 1, later.addSecs(5));
    form->refreshData(false);
    // The change to status 1 causes another list read. The tag stays on the second document
    // because no balloon was shown.
    EXPECT_EQ(log(QStringLiteral("Refresh documents")).size(), reads + 2);
    EXPECT_EQ(tray->tag(), second);

    // A click on the balloon selects its document; an unknown one leaves the selection.
    select(first);
    // Emitting the signal directly stands in for a click on the balloon.
    emit tray->balloonClicked(second);
    EXPECT_EQ(selectedRqId(), second);
    // An id that matches no row leaves the current selection as it is.
    emit tray->balloonClicked(987654);
    EXPECT_EQ(selectedRqId(), second);
}

TEST_F(ListsWindow, RefreshErrorIsLoggedAndTheNextOneScheduled)
{
    login(QStringLiteral("demo"), QStringLiteral("demo"));
    ZotraConnection &mc = form->session().connection;
    // The real port is kept so the connection can be restored at the end.
    const int port = mc.settings.port;
    mc.disconnect();
    mc.settings.port = 1;
    mc.settings.host = QStringLiteral("127.0.0.1");
    // Puts the next refresh in the past so refreshData(false) treats it as due.
    form->refreshCycle().setNextRefreshTime(QDateTime::currentDateTime().addSecs(-1));
    form->refreshData(false);
    EXPECT_EQ(log(QStringLiteral("ERROR: Ping: ")).size(), 1);
    // The failed refresh writes exactly two error lines, one of them from the ping, and shows no
    // message box.
    EXPECT_EQ(log(QStringLiteral("ERROR: ")).size(), 2);
    // After the failure, the next refresh is scheduled more than 170 seconds ahead.
    EXPECT_GT(form->refreshCycle().nextRefreshTime(), QDateTime::currentDateTime().addSecs(170));
    EXPECT_TRUE(prompts.boxes.isEmpty());

    mc.settings.port = port;
    // With the port restored, a refresh reads the 50 rows again and adds no new error line.
    form->refreshData(true);
    EXPECT_EQ(log(QStringLiteral("ERROR: ")).size(), 2);
    EXPECT_EQ(documents()->model()->rowCount(), 50);
}

TEST_F(ListsWindow, APageThatCannotBeReadLeavesNoFilesToList)
{
    login(QStringLiteral("demo"), QStringLiteral("demo"));
    // The archive tab must be current for its search edit and files button to be in play.
    child<QTabWidget>("tabs")->setCurrentWidget(archive());
    ASSERT_GT(archive()->model()->rowCount(), 0);
    ASSERT_TRUE(child<QPushButton>("archiveFilesButton")->isEnabled());
    ZotraConnection &mc = form->session().connection;
    mc.disconnect();
    mc.settings.port = 1;
    mc.settings.host = QStringLiteral("127.0.0.1");
    // The page read fails on the broken connection. Exactly one box reports it, the archive list
    // is emptied, and its files button is disabled.
    typeInto(child<QLineEdit>("archiveSearchEdit"), QStringLiteral("исх-0121"));
    ASSERT_EQ(prompts.boxes.size(), 1) << "the error of the page read";
    EXPECT_EQ(archive()->model()->rowCount(), 0);
    EXPECT_FALSE(child<QPushButton>("archiveFilesButton")->isEnabled());
}

TEST_F(ListsWindow, ArchiveTabPausesTheCycleAndTheTickRefreshesWhenDue)
{
    login(QStringLiteral("demo"), QStringLiteral("demo"));
    EXPECT_TRUE(form->isRefreshTimerActive());
    child<QTabWidget>("tabs")->setCurrentWidget(archive());
    // Showing the archive stops the refresh timer.
    EXPECT_FALSE(form->isRefreshTimerActive());
    EXPECT_EQ(archive()->model()->rowCount(), 40);
    // All 40 archived documents fit on one page, so the label gives their count instead of a
    // range.
    EXPECT_EQ(child<QLabel>("archivePageLabel")->text(), QStringLiteral("Показаны: все документы (40)"));
    EXPECT_TRUE(child<QPushButton>("archiveFilesButton")->isEnabled());
    typeInto(child<QLineEdit>("archiveSearchEdit"), QStringLiteral("исх-0121"));
    EXPECT_EQ(archive()->model()->rowCount(), 1);
    // The pop-up menu belongs to the current list only.
    EXPECT_EQ(child<QTableView>("documentsView")->contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_NE(child<QTableView>("archiveDocumentsView")->contextMenuPolicy(), Qt::CustomContextMenu);

    // Overdue while the archive is shown: nothing runs until the documents tab is back.
    form->refreshCycle().setNextRefreshTime(QDateTime::currentDateTime().addSecs(-1));
    // Waiting a second while the archive is shown leaves the overdue time in the past, which shows
    // that no refresh ran.
    QTest::qWait(1000);
    EXPECT_LT(form->refreshCycle().nextRefreshTime(), QDateTime::currentDateTime());
    // Back on the documents tab the timer starts again. Its next tick refreshes and moves the next
    // refresh time into the future.
    child<QTabWidget>("tabs")->setCurrentWidget(documents());
    EXPECT_TRUE(form->isRefreshTimerActive());
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->refreshCycle().nextRefreshTime() > QDateTime::currentDateTime(); }, 3000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return child<QLabel>("updatePane")->text().startsWith("Обновление данных: 17"); }, 3000));
    EXPECT_FALSE(child<QLabel>("doUpdatePane")->isVisibleTo(form.get()));
}

} // namespace
