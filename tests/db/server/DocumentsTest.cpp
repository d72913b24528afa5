/*
 * Checks the document list calls against the test server, with the fixture logged in as the demo
 * user before each test. Each test reads pages of current or archived documents through `lists`.
 * Some tests compare those rows with rows the `admin` handle reads straight from the `request`
 * table, so both work on the same database. The tests cover paging by skip count, mapping of
 * columns, upper-casing of the search text, keeping a selection across a refresh, the
 * latest-change probe, and empty results after a bad password.
 */
#include "ZotraTestServer.h"
#include "lists/ListSelection.h"
#include "server/DocumentListCalls.h"
#include "server/FileCalls.h"

#include <gtest/gtest.h>

namespace {

class DocumentListTest : public ZotraSessionTest
{
protected:
    // Authorization must return 1 before any list call, because every test here starts from the
    // demo user's documents. The `ASSERT` stops the test before any reads happen otherwise.
    void SetUp() override
    {
        ZotraSessionTest::SetUp();
        ASSERT_EQ(session.authorize(QStringLiteral("demo"), QStringLiteral("demo"), QString()), 1);
    }
    // Keeps the rows' order, so a filter on the result says which remarks occur and in what order.
    static QStringList remarks(const QList<DocumentRow> &rows)
    {
        QStringList values;
        for (const DocumentRow &row : rows)
            values << row.remark;
        return values;
    }

    // Built on the fixture's `session`, so authorizing `session` again as another user changes
    // whose documents later calls return. The latest-change test relies on this after it logs in a
    // customer with no documents.
    DocumentListCalls lists {session};
};

// A page holds at most fifty rows, and the demo data has 120 current documents. Skip 0 and skip 50
// give full pages, skip 100 gives the last 20 and skip 120 gives none. A negative skip is served
// like the first page.
TEST_F(DocumentListTest, PagesOfFiftyNewestFirst)
{
    struct {
        int skip, rows;
    } pages[] = {{0, 50}, {50, 50}, {100, 20}, {120, 0}, {-5, 50}};
    for (const auto &p : pages)
        EXPECT_EQ(lists.currentPage(QString(), p.skip).size(), p.rows) << p.skip;
    // Newest first: each row's `updated` is no earlier than the next row's.
    const QList<DocumentRow> rows = lists.currentPage(QString(), 0);
    for (int i = 1; i < rows.size(); ++i)
        EXPECT_GE(rows[i - 1].updated, rows[i].updated);
    // Only the demo user's documents: the other user's newer ones never show.
    EXPECT_TRUE(remarks(rows).filter(QStringLiteral("КИОСК")).isEmpty());

    // The 40 archived rows fit on one page, so skip 40 is already past the end. Archived rows
    // still carry a file GUID.
    const QList<DocumentRow> archive = lists.archivePage(QString(), 0);
    EXPECT_EQ(archive.size(), 40);
    EXPECT_FALSE(archive.first().fileGuid.isEmpty());
    EXPECT_EQ(lists.archivePage(QString(), 40).size(), 0);
}

// Each column the row exposes by name must equal, as text, the same column of a raw select for the
// same `rq_id`. Archived rows are checked on the first twelve of those columns only.
TEST_F(DocumentListTest, RowsCarryTheStoredColumns)
{
    const QList<DocumentRow> rows = lists.currentPage(QString(), 0);
    ASSERT_FALSE(rows.isEmpty());
    const DocumentRow &row = rows.first();
    const ResultSet stored = admin.open(QStringLiteral("select * from request where rq_id = :id"),
                                        {{QStringLiteral("id"), row.rqId}});
    ASSERT_EQ(stored.rowCount(), 1);
    for (const char *c : {"rq_id", "rq_dateof", "rq_ptoid", "rq_fileguid", "rq_docguid", "rq_remark", "rq_regno", "rq_appno",
                          "rq_status", "dcl_type_new", "rq_update", "rq_g05", "rq_datereg", "rq_dateapp", "rq_lnp", "rq_type"}) {
        const QString column = QString::fromLatin1(c);
        EXPECT_EQ(row.value(column).toString(), stored.value(0, column).toString()) << c;
    }
    const QList<DocumentRow> archive = lists.archivePage(QString(), 0);
    ASSERT_FALSE(archive.isEmpty());
    const ResultSet archived = admin.open(QStringLiteral("select * from request where rq_id = :id"),
                                          {{QStringLiteral("id"), archive.first().rqId}});
    for (const char *c : {"rq_id", "rq_dateof", "rq_ptoid", "rq_fileguid", "rq_docguid", "rq_remark", "rq_regno", "rq_appno",
                          "rq_status", "dcl_type_new", "rq_update", "rq_g05"}) {
        const QString column = QString::fromLatin1(c);
        EXPECT_EQ(archive.first().value(column).toString(), archived.value(0, column).toString()) << c;
    }
}

// A negative `rows` means "at least one row" where the exact count depends on the seeded data. The
// other entries need an exact count.
TEST_F(DocumentListTest, SearchMatchesNumbersInUpperCase)
{
    struct {
        const char *search;
        int rows;
    } cases[] = {
        {"исх-0007", 1}, // lower-case Cyrillic reaches the server in upper case
        {"ИСХ-00", 50},  // many: one page
        {"рз-", -1},     // permission numbers
        {"/", -1},       // registration numbers
        {"нет такого", 0},
        {"' or 1=1 -- ", 0},
    };
    for (const auto &c : cases) {
        // Only the first page is read, so a search matching more than fifty documents still counts
        // 50.
        const qsizetype n = lists.currentPage(QString::fromUtf8(c.search), 0).size();
        if (c.rows >= 0)
            EXPECT_EQ(n, c.rows) << c.search;
        else
            EXPECT_GT(n, 0) << c.search;
    }
    // Typed in lower case, the match comes back with its remark in stored upper case.
    const QList<DocumentRow> found = lists.currentPage(QStringLiteral("исх-0007"), 0);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first().remark, QStringLiteral("ИСХ-0007"));
    // A search by prefix returns only rows whose application number starts with that prefix in
    // upper case.
    for (const DocumentRow &row : lists.currentPage(QStringLiteral("рз-"), 0))
        EXPECT_TRUE(row.appNo.startsWith(QStringLiteral("РЗ-"))) << row.appNo.toStdString();
}

// `rowAfterRefresh` finds the remembered `rqId` in a freshly read page and returns its index, 17
// here. If the id is not on the page read at skip 50, it falls back to row 0.
TEST_F(DocumentListTest, SelectionStaysOnTheSameDocument)
{
    const QList<DocumentRow> before = lists.currentPage(QString(), 0);
    ASSERT_GT(before.size(), 17);
    const int id = before[17].rqId;
    EXPECT_EQ(ListSelection::rowAfterRefresh(lists.currentPage(QString(), 0), id), 17);
    // No longer on the page: the first row.
    EXPECT_EQ(ListSelection::rowAfterRefresh(lists.currentPage(QString(), 50), id), 0);
}

// `latestChange` must describe the same document as the first row of page 0. Its `execNumber` is
// that row's remark and its `docType` is that row's type.
TEST_F(DocumentListTest, MaxUpdatedIsTheNewestOwnDocument)
{
    const DocumentRow newest = lists.currentPage(QString(), 0).value(0);
    const LatestChange m = lists.latestChange();
    EXPECT_EQ(m.id, newest.rqId);
    EXPECT_EQ(m.updated, newest.updated);
    EXPECT_EQ(m.status, newest.status);
    EXPECT_EQ(m.execNumber, newest.remark);
    EXPECT_EQ(m.docType, newest.type);

    // A customer with no documents gets id 0, an invalid time and an empty page, not an error.
    ZotraTestServer::createCustomer(admin, QStringLiteral("t_nodocs"), QStringLiteral("secret1"), 2);
    ASSERT_EQ(session.authorize(QStringLiteral("t_nodocs"), QStringLiteral("secret1"), QString()), 1);
    const LatestChange none = lists.latestChange();
    EXPECT_EQ(none.id, 0);
    EXPECT_FALSE(none.updated.isValid());
    EXPECT_TRUE(lists.currentPage(QString(), 0).isEmpty());
}

// The two update times differ by one millisecond: the document at .500 is the latest over the one
// at .499. Moving the second document to .501 makes it the latest, one millisecond after the
// first. So `latestChange` keeps millisecond precision both when it compares documents and in the
// time it returns.
TEST_F(DocumentListTest, ChangeOneMillisecondLaterIsSeen)
{
    const int cs = ZotraTestServer::createCustomer(admin, QStringLiteral("t_maxupd"), QStringLiteral("secret1"), 2);
    const int first = ZotraTestServer::addDocument(admin, cs, QStringLiteral("ЭГТД"), 1);
    const int second = ZotraTestServer::addDocument(admin, cs, QStringLiteral("ЭПИ"), 71);
    admin.execute(QStringLiteral("update request set rq_update = '2026-05-01 10:00:00.500' where rq_id = :a;"
                                 "update request set rq_update = '2026-05-01 10:00:00.499' where rq_id = :b"),
                  {{QStringLiteral("a"), first}, {QStringLiteral("b"), second}});
    // Logging in after the timestamps are written means the first probe already sees both
    // documents.
    ASSERT_EQ(session.authorize(QStringLiteral("t_maxupd"), QStringLiteral("secret1"), QString()), 1);
    const LatestChange before = lists.latestChange();
    EXPECT_EQ(before.id, first);
    admin.execute(QStringLiteral("update request set rq_update = '2026-05-01 10:00:00.501' where rq_id = :b"),
                  {{QStringLiteral("b"), second}});
    const LatestChange after = lists.latestChange();
    EXPECT_EQ(after.id, second);
    EXPECT_EQ(after.docType, QStringLiteral("ЭПИ"));
    EXPECT_EQ(after.status, 71);
    EXPECT_EQ(before.updated.msecsTo(after.updated), 1);
}

// Only the stored password is changed after a successful login, and every call then comes back
// empty or zero. So each call uses the password held in `session.user` at the time of the call.
TEST_F(DocumentListTest, WrongPasswordSeesNothing)
{
    session.user.uPass = QStringLiteral("not-demo");
    EXPECT_TRUE(lists.currentPage(QString(), 0).isEmpty());
    EXPECT_TRUE(lists.archivePage(QString(), 0).isEmpty());
    EXPECT_EQ(lists.latestChange().id, 0);
    EXPECT_TRUE(FileCalls(session).getUVfiles().isEmpty());
}

} // namespace
