#include "ZotraTestServer.h"
#include "server/FileCalls.h"

#include <gtest/gtest.h>

namespace {

class DocumentListTest : public ZotraSessionTest
{
protected:
    void SetUp() override
    {
        ZotraSessionTest::SetUp();
        ASSERT_EQ(session.authorize(QStringLiteral("demo"), QStringLiteral("demo"), QString()), 1);
    }
    QStringList column(const ResultSet &rs, const char *name)
    {
        QStringList values;
        for (int i = 0; i < rs.rowCount(); ++i)
            values << rs.value(i, QString::fromLatin1(name)).toString();
        return values;
    }
};

TEST_F(DocumentListTest, PagesOfFiftyNewestFirst)
{
    struct {
        int skip, rows;
    } pages[] = {{0, 50}, {50, 50}, {100, 20}, {120, 0}, {-5, 50}};
    for (const auto &p : pages) {
        EXPECT_EQ(session.refreshDocumentList(QString(), p.skip), p.rows) << p.skip;
        EXPECT_EQ(session.documentList.rowCount(), p.rows);
    }
    session.refreshDocumentList(QString(), 0);
    const ResultSet &rs = session.documentList;
    for (int i = 1; i < rs.rowCount(); ++i)
        EXPECT_GE(rs.value(i - 1, QStringLiteral("rq_update")).toDateTime(), rs.value(i, QStringLiteral("rq_update")).toDateTime());
    for (const char *c : {"rq_id", "rq_dateof", "rq_ptoid", "rq_fileguid", "rq_remark", "rq_regno", "rq_appno", "rq_status",
                          "dcl_type_new", "rq_update", "rq_g05", "rq_datereg", "rq_dateapp", "rq_lnp", "rq_type"})
        EXPECT_GE(rs.columnIndex(QString::fromLatin1(c)), 0) << c;
    // Only the demo user's documents: the other user's newer ones never show.
    EXPECT_TRUE(column(rs, "rq_remark").filter(QStringLiteral("КИОСК")).isEmpty());

    EXPECT_EQ(session.refreshArchiveList(QString(), 0), 40);
    EXPECT_GE(session.archiveList.columnIndex(QStringLiteral("rq_fileguid")), 0);
    EXPECT_EQ(session.refreshArchiveList(QString(), 40), 0);
}

TEST_F(DocumentListTest, SearchMatchesNumbersInUpperCase)
{
    struct {
        const char *search;
        int rows;
    } cases[] = {
        {"исх-0007", 1},  // lower-case Cyrillic reaches the server in upper case
        {"ИСХ-00", 50},   // many: one page
        {"рз-", -1},      // permission numbers
        {"/", -1},        // registration numbers
        {"нет такого", 0},
        {"' or 1=1 -- ", 0},
    };
    for (const auto &c : cases) {
        const int n = session.refreshDocumentList(QString::fromUtf8(c.search), 0);
        if (c.rows >= 0)
            EXPECT_EQ(n, c.rows) << c.search;
        else
            EXPECT_GT(n, 0) << c.search;
    }
    session.refreshDocumentList(QStringLiteral("исх-0007"), 0);
    EXPECT_EQ(session.documentList.asString(QStringLiteral("rq_remark")), QStringLiteral("ИСХ-0007"));
    session.refreshDocumentList(QStringLiteral("рз-"), 0);
    for (const QString &appno : column(session.documentList, "rq_appno"))
        EXPECT_TRUE(appno.startsWith(QStringLiteral("РЗ-"))) << appno.toStdString();
}

TEST_F(DocumentListTest, SelectionStaysOnTheSameDocument)
{
    session.refreshDocumentList(QString(), 0);
    session.documentList.setCurrentRow(17);
    const int id = session.documentList.asInt(QStringLiteral("rq_id"));
    session.refreshDocumentList(QString(), 0);
    EXPECT_EQ(session.documentList.currentRow(), 17);
    EXPECT_EQ(session.documentList.asInt(QStringLiteral("rq_id")), id);
    session.refreshDocumentList(QString(), 50); // no longer on the page: the first row
    EXPECT_EQ(session.documentList.currentRow(), 0);
}

TEST_F(DocumentListTest, MaxUpdatedIsTheNewestOwnDocument)
{
    session.refreshDocumentList(QString(), 0);
    const LatestChange m = session.getMaxUpdated();
    EXPECT_EQ(m.id, session.documentList.value(0, QStringLiteral("rq_id")).toInt());
    EXPECT_EQ(m.updated, session.documentList.value(0, QStringLiteral("rq_update")).toDateTime());
    EXPECT_EQ(m.status, session.documentList.value(0, QStringLiteral("rq_status")).toInt());
    EXPECT_EQ(m.execNumber, session.documentList.value(0, QStringLiteral("rq_remark")).toString());
    EXPECT_EQ(m.docType, session.documentList.value(0, QStringLiteral("rq_type")).toString());

    ZotraTestServer::createCustomer(admin, QStringLiteral("t_nodocs"), QStringLiteral("secret1"), 2);
    ASSERT_EQ(session.authorize(QStringLiteral("t_nodocs"), QStringLiteral("secret1"), QString()), 1);
    const LatestChange none = session.getMaxUpdated();
    EXPECT_EQ(none.id, 0);
    EXPECT_FALSE(none.updated.isValid());
    EXPECT_EQ(session.refreshDocumentList(QString(), 0), 0);
    EXPECT_TRUE(session.documentList.eof());
}

TEST_F(DocumentListTest, ChangeOneMillisecondLaterIsSeen)
{
    const int cs = ZotraTestServer::createCustomer(admin, QStringLiteral("t_maxupd"), QStringLiteral("secret1"), 2);
    const int first = ZotraTestServer::addDocument(admin, cs, QStringLiteral("ЭГТД"), 1);
    const int second = ZotraTestServer::addDocument(admin, cs, QStringLiteral("ЭПИ"), 71);
    admin.execute(QStringLiteral("update request set rq_update = '2026-05-01 10:00:00.500' where rq_id = :a;"
                                 "update request set rq_update = '2026-05-01 10:00:00.499' where rq_id = :b"),
                  {{QStringLiteral("a"), first}, {QStringLiteral("b"), second}});
    ASSERT_EQ(session.authorize(QStringLiteral("t_maxupd"), QStringLiteral("secret1"), QString()), 1);
    const LatestChange before = session.getMaxUpdated();
    EXPECT_EQ(before.id, first);
    admin.execute(QStringLiteral("update request set rq_update = '2026-05-01 10:00:00.501' where rq_id = :b"),
                  {{QStringLiteral("b"), second}});
    const LatestChange after = session.getMaxUpdated();
    EXPECT_EQ(after.id, second);
    EXPECT_EQ(after.docType, QStringLiteral("ЭПИ"));
    EXPECT_EQ(after.status, 71);
    EXPECT_EQ(before.updated.msecsTo(after.updated), 1);
}

TEST_F(DocumentListTest, WrongPasswordSeesNothing)
{
    session.user.uPass = QStringLiteral("not-demo");
    EXPECT_EQ(session.refreshDocumentList(QString(), 0), 0);
    EXPECT_EQ(session.refreshArchiveList(QString(), 0), 0);
    EXPECT_EQ(session.getMaxUpdated().id, 0);
    EXPECT_TRUE(FileCalls(session).getUVfiles().isEmpty());
}

} // namespace
