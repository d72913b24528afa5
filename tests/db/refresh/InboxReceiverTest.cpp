#include "refresh/InboxReceiver.h"
#include "ListsTestData.h"
#include "platform/Log.h"
#include "server/FileCalls.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// A user of its own with notices waiting for the inbox, and an inbox folder.
class InboxReceiverTest : public ::testing::Test
{
protected:
    // Points the log at the temporary folder, so logLines sees only what this test wrote.
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("inbox")));
        inbox = root.filePath(QStringLiteral("inbox"));
        session.connection.settings = ZotraTestServer::clientSettings();
        session.user.uName = user.login;
        session.user.uPass = user.pass;
        Log::setPath(root.filePath(QStringLiteral("vorlent.log")));
        Log::setEnabled(true);
    }

    // Turns logging off before root and its log file are removed with the fixture.
    void TearDown() override { Log::setEnabled(false); }

    int addDocument(const QString &guid) { return user.addDocument(guid); }
    int addNotice(int rqId, const QByteArray &content, bool raw = false) { return user.addNotice(rqId, content, raw); }

    // Returns "<missing>" when the file cannot be read, so a missing file never compares equal to
    // an empty notice.
    QByteArray inboxFile(const QString &name) const
    {
        QFile f(inbox + QLatin1Char('/') + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // Returns every line of the whole log that contains text; an unreadable log gives an empty
    // list.
    QStringList logLines(const QString &text) const
    {
        QFile f(Log::path());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n')).filter(text);
    }

    // The user's login includes the current test's name, cut to 40 characters, so each test has
    // its own notices. current_test_info is already set when the fixture is constructed.
    ListsTestUser user {QStringLiteral("lists_inbox_")
                            + QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()).left(40),
                        QStringLiteral("secret")};
    Session session;
    QTemporaryDir root;
    QString inbox;
};

TEST_F(InboxReceiverTest, WritesEachNoticeUnderItsDocumentAndNumberAndAcknowledges)
{
    const int a = addDocument(QStringLiteral("GUID-A"));
    const int b = addDocument(QStringLiteral("GUID-B"));
    const int f1 = addNotice(a, "<n>первое</n>");
    const int f2 = addNotice(b, "<n>второе</n>");
    const int f3 = addNotice(a, "<n>третье</n>");

    // The folder is given without a trailing separator; the files still land inside it.
    EXPECT_EQ(InboxReceiver(session).receive(inbox), 3);
    EXPECT_EQ(inboxFile(QStringLiteral("GUID-A-%1.xml").arg(f1)), QByteArray("<n>первое</n>"));
    EXPECT_EQ(inboxFile(QStringLiteral("GUID-B-%1.xml").arg(f2)), QByteArray("<n>второе</n>"));
    EXPECT_EQ(inboxFile(QStringLiteral("GUID-A-%1.xml").arg(f3)), QByteArray("<n>третье</n>"));
    // Hidden is included so that a temporary or dot file left by a write would also be counted.
    EXPECT_EQ(QDir(inbox).entryList(QDir::Files | QDir::Hidden).size(), 3);
    EXPECT_TRUE(FileCalls(session).getUVfiles().isEmpty());
    // One fetch line per notice, but a single acknowledgement for the one answer that held all
    // three.
    EXPECT_EQ(logLines(QStringLiteral("Получение файла ")).size(), 3);
    EXPECT_EQ(logLines(QStringLiteral("Обновление списка полученных файлов")).size(), 1);
    // Nothing is left to fetch: a second download asks once and writes nothing.
    EXPECT_EQ(InboxReceiver(session).receive(inbox + QLatin1Char('/')), 0);
}

TEST_F(InboxReceiverTest, ReplacesAFileOfTheSameNameWhole)
{
    const int a = addDocument(QStringLiteral("GUID-R"));
    const int f = addNotice(a, "<n>новое</n>");
    const QString name = QStringLiteral("GUID-R-%1.xml").arg(f);
    QFile old(inbox + QLatin1Char('/') + name);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(4096, 'x'));
    old.close();

    EXPECT_EQ(InboxReceiver(session).receive(inbox), 1);
    EXPECT_EQ(inboxFile(name), QByteArray("<n>новое</n>"));
    EXPECT_EQ(QDir(inbox).entryList(QDir::Files | QDir::Hidden), QStringList {name});
}

TEST_F(InboxReceiverTest, ReadsAnswerAfterAnswerUntilNoneIsLeft)
{
    const int a = addDocument(QStringLiteral("GUID-M"));
    // Inserts 120 notices straight into rq_file and delivery instead of using addNotice, 120 rows
    // in one statement.
    user.admin.execute(QStringLiteral(
                           "insert into rq_file (rq_id, f_type, f_dateof, f_blob) "
                           "select :rq, 5, now(), zotra_zip('n.xml', concat('<n>', seq, '</n>')) from seq_1_to_120"),
                       {{QStringLiteral("rq"), a}});
    user.admin.execute(QStringLiteral("insert into delivery (cs_id, f_id) select :cs, f_id from rq_file where rq_id = :rq"),
                       {{QStringLiteral("cs"), user.csId}, {QStringLiteral("rq"), a}});

    // 120 notices at 50 per answer are 50 + 50 + 20, so at least three acknowledgements are
    // expected below.
    EXPECT_EQ(InboxReceiver(session).receive(inbox), 120);
    EXPECT_EQ(QDir(inbox).entryList(QDir::Files).size(), 120);
    // The server answers with at most 50 files at a time.
    EXPECT_GE(logLines(QStringLiteral("Обновление списка полученных файлов")).size(), 3);
    EXPECT_TRUE(FileCalls(session).getUVfiles().isEmpty());
}

TEST_F(InboxReceiverTest, HostileIdentifierIsSkippedAndTheAnswerStillAcknowledged)
{
    // "../escaped" and ".." would leave the inbox if used as a path; both must be refused, which
    // accounts for the two log lines below.
    const int evil = addDocument(QStringLiteral("../escaped"));
    const int dots = addDocument(QStringLiteral(".."));
    const int good = addDocument(QStringLiteral("GUID-G"));
    const int broken = addDocument(QStringLiteral("GUID-Z"));
    addNotice(evil, "<evil/>");
    addNotice(dots, "<evil/>");
    // raw = true stores the bytes unpacked, so this notice cannot be read as a zip archive and its
    // file must not appear.
    const int fb = addNotice(broken, "not a zip archive", true);
    const int fg = addNotice(good, "<good/>");

    EXPECT_EQ(InboxReceiver(session).receive(inbox), 1);
    EXPECT_EQ(QDir(inbox).entryList(QDir::Files | QDir::Hidden),
              QStringList {QStringLiteral("GUID-G-%1.xml").arg(fg)});
    // Looks in the inbox's parent, where "../escaped" would have led.
    EXPECT_TRUE(QDir(root.path()).entryList({QStringLiteral("escaped*")}).isEmpty());
    EXPECT_FALSE(QFile::exists(inbox + QStringLiteral("/GUID-Z-%1.xml").arg(fb)));
    EXPECT_EQ(logLines(QStringLiteral("is not a plain file name")).size(), 2);
    // All four notices are acknowledged, including the three that were skipped.
    EXPECT_TRUE(FileCalls(session).getUVfiles().isEmpty());
}

// A notice that cannot be written ends the round: what came before it is acknowledged, it and
// what follows stay on the server and arrive at the next download.
TEST_F(InboxReceiverTest, NoticeThatCannotBeWrittenIsNotAcknowledged)
{
    const int a = addDocument(QStringLiteral("GUID-W"));
    const int f1 = addNotice(a, "<n>1</n>");
    const int f2 = addNotice(a, "<n>2</n>");
    const int f3 = addNotice(a, "<n>3</n>");
    // A folder where the file should go: the rename that completes the write fails.
    const QString blocked = QStringLiteral("GUID-W-%1.xml").arg(f2);
    ASSERT_TRUE(QDir(inbox).mkdir(blocked));

    // Only f1 is written; f2 fails and f3, which comes after it, is left too.
    EXPECT_EQ(InboxReceiver(session).receive(inbox), 1);
    EXPECT_EQ(inboxFile(QStringLiteral("GUID-W-%1.xml").arg(f1)), QByteArray("<n>1</n>"));
    QList<int> waiting;
    for (const InboxFile &f : FileCalls(session).getUVfiles())
        waiting << f.fileId;
    EXPECT_EQ(waiting, (QList<int> {f2, f3}));

    ASSERT_TRUE(QDir(inbox).rmdir(blocked));
    // With the folder gone, the two waiting notices arrive in the next round.
    EXPECT_EQ(InboxReceiver(session).receive(inbox), 2);
    EXPECT_EQ(inboxFile(blocked), QByteArray("<n>2</n>"));
    EXPECT_EQ(inboxFile(QStringLiteral("GUID-W-%1.xml").arg(f3)), QByteArray("<n>3</n>"));
    EXPECT_TRUE(FileCalls(session).getUVfiles().isEmpty());
}

// The server lists notices of documents that went to the archive; it gives them too.
TEST_F(InboxReceiverTest, NoticeOfAnArchivedDocumentArrives)
{
    const int a = addDocument(QStringLiteral("GUID-ARCH"));
    const int f = addNotice(a, "<n>архив</n>");
    // Archived after the notice is queued, so the notice is still delivered.
    user.admin.execute(QStringLiteral("update request set rq_archived = 1 where rq_id = :rq"), {{QStringLiteral("rq"), a}});

    EXPECT_EQ(InboxReceiver(session).receive(inbox), 1);
    EXPECT_EQ(inboxFile(QStringLiteral("GUID-ARCH-%1.xml").arg(f)), QByteArray("<n>архив</n>"));
    EXPECT_TRUE(FileCalls(session).getUVfiles().isEmpty());
    // Once delivered, the archived document's files are the archive's again.
    EXPECT_FALSE(FileCalls(session).getFile(f, false));
    EXPECT_TRUE(FileCalls(session).getFile(f, true));
}

} // namespace
