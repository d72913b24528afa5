/*
 * Checks the file and message calls against the test server for a new customer. Each test starts
 * with this customer owning one current and one archived document. Files are stored zipped, either
 * by the server's zip helper through `addZipped` or by `zipOf` with libzip, and `getFile` must
 * return the first entry unpacked. The tests cover access by owner and by list, the
 * unauthenticated permission-notice call, the last file of given types, the files list and the
 * delivery queue with acknowledgement. `MessagesTest` derives from `FilesTest`, so the message
 * tests run with the same customer and certificate date.
 */
#include "ZotraTestServer.h"
#include "server/FileCalls.h"
#include "server/MessageCalls.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <zip.h>

namespace {

// An archive with several entries, made with libzip.
QByteArray zipOf(const QList<QPair<const char *, QByteArray>> &entries)
{
    // `err` only collects libzip's error state here; no step inspects it.
    zip_error_t err;
    zip_error_init(&err);
    // An empty in-memory source that `zip_close` writes the finished archive into.
    zip_source_t *src = zip_source_buffer_create(nullptr, 0, 0, &err);
    // `zip_open_from_source` takes over `src` and would free it in `zip_close`. The extra
    // reference keeps the written buffer alive so it can be read back afterwards.
    zip_source_keep(src);
    zip_t *z = zip_open_from_source(src, ZIP_TRUNCATE, &err);
    for (const auto &[name, data] : entries) {
        // The bytes are copied because `data` stays owned by the `QByteArray`, while the source
        // must own a `malloc` block.
        void *copy = std::malloc(size_t(data.size())); // libzip frees it with free()
        std::memcpy(copy, data.constData(), size_t(data.size()));
        // The final 1 hands `copy` to the source, so nothing here frees it.
        zip_source_t *s = zip_source_buffer(z, copy, zip_uint64_t(data.size()), 1);
        // Names are stored as UTF-8 and the entries keep the order of the list, which is what
        // makes "first.xml" the first entry.
        zip_file_add(z, name, s, ZIP_FL_ENC_UTF_8);
    }
    // Closing writes the central directory, and with it the whole archive, into `src`.
    zip_close(z);
    // The kept source is reopened for reading. Its size comes from seeking to the end and telling
    // the position, then the read starts again from offset 0.
    zip_source_open(src);
    zip_source_seek(src, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(src);
    zip_source_seek(src, 0, SEEK_SET);
    QByteArray out(qsizetype(size), '\0');
    zip_source_read(src, out.data(), zip_uint64_t(size));
    zip_source_close(src);
    // Drops the reference taken by `zip_source_keep`, which frees the buffer.
    zip_source_free(src);
    return out;
}

class FilesTest : public ZotraSessionTest
{
protected:
    // Runs for every test in this file and in `MessagesTest`, so each test starts with its own
    // `cs`, `current` and `archived` ids.
    void SetUp() override
    {
        ZotraSessionTest::SetUp();
        cs = ZotraTestServer::createCustomer(admin, QStringLiteral("t_files"), QStringLiteral("secret1"), 2);
        // The current document is created with status 8 and the archived one with status 20. The
        // extra `true` puts the second document in the archive list, as `getFilesList(archived,
        // true)` later shows.
        current = ZotraTestServer::addDocument(admin, cs, QStringLiteral("ЭГТД"), 8);
        archived = ZotraTestServer::addDocument(admin, cs, QStringLiteral("ЭГТД"), 20, true);
        ASSERT_EQ(session.authorize(QStringLiteral("t_files"), QStringLiteral("secret1"), QString()), 1);
    }
    // Stores `content` as the single entry "f.xml" of an archive built by the server's zip helper.
    // The archive is attached to document `rq` with file type `type`, and the new file id is
    // returned.
    int addZipped(int rq, int type, const QByteArray &content)
    {
        return ZotraTestServer::addFile(admin, rq, type, ZotraTestServer::serverZip(admin, QStringLiteral("f.xml"), content));
    }

    // Filled in `SetUp`, so they are zero only before it runs.
    int cs = 0, current = 0, archived = 0;
};

// `getFile` returns the first entry's bytes only for the caller's own file, asked in the list the
// file belongs to. Every other case gives `std::nullopt`: a file asked in the wrong list, data
// that is not a ZIP, an archive with no entries, another customer's file, or id 0.
TEST_F(FilesTest, GetFileGivesFirstEntryOrNothing)
{
    const QByteArray xml = QStringLiteral("<Notice>Разрешение</Notice>").toUtf8();
    const int plain = addZipped(current, 8, xml);
    const int inArchive = addZipped(archived, 20, xml);
    const int twoEntries = ZotraTestServer::addFile(admin, current, 5, zipOf({{"first.xml", "<a/>"}, {"second.xml", "<b/>"}}));
    const int notZip = ZotraTestServer::addFile(admin, current, 5, QByteArray("this is not a zip archive"));
    const int noEntry = ZotraTestServer::addFile(admin, current, 5, zipOf({}));
    // A second customer with its own document and a type 3 file, which `session` must not be able
    // to read.
    const int otherUsers = ZotraTestServer::addFile(
        admin, ZotraTestServer::addDocument(admin, ZotraTestServer::createCustomer(admin, QStringLiteral("t_other"), QStringLiteral("secret1"), 2), QStringLiteral("ЭГТД"), 3),
        3, ZotraTestServer::serverZip(admin, QStringLiteral("o.xml"), "<o/>"));

    struct {
        const char *what;
        int fileId;
        bool fromArchive;
        std::optional<QByteArray> expected;
    } cases[] = {
        {"current file", plain, false, xml},
        {"current file asked in the archive", plain, true, std::nullopt},
        {"archived file", inArchive, true, xml},
        {"archived file asked in the current list", inArchive, false, std::nullopt},
        {"several entries: the first", twoEntries, false, QByteArray("<a/>")},
        {"not a ZIP archive", notZip, false, std::nullopt},
        {"archive without entries", noEntry, false, std::nullopt},
        {"another user's file", otherUsers, false, std::nullopt},
        {"unknown id", 0, false, std::nullopt},
    };
    // A new `FileCalls` is built around the same session for each call, so any state left between
    // calls lives in the session.
    for (const auto &c : cases)
        EXPECT_EQ(FileCalls(session).getFile(c.fileId, c.fromArchive), c.expected) << c.what;

    // The session is still in step after the failures.
    EXPECT_EQ(FileCalls(session).getFile(plain, false), xml);
}

// All three file calls must throw once the server cannot be reached. If they returned
// `std::nullopt`, a lost connection would look like a missing file.
TEST_F(FilesTest, ALostConnectionIsThrownNotTakenForAMissingFile)
{
    const int permission = addZipped(current, 8, "<Permission/>");
    // The open link is dropped first, and the settings then point at loopback port 1, where the
    // next call has to connect.
    session.connection.disconnect();
    session.connection.settings.port = 1;
    session.connection.settings.host = QStringLiteral("127.0.0.1");
    EXPECT_ANY_THROW(FileCalls(session).getFile(permission, false));
    EXPECT_ANY_THROW(FileCalls(session).getFile(permission, true));
    EXPECT_ANY_THROW(FileCalls(session).getFileCSTM(permission));
}

// `getFileCSTM` works on a session that never logged in, but hands out content only for type 8
// files. A type 3 file from the same document gives `std::nullopt`.
TEST_F(FilesTest, FileOfAnyUserOnlyForPermissionNotices)
{
    const int permission = addZipped(current, 8, "<Permission/>");
    const int acceptance = addZipped(current, 3, "<Acceptance/>");
    Session anonymous;
    // Only the connection settings are copied, not the user or the login.
    anonymous.connection.settings = session.connection.settings;
    EXPECT_EQ(FileCalls(anonymous).getFileCSTM(permission), QByteArray("<Permission/>"));
    EXPECT_EQ(FileCalls(anonymous).getFileCSTM(acceptance), std::nullopt);
}

// `getLastFile` takes type codes written between hyphens and returns the content of the newest
// file of any of those types. It also sets `fType` to that file's type. With "-3-27-" the type 27
// file wins because it was added after the type 3 one. With "-8-" the second of the two type 8
// files wins. When nothing matches, `fType` is set to 0 and the result is `std::nullopt`.
TEST_F(FilesTest, LastFileOfTheStatusTypes)
{
    addZipped(current, 3, "<accepted/>");
    addZipped(current, 8, "<permission-old/>");
    addZipped(current, 8, "<permission-new/>");
    addZipped(current, 27, "<review/>");
    struct {
        const char *types;
        int fType;
        std::optional<QByteArray> content;
    } cases[] = {
        {"-8-", 8, QByteArray("<permission-new/>")},
        {"-3-27-", 27, QByteArray("<review/>")},
        {"-3-", 3, QByteArray("<accepted/>")},
        {"-2-", 0, std::nullopt},
        {"", 0, std::nullopt},
        {"8", 0, std::nullopt}, // codes count only between hyphens
    };
    for (const auto &c : cases) {
        // Starting at -1 shows that the call writes `fType` even when no file matches.
        int fType = -1;
        EXPECT_EQ(FileCalls(session).getLastFile(current, QString::fromLatin1(c.types), fType), c.content) << c.types;
        EXPECT_EQ(fType, c.fType) << c.types;
    }
}

// The current list returns the two files of `current` in insertion order, with type and date
// filled in. The same document asked in the archive gives nothing. The archived document lists its
// one file, and the demo user sees none of this customer's files.
TEST_F(FilesTest, FilesListOfOwnDocumentsOnly)
{
    const int a = addZipped(current, 0, "<doc/>");
    const int b = addZipped(current, 8, "<p/>");
    addZipped(archived, 20, "<c/>");
    FileCalls files(session);
    const QList<FileRow> list = files.getFilesList(current, false); // a missing column would throw
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].fileId, a);
    EXPECT_EQ(list[1].fileId, b);
    EXPECT_EQ(list[1].fileType, 8);
    EXPECT_TRUE(list[1].dateOf.isValid());
    EXPECT_EQ(files.getFilesList(current, true).size(), 0);
    EXPECT_EQ(files.getFilesList(archived, true).size(), 1);

    Session demo;
    demo.connection.settings = session.connection.settings;
    ASSERT_EQ(demo.authorize(QStringLiteral("demo"), QStringLiteral("demo"), QString()), 1);
    EXPECT_EQ(FileCalls(demo).getFilesList(current, false).size(), 0);
}

TEST_F(FilesTest, InboxDeliversEachNoticeUntilAcknowledged)
{
    QList<int> notices;
    for (int type : {3, 5, 8})
        notices << addZipped(current, type, "<n/>");
    // A `delivery` row per file puts that notice in the customer's queue.
    for (int f : notices)
        admin.execute(QStringLiteral("insert into delivery (cs_id, f_id) values (:cs, :f)"),
                      {{QStringLiteral("cs"), cs}, {QStringLiteral("f"), f}});
    // The GUID is read straight from the `request` table, so the inbox rows are compared with
    // stored data rather than with another call's result.
    const QString guid = admin.open(QStringLiteral("select rq_fileguid from request where rq_id = :id"),
                                    {{QStringLiteral("id"), current}})
                             .asString(0);

    // The queue comes back in insertion order, each entry carrying its document's file GUID.
    QList<InboxFile> got = FileCalls(session).getUVfiles();
    ASSERT_EQ(got.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(got[i].fileId, notices[i]);
        EXPECT_EQ(got[i].fileGuid, guid);
    }
    // Another user's acknowledgement does not touch this queue.
    ZotraTestServer::createCustomer(admin, QStringLiteral("t_other"), QStringLiteral("secret1"), 2);
    Session other;
    other.connection.settings = session.connection.settings;
    ASSERT_EQ(other.authorize(QStringLiteral("t_other"), QStringLiteral("secret1"), QString()), 1);
    // The other customer acknowledges the last notice, and this customer's queue still holds all
    // three.
    FileCalls(other).setUVfiles(notices.last());
    EXPECT_EQ(FileCalls(session).getUVfiles().size(), 3);

    // Acknowledging the middle notice also removes the first one, leaving only the third.
    // Acknowledging that one empties the queue.
    FileCalls(session).setUVfiles(notices[1]);
    got = FileCalls(session).getUVfiles();
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].fileId, notices[2]);
    FileCalls(session).setUVfiles(notices[2]);
    EXPECT_TRUE(FileCalls(session).getUVfiles().isEmpty());
}

// The seeded demo data has undelivered notices, and the first one must unpack to an XML document.
TEST_F(FilesTest, DemoUserHasUndeliveredNotices)
{
    Session demo;
    demo.connection.settings = session.connection.settings;
    ASSERT_EQ(demo.authorize(QStringLiteral("demo"), QStringLiteral("demo"), QString()), 1);
    const QList<InboxFile> waiting = FileCalls(demo).getUVfiles();
    ASSERT_FALSE(waiting.isEmpty());
    const auto notice = FileCalls(demo).getFile(waiting.first().fileId, false);
    ASSERT_TRUE(notice.has_value());
    EXPECT_TRUE(notice->startsWith("<?xml")) << notice->left(40).toStdString();
}

class MessagesTest : public FilesTest
{
protected:
    // An invalid `end` is written as SQL null, meaning the customer has no certificate date.
    void setCertificateEnd(const QDateTime &end)
    {
        admin.execute(QStringLiteral("update customer set cs_certdateoff = :d where cs_id = :cs"),
                      {{QStringLiteral("d"), end.isValid() ? QVariant(end) : QVariant()}, {QStringLiteral("cs"), cs}});
    }
    // Noon of the current day, passed as "now" to `getMessages`, so the month boundaries in the
    // cases do not move with the clock during a run.
    const QDateTime now = QDateTime(QDate::currentDate(), QTime(12, 0));
};

// The warning is a built message with id 0, put first in the list. An end date less than a
// calendar month ahead gives type 1 with template 3. An end date already past gives type 2 with
// template 4. Exactly a month ahead, a year ahead, or no date gives no warning, and filter 2 never
// warns. The text is the template with `%DATEOFF%` replaced by the end date in `dd.MM.yyyy` form.
TEST_F(MessagesTest, CertificateWarningWithinACalendarMonth)
{
    struct {
        const char *what;
        QDateTime end;
        int filter;
        int warningType; // 0: no warning
        int templateId;
    } cases[] = {
        {"no certificate", QDateTime(), 0, 0, 0},
        {"exactly a month ahead", now.addMonths(1), 0, 0, 0},
        {"a day less than a month", now.addMonths(1).addDays(-1), 0, 1, 3},
        {"ended yesterday", now.addDays(-1), 0, 2, 4},
        {"a year ahead", now.addYears(1), 0, 0, 0},
        {"before sending: never", now.addDays(-1), 2, 0, 0},
    };
    for (const auto &c : cases) {
        setCertificateEnd(c.end);
        const ServerMessageList list = MessageCalls(session).getMessages(c.filter, now);
        // Messages stored on the server have ids above zero, as the next test checks, so id 0
        // marks the built warning.
        const bool warned = !list.isEmpty() && list.first().id == 0;
        ASSERT_EQ(warned, c.warningType != 0) << c.what;
        if (!warned)
            continue;
        EXPECT_EQ(list.first().msgType, c.warningType) << c.what;
        // The warning is dated with the "now" passed in, not with the certificate's end date.
        EXPECT_EQ(list.first().msgDateOf, now);
        const QString date = c.end.toString(QStringLiteral("dd.MM.yyyy"));
        EXPECT_EQ(list.first().msgText,
                  session.templates.getMsgText(c.templateId).replace(QStringLiteral("%DATEOFF%"), date))
            << c.what;
        EXPECT_TRUE(list.first().msgText.contains(date)) << c.what;
    }
}

// Three messages are stored: a filter 0 message active for an hour, a filter 2 message active for
// two hours, and a filter 2 message that starts tomorrow. Filter 0 returns both active ones, and
// filter 2 returns only the filter 2 message. The one not yet in effect never appears.
TEST_F(MessagesTest, ServerMessagesByFilter)
{
    setCertificateEnd(QDateTime());
    admin.execute(QStringLiteral("insert into message (cs_id, msg_filter, msgType, msgText, dateOn) values "
                                 "(:cs, 0, 5, 'Только при входе', now() - interval 1 hour),"
                                 "(:cs2, 2, 6, 'И перед отправкой', now() - interval 2 hour),"
                                 "(:cs3, 2, 6, 'Ещё не действует', now() + interval 1 day)"),
                  {{QStringLiteral("cs"), cs}, {QStringLiteral("cs2"), cs}, {QStringLiteral("cs3"), cs}});
    const ServerMessageList atLogin = MessageCalls(session).getMessages(0, now);
    QStringList texts;
    for (const ServerMessage &m : atLogin)
        texts << m.msgText;
    EXPECT_TRUE(texts.contains(QStringLiteral("Только при входе")));
    EXPECT_TRUE(texts.contains(QStringLiteral("И перед отправкой")));
    EXPECT_FALSE(texts.contains(QStringLiteral("Ещё не действует")));
    EXPECT_FALSE(texts.contains(QStringLiteral("Это сообщение уже не действует.")));
    for (const ServerMessage &m : atLogin) {
        EXPECT_GT(m.id, 0);
        EXPECT_TRUE(m.msgDateOf.isValid());
    }

    // With no certificate date set, no warning is added ahead of the stored message.
    const ServerMessageList beforeSending = MessageCalls(session).getMessages(2, now);
    ASSERT_EQ(beforeSending.size(), 1);
    EXPECT_EQ(beforeSending[0].msgText, QStringLiteral("И перед отправкой"));
    EXPECT_EQ(beforeSending[0].msgType, 6);

    // Another user's messages never come.
    Session demo;
    demo.connection.settings = session.connection.settings;
    ASSERT_EQ(demo.authorize(QStringLiteral("demo"), QStringLiteral("demo"), QString()), 1);
    // Called without a time, so the call uses its own default for "now".
    for (const ServerMessage &m : MessageCalls(demo).getMessages(0))
        EXPECT_NE(m.msgText, QStringLiteral("Только при входе"));
}

// With a wrong password the certificate date cannot be read, so even a certificate that ended
// three days ago gives no warning and the list is empty. With the server unreachable, filter 0
// throws from its certificate check. Filter 2 skips that check and returns an empty list.
TEST_F(MessagesTest, FailingMessageCallGivesWhatWasBuilt)
{
    setCertificateEnd(now.addDays(-3));
    session.user.uPass = QStringLiteral("wrong"); // the certificate is then unknown and the messages empty
    EXPECT_TRUE(MessageCalls(session).getMessages(0, now).isEmpty());
    session.user.uPass = QStringLiteral("secret1");
    session.connection.settings.port = 1;
    session.connection.disconnect();
    EXPECT_ANY_THROW(MessageCalls(session).getMessages(0, now));      // the certificate check reaches the caller
    EXPECT_TRUE(MessageCalls(session).getMessages(2, now).isEmpty()); // the message call itself fails silently
}

} // namespace
