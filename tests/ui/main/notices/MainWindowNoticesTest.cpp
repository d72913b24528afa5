/*
 * Opens notice windows from the main window of a logged-in ListsTestUser and checks what they
 * show, whether the refresh timer runs meanwhile, and which message boxes appear. Notices are read
 * from fixture files and attached to a document together with a status number. watchModal and its
 * Seen record capture the modal widget from inside that modal's own event loop and close it with
 * Escape, so the call that opened it can return. RecordingClipboard takes the clipboard's place so
 * copied texts can be compared.
 */
#include "ListsTestData.h"
#include "LoggedInMainWindow.h"
#include "gui/main/DocumentListPanel.h"
#include "gui/notices/FilesListDialog.h"
#include "gui/notices/NoticeWindow.h"
#include "notices/NoticeReader.h"
#include "platform/Clipboard.h"
#include "server/Session.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

// Reads a notices fixture. A file that cannot be opened is reported as a failure naming it, and
// the test goes on with whatever readAll returns.
QByteArray fixture(const char *name)
{
    QFile f(QStringLiteral(VORLENT_FIXTURES "/notices/") + QString::fromUtf8(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

// Installs itself as the clipboard while it exists and records each setText call. On destruction
// it installs nullptr, so recording lasts only while it is in scope.
class RecordingClipboard : public Clipboard
{
public:
    RecordingClipboard() { Clipboard::install(this); }
    ~RecordingClipboard() override { Clipboard::install(nullptr); }
    void setText(const QString &t) override { texts << t; }
    QStringList texts;
};

// The latest notice of a document, box D and the vehicle search's permission notice, through
// the main window against the run's server.
class MainWindowNotices : public LoggedInMainWindow
{
protected:
    // What the modal window showed when it came up; it is closed right after with Esc.
    struct Seen {
        QString caption;
        // Starts true, so a check for a stopped timer passes only if a modal was actually seen
        // while the timer was stopped.
        bool timerActive = true;
        // Starts false, so a modal that never came up does not count as a notice window.
        bool isNotice = false;
        QString field; // the text of the control watchedField
    };
    // Arms a one-shot check that runs when the next event loop turns, which is the loop of the
    // modal being opened. If no modal is up at that moment it records nothing, and caption stays
    // empty.
    void watchModal(Seen &seen, const QString &watchedField = QString())
    {
        QTimer::singleShot(0, [this, &seen, watchedField] {
            QWidget *w = QApplication::activeModalWidget();
            if (!w)
                return;
            seen.caption = w->windowTitle();
            seen.timerActive = form->isRefreshTimerActive();
            seen.isNotice = dynamic_cast<NoticeWindow *>(w) != nullptr;
            // With the default empty name, findChild matches any line edit. field is only
            // meaningful when a name is given.
            if (auto *box = w->findChild<QLineEdit *>(watchedField))
                seen.field = box->text();
            // Escape closes the modal, so the call that opened it returns to the test.
            QTest::keyClick(w, Qt::Key_Escape);
        });
    }

    void select(int rqId)
    {
        auto *documents = child<DocumentListPanel>("documentsPanel");
        // Selects through the panel and asserts that the selected row is the requested document.
        documents->selectDocument(rqId);
        ASSERT_TRUE(documents->selectedRow());
        ASSERT_EQ(documents->selectedRow()->rqId, rqId);
    }
};

TEST_F(MainWindowNotices, EnterOpensTheLatestNoticeOfTheStatusWithTheTimerStopped)
{
    ListsTestUser user(QStringLiteral("notices_main_enter"), QStringLiteral("pw"));
    const int released = user.addDocument({"GREL", "ЭГТД", "ЭГТД", 8, "06611/050326/0000042", "РЗ-00000042", "", 0});
    // Two notices with different statuses. The one expected to open is the notice that goes with
    // the document's status 8.
    user.addNotice(released, fixture("acceptance.xml"), false, 3);
    user.addNotice(released, fixture("permission-correction.xml"), false, 8);
    login(user.login, user.pass);
    select(released);

    Seen seen;
    watchModal(seen, QStringLiteral("cxPermissionNumber"));
    QTest::keyClick(child<QTableView>("documentsView"), Qt::Key_Return);
    EXPECT_TRUE(seen.isNotice);
    EXPECT_EQ(seen.caption, QStringLiteral("Просмотр сведений о выдаче разрешения / свидетельства"));
    EXPECT_EQ(seen.field, QStringLiteral("РЗ-00000042"));
    // The timer was stopped while the notice window was shown, and it runs again once the window
    // is closed.
    EXPECT_FALSE(seen.timerActive);
    EXPECT_TRUE(form->isRefreshTimerActive());
    EXPECT_TRUE(prompts.boxes.isEmpty()) << prompts.texts().join('|').toStdString();

    // The action does the same.
    Seen again;
    watchModal(again);
    child<QAction>("viewLastNoticeAction")->trigger();
    EXPECT_TRUE(again.isNotice);
}

TEST_F(MainWindowNotices, KindWithoutAWindowOpensNothingAndABrokenNoticeShowsItsError)
{
    ListsTestUser user(QStringLiteral("notices_main_none"), QStringLiteral("pw"));
    const int refused = user.addDocument({"GREF", "ЭГТД", "ЭГТД", 4, "", "", "", 0});
    // A notice with status 4 has no viewer window, so only a message naming its kind should
    // appear.
    user.addNotice(refused, "<x/>", false, 4);
    const int broken = user.addDocument({"GBRK", "ЭГТД", "ЭГТД", 5, "", "", "", 10});
    user.addNotice(broken, "<not well formed", false, 5);
    login(user.login, user.pass);

    select(refused);
    Seen none;
    watchModal(none);
    QTest::keyClick(child<QTableView>("documentsView"), Qt::Key_Return);
    // Lets the queued check run now, even though no modal opened, so it does not fire during a
    // later step.
    QCoreApplication::processEvents();
    EXPECT_TRUE(none.caption.isEmpty()) << none.caption.toStdString();
    EXPECT_TRUE(form->isRefreshTimerActive());
    // No window, no files list, but the user learns why nothing opened.
    const QString kindName = form->session().fileTypes.findStatusNameById(4);
    ASSERT_FALSE(kindName.isEmpty());
    ASSERT_EQ(prompts.texts(), QStringList {NoticeReader::noViewerText(4, kindName)});
    EXPECT_TRUE(prompts.texts().first().contains(kindName));
    // Cleared so the broken notice's box is counted on its own.
    prompts.boxes.clear();

    select(broken);
    Seen brokenSeen;
    watchModal(brokenSeen);
    // Malformed XML opens no window and produces exactly one box with the application's caption.
    QTest::keyClick(child<QTableView>("documentsView"), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(brokenSeen.caption.isEmpty());
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].caption, QStringLiteral("Vorlent"));
    EXPECT_TRUE(form->isRefreshTimerActive());
}

TEST_F(MainWindowNotices, CopyBoxDPutsTheCorrectionLinesOnTheClipboard)
{
    ListsTestUser user(QStringLiteral("notices_main_boxd"), QStringLiteral("pw"));
    const int corrected = user.addDocument({"GKOR", "ЭГТД", "ЭГТД", 8, "", "РЗ-000000000042", "", 0});
    user.addNotice(corrected, fixture("permission-correction.xml"), false, 8);
    const int transit = user.addDocument({"GTD", "ЭДТТ", "ЭДТ", 8, "", "РЗ-000000000043", "", 10});
    user.addNotice(transit, fixture("permission-transit.xml"), false, 8);
    login(user.login, user.pass);
    RecordingClipboard clipboard;

    select(corrected);
    ASSERT_TRUE(child<QAction>("copyBoxDAction")->isEnabled());
    // Copying box D puts the correction's lines on the clipboard, one per line, each ending in a
    // newline.
    child<QAction>("copyBoxDAction")->trigger();
    EXPECT_EQ(clipboard.texts, QStringList {QStringLiteral("Графа 31: уточнено описание товара\nГрафа 33: код товара изменен\n"
                                                           "Графа 47: таможенные платежи пересчитаны\n")});
    EXPECT_TRUE(form->isRefreshTimerActive());

    // Without a correction the copy text is empty, and that is what is copied.
    select(transit);
    child<QAction>("copyBoxDAction")->trigger();
    // The transit notice has no correction, but the copy still happens, with an empty text.
    ASSERT_EQ(clipboard.texts.size(), 2);
    EXPECT_EQ(clipboard.texts[1], QString());
    EXPECT_TRUE(prompts.boxes.isEmpty()) << prompts.texts().join('|').toStdString();
}

TEST_F(MainWindowNotices, VehicleSearchNoticeOpensAsAPermissionAndLeavesTheTimer)
{
    ListsTestUser user(QStringLiteral("notices_main_cstm"), QStringLiteral("pw"));
    const int released = user.addDocument({"GCSTM", "ЭДТТ", "ЭДТ", 8, "", "РЗ-00000007", "", 0});
    const int permission = user.addNotice(released, fixture("permission-transit.xml"), false, 8);
    const int acceptance = user.addNotice(released, fixture("acceptance.xml"), false, 3);
    login(user.login, user.pass);

    Seen seen;
    watchModal(seen, QStringLiteral("cxDeliveryStampNumber"));
    // viewCstmNotice takes a notice id and opens the notice as a permission window without
    // stopping the timer.
    form->viewCstmNotice(permission);
    EXPECT_TRUE(seen.isNotice);
    EXPECT_EQ(seen.field, QStringLiteral("BY000007"));
    EXPECT_TRUE(seen.timerActive);

    EXPECT_TRUE(prompts.boxes.isEmpty()) << prompts.texts().join('|').toStdString();

    // A file the server does not give as a permission: nothing opens, and the user is told.
    Seen none;
    watchModal(none);
    // The acceptance notice and id 0 each give the no-file text, so two identical boxes appear.
    form->viewCstmNotice(acceptance);
    form->viewCstmNotice(0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(none.caption.isEmpty());
    EXPECT_EQ(prompts.texts(), QStringList(2, NoticeReader::noFileText));
    prompts.boxes.clear();

    // A lost connection is no missing file: its error is shown.
    ZotraConnection &mc = form->session().connection;
    mc.disconnect();
    mc.settings.port = 1;
    mc.settings.host = QStringLiteral("127.0.0.1");
    Seen lost;
    watchModal(lost);
    // With the connection broken, the box has the error icon and a text other than the no-file
    // one.
    form->viewCstmNotice(permission);
    QCoreApplication::processEvents();
    EXPECT_TRUE(lost.caption.isEmpty());
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].caption, QStringLiteral("Vorlent"));
    EXPECT_EQ(prompts.boxes[0].icon, UserPrompts::Icon::Error);
    EXPECT_NE(prompts.boxes[0].text, NoticeReader::noFileText);
}

TEST_F(MainWindowNotices, FilesListViewButtonOpensTheFileInItsWindow)
{
    ListsTestUser user(QStringLiteral("notices_main_files"), QStringLiteral("pw"));
    const int doc = user.addDocument({"GFL", "ЭГТД", "ЭГТД", 3, "", "", "", 0});
    user.addNotice(doc, fixture("acceptance.xml"), false, 3);
    login(user.login, user.pass);

    Seen notice;
    // Runs inside the files list's modal loop. It arms watchModal for the notice window that the
    // view button opens, clicks the button, then rejects the list so showFilesList returns.
    QTimer::singleShot(0, [this, &notice] {
        auto *list = dynamic_cast<FilesListDialog *>(QApplication::activeModalWidget());
        if (!list)
            return;
        watchModal(notice, QStringLiteral("cxAcceptanceNumber"));
        QTest::mouseClick(list->findChild<QPushButton *>(QStringLiteral("viewButton")), Qt::LeftButton);
        list->reject();
    });
    form->showFilesList(doc, QStringLiteral("GFL"), false);
    EXPECT_TRUE(notice.isNotice);
    // The notice window must show the acceptance number from the fixture.
    EXPECT_EQ(notice.field, QStringLiteral("06611/П0000042"));
}

} // namespace
