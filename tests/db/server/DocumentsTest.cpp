#include "ZotraTestServer.h"

#include <gtest/gtest.h>

namespace {

class DocumentListTest : public ZotraSessionTest
{
protected:
    void SetUp() override
    {
        ZotraSessionTest::SetUp();
        ASSERT_EQ(dm.authorize(QStringLiteral("demo"), QStringLiteral("demo"), QString()), 1);
    }
    QStringList column(const TResultSet &rs, const char *name)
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
        EXPECT_EQ(dm.refreshDocumentList(QString(), p.skip), p.rows) << p.skip;
        EXPECT_EQ(dm.qRQlist.rowCount(), p.rows);
    }
    dm.refreshDocumentList(QString(), 0);
    const TResultSet &rs = dm.qRQlist;
    for (int i = 1; i < rs.rowCount(); ++i)
        EXPECT_GE(rs.value(i - 1, QStringLiteral("rq_update")).toDateTime(), rs.value(i, QStringLiteral("rq_update")).toDateTime());
    for (const char *c : {"rq_id", "rq_dateof", "rq_ptoid", "rq_fileguid", "rq_remark", "rq_regno", "rq_appno", "rq_status",
                          "dcl_type_new", "rq_update", "rq_g05", "rq_datereg", "rq_dateapp", "rq_lnp", "rq_type"})
        EXPECT_GE(rs.columnIndex(QString::fromLatin1(c)), 0) << c;
    // Only the demo user's documents: the other user's newer ones never show.
    EXPECT_TRUE(column(rs, "rq_remark").filter(QStringLiteral("КИОСК")).isEmpty());

    EXPECT_EQ(dm.refreshArchiveList(QString(), 0), 40);
    EXPECT_GE(dm.qArchiveList.columnIndex(QStringLiteral("rq_fileguid")), 0);
    EXPECT_EQ(dm.refreshArchiveList(QString(), 40), 0);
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
        const int n = dm.refreshDocumentList(QString::fromUtf8(c.search), 0);
        if (c.rows >= 0)
            EXPECT_EQ(n, c.rows) << c.search;
        else
            EXPECT_GT(n, 0) << c.search;
    }
    dm.refreshDocumentList(QStringLiteral("исх-0007"), 0);
    EXPECT_EQ(dm.qRQlist.asString(QStringLiteral("rq_remark")), QStringLiteral("ИСХ-0007"));
    dm.refreshDocumentList(QStringLiteral("рз-"), 0);
    for (const QString &appno : column(dm.qRQlist, "rq_appno"))
        EXPECT_TRUE(appno.startsWith(QStringLiteral("РЗ-"))) << appno.toStdString();
}

TEST_F(DocumentListTest, SelectionStaysOnTheSameDocument)
{
    dm.refreshDocumentList(QString(), 0);
    dm.qRQlist.setCurrentRow(17);
    const int id = dm.qRQlist.asInt(QStringLiteral("rq_id"));
    dm.refreshDocumentList(QString(), 0);
    EXPECT_EQ(dm.qRQlist.currentRow(), 17);
    EXPECT_EQ(dm.qRQlist.asInt(QStringLiteral("rq_id")), id);
    dm.refreshDocumentList(QString(), 50); // no longer on the page: the first row
    EXPECT_EQ(dm.qRQlist.currentRow(), 0);
}

TEST_F(DocumentListTest, MaxUpdatedIsTheNewestOwnDocument)
{
    dm.refreshDocumentList(QString(), 0);
    const TZotraDocument m = dm.getMaxUpdated();
    EXPECT_EQ(m.id, dm.qRQlist.value(0, QStringLiteral("rq_id")).toInt());
    EXPECT_EQ(m.updated, dm.qRQlist.value(0, QStringLiteral("rq_update")).toDateTime());
    EXPECT_EQ(m.status, dm.qRQlist.value(0, QStringLiteral("rq_status")).toInt());
    EXPECT_EQ(m.execNumber, dm.qRQlist.value(0, QStringLiteral("rq_remark")).toString());
    EXPECT_EQ(m.docType, dm.qRQlist.value(0, QStringLiteral("rq_type")).toString());

    ZotraTestServer::createCustomer(admin, QStringLiteral("t_nodocs"), QStringLiteral("secret1"), 2);
    ASSERT_EQ(dm.authorize(QStringLiteral("t_nodocs"), QStringLiteral("secret1"), QString()), 1);
    const TZotraDocument none = dm.getMaxUpdated();
    EXPECT_EQ(none.id, 0);
    EXPECT_FALSE(none.updated.isValid());
    EXPECT_EQ(dm.refreshDocumentList(QString(), 0), 0);
    EXPECT_TRUE(dm.qRQlist.eof());
}

TEST_F(DocumentListTest, ChangeOneMillisecondLaterIsSeen)
{
    const int cs = ZotraTestServer::createCustomer(admin, QStringLiteral("t_maxupd"), QStringLiteral("secret1"), 2);
    const int first = ZotraTestServer::addDocument(admin, cs, QStringLiteral("ЭГТД"), 1);
    const int second = ZotraTestServer::addDocument(admin, cs, QStringLiteral("ЭПИ"), 71);
    admin.execute(QStringLiteral("update request set rq_update = '2026-05-01 10:00:00.500' where rq_id = :a;"
                                 "update request set rq_update = '2026-05-01 10:00:00.499' where rq_id = :b"),
                  {{QStringLiteral("a"), first}, {QStringLiteral("b"), second}});
    ASSERT_EQ(dm.authorize(QStringLiteral("t_maxupd"), QStringLiteral("secret1"), QString()), 1);
    const TZotraDocument before = dm.getMaxUpdated();
    EXPECT_EQ(before.id, first);
    admin.execute(QStringLiteral("update request set rq_update = '2026-05-01 10:00:00.501' where rq_id = :b"),
                  {{QStringLiteral("b"), second}});
    const TZotraDocument after = dm.getMaxUpdated();
    EXPECT_EQ(after.id, second);
    EXPECT_EQ(after.docType, QStringLiteral("ЭПИ"));
    EXPECT_EQ(after.status, 71);
    EXPECT_EQ(before.updated.msecsTo(after.updated), 1);
}

TEST_F(DocumentListTest, WrongPasswordSeesNothing)
{
    dm.UI.uPass = QStringLiteral("not-demo");
    EXPECT_EQ(dm.refreshDocumentList(QString(), 0), 0);
    EXPECT_EQ(dm.refreshArchiveList(QString(), 0), 0);
    EXPECT_EQ(dm.getMaxUpdated().id, 0);
    EXPECT_TRUE(dm.getUVfiles().isEmpty());
}

} // namespace
