/*
 * Checks that the list procedures en3_getrqlist (current) and en2_getarchive (archive) give the
 * same pages, in the same order, as a plain LIKE statement over request. The check runs on a test
 * customer whose documents cover case, '_' and '%' wildcards, escaped characters, trailing spaces,
 * Ё against Е and long runs, plus 5600 bulk rows spread over many days. expectIndexInStep recounts
 * list_count and rebuilds request_suffix from request and compares them with what is stored. The
 * tests run both checks on the stored data, after single and bulk updates, archiving and a delete,
 * and after the customer is created anew.
 */
#include "ZotraTestServer.h"
#include "server/ResultSet.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// The list procedures answer pages and searches from the day/hour counts and the table of number
// tails; whatever they answer must be what the plain statement over the documents answers.
class ListIndexTest : public ZotraSessionTest
{
protected:
    // Builds the data in a fixed order: the two customers first, then the authorized session the
    // procedures are called through, then the hand-made documents, the other customer's document
    // and the bulk rows.
    void SetUp() override
    {
        ZotraSessionTest::SetUp();
        csId = ZotraTestServer::createCustomer(admin, login, pass, 2);
        otherId = ZotraTestServer::createCustomer(admin, QStringLiteral("t_index_other"), pass, 2);
        // The procedures get the login and password as arguments, so a failed authorization has to
        // stop the test here.
        ASSERT_EQ(session.authorize(login, pass, QString()), 1);

        // Each remark is also the key under which add's result goes into ids, so remarks must
        // differ; "ПРОБЕЛ " and "ПРОБЕЛ" are two keys because of the trailing space.
        struct {
            const char *remark, *regno, *appno;
            bool archived;
        } documents[] = {
            {"ИСХ-99999", "06611/260101/0099999", "", false},
            {"исх-12345", "06611/260102/0012345", "РЗ-0001", false},
            {"ИСХ-1_2345", "", "", false},
            {"ТОЧНО 50%", "06611/260103/0000050", "РЗ-0050", false},
            {"ПРОБЕЛ ", "", "", false},
            {"ПРОБЕЛ", "", "", false},
            {"ЁЖИК-77777", "", "", false},
            {"ЕЖИК-77777", "", "", false},
            {"abcdefghijklmnopqrstuvwxyz-0001", "ABCDEFGHIJKLMNOPQRSTUVWXYZ-0002", "", false},
            {"AAAAAAAAAAAAAAAAAAAAAAAAAAAA", "", "", false},
            {"ИСХ\\12345", "", "", false},
            {"ДУБЛЬ-55555", "ДУБЛЬ-55555", "ДУБЛЬ-55555", false},
            {"ИС", "12", "Х", false},
            {"ИСХ-99999-АРХ", "06611/250101/0099999", "РЗ-0999", true},
            {"СТАРЫЙ-31415", "", "", false},
            {"СТИРАЕМЫЙ-27182", "", "", false},
        };
        // Each document gets 3 more minutes than the one before: the first is 3 minutes old and
        // the sixteenth 48, so the table's order is the list's newest-first order.
        int minutes = 0;
        for (const auto &d : documents)
            ids[QString::fromUtf8(d.remark)] = add(csId, QString::fromUtf8(d.remark), QString::fromUtf8(d.regno),
                                                   QString::fromUtf8(d.appno), d.archived, minutes += 3);
        // Another user's document with the same number never shows.
        add(otherId, QStringLiteral("ИСХ-99999"), QString(), QString(), false, 1);
        // Enough documents over several days for pages far down and for a run too common to narrow.
        admin.execute(QStringLiteral(
                          "insert into request (cs_id, rq_archived, rq_dateof, rq_fileguid, rq_docguid, rq_remark, rq_regno, rq_status,"
                          " rq_type, dcl_type_new, rq_update)"
                          " select :cs, seq % 10 = 0, now(), concat('ПАКЕТ-', seq), uuid(), concat('МНОГО-12345-', seq),"
                          " concat('06611/', seq), 1, 'ЭГТД', 'ЭГТД', now(3) - interval seq * 7 minute - interval seq % 3 second"
                          " from seq_1_to_5600"),
                      {{QStringLiteral("cs"), csId}});
    }

    // Inserts a document for customer cs and returns its rq_id; rq_update is set to minutesAgo
    // minutes before now with millisecond precision.
    int add(int cs, const QString &remark, const QString &regno, const QString &appno, bool archived, int minutesAgo)
    {
        const int rq = ZotraTestServer::addDocument(admin, cs, QStringLiteral("ЭГТД"), 1, archived);
        // Set after the insert, so that the update keeps the tails in step too.
        admin.execute(QStringLiteral("update request set rq_remark = :remark, rq_regno = :regno, rq_appno = :appno,"
                                     " rq_update = now(3) - interval :ago minute where rq_id = :rq"),
                      {{QStringLiteral("remark"), remark}, {QStringLiteral("regno"), regno}, {QStringLiteral("appno"), appno}, {QStringLiteral("ago"), minutesAgo}, {QStringLiteral("rq"), rq}});
        return rq;
    }

    // Keeps the rows' order, because pages are compared as ordered lists.
    static QList<int> idsOf(const ResultSet &r)
    {
        QList<int> values;
        for (int row = 0; row < r.rowCount(); ++row)
            values << r.value(row, QStringLiteral("rq_id")).toInt();
        return values;
    }

    // Passes skip to the procedure unchanged, so a negative skip reaches it as it is.
    QList<int> procedurePage(bool archived, const QString &pattern, int skip)
    {
        return idsOf(session.connection.open(
            QStringLiteral("call %1(:csLogin, :csPass, :csSearch, :csSkip);")
                .arg(archived ? QStringLiteral("en2_getarchive") : QStringLiteral("en3_getrqlist")),
            {{QStringLiteral("csLogin"), login}, {QStringLiteral("csPass"), pass}, {QStringLiteral("csSearch"), pattern}, {QStringLiteral("csSkip"), skip}}));
    }

    // The reference answer: it searches the three number columns with LIKE, breaks rq_update ties
    // by rq_id and returns at most 50 rows. A negative skip counts as 0, so skip -3 must give the
    // first page.
    QList<int> plainPage(bool archived, const QString &pattern, int skip)
    {
        // A pattern of nothing but '%' matches every document.
        const bool all = QString(pattern).remove(QLatin1Char('%')).isEmpty();
        return idsOf(admin.open(
            QStringLiteral("select rq_id from request where cs_id = :cs and rq_archived = :archived"
                           " and (:all = 1 or rq_remark like :p1 or rq_regno like :p2 or rq_appno like :p3)"
                           " order by rq_update desc, rq_id desc limit 50 offset :skip"),
            {{QStringLiteral("cs"), csId}, {QStringLiteral("archived"), archived ? 1 : 0}, {QStringLiteral("all"), all ? 1 : 0}, {QStringLiteral("p1"), pattern}, {QStringLiteral("p2"), pattern}, {QStringLiteral("p3"), pattern}, {QStringLiteral("skip"), qMax(skip, 0)}}));
    }

    // Compares every pattern on both lists at skip 0 and 50, which is four comparisons per
    // pattern, and then walks the unfiltered list over many offsets.
    void expectSameAsPlain(const char *when)
    {
        // In these C++ literals "\\" is one backslash. "%1\\_2345%" reaches SQL as an escaped
        // underscore and "%ИСХ\\\\12345%" as an escaped backslash. "%ПАКЕТ-100%" is only in
        // rq_fileguid, which neither statement searches, so it must find nothing.
        const char *patterns[] = {
            "%%",
            "%",
            "%%%",
            "%ИСХ-99999%",
            "%исх-99999%",
            "ИСХ-99999",
            "ИСХ-99999%",
            "%-99999",
            "%99999",
            "%ИСХ-12345%",
            "%12345%",
            "%1234%",
            "%ИСХ%",
            "%ИС%",
            "%Х%",
            "%12%",
            "ИС",
            "_С",
            "%ИСХ-_2345%",
            "%ИСХ-1_2345%",
            "%1\\_2345%",
            "%ИСХ\\\\12345%",
            "%ИСХ%12345%",
            "%ИСХ_12345%",
            "%_____-_____%",
            "%ТОЧНО 50%%",
            "%ТОЧНО 50\\%%",
            "%ПРОБЕЛ %",
            "%ПРОБЕЛ",
            "ПРОБЕЛ",
            "%ЁЖИК-77777%",
            "%ЕЖИК-77777%",
            "%ABCDEFGHIJKLMNOPQRSTUVWXYZ%",
            "%defghijklmnopqrstuvwxyz-0002%",
            "%AAAAAAAAAAAAAAAAAAAAAAAAAAAAA%",
            "%AAAAAAAAAAAAAAAAAAAAAAAAAAAA%",
            "%ДУБЛЬ-55555%",
            "%РЗ-0%",
            "%0099999%",
            "%/260102/%",
            "%МНОГО-12345%",
            "%МНОГО-12345-42%",
            "%МНОГО-12345-4_%",
            "%06611/5555%",
            "%НЕТ ТАКОГО НОМЕРА%",
            "%СТАРЫЙ-31415%",
            "%НОВЫЙ-31415%",
            "%СТИРАЕМЫЙ-27182%",
            "%ПАКЕТ-100%",
        };
        for (const char *p : patterns) {
            const QString pattern = QString::fromUtf8(p);
            for (const bool archived : {false, true})
                for (const int skip : {0, 50})
                    EXPECT_EQ(procedurePage(archived, pattern, skip), plainPage(archived, pattern, skip))
                        << when << ": " << p << (archived ? " archive" : " current") << " skip " << skip;
        }
        // 5040 bulk rows and 15 hand-made documents are current, 5055 in all, and 561 are
        // archived. The offsets go from -3 (taken as 0) and 49 (one row short of a page) to 5040
        // (the last 15 current rows) and 5100 and 100000 (empty pages).
        for (const int skip : {-3, 49, 999, 1000, 1001, 2345, 4999, 5000, 5020, 5040, 5100, 100000})
            for (const bool archived : {false, true})
                EXPECT_EQ(procedurePage(archived, QStringLiteral("%%"), skip), plainPage(archived, QStringLiteral("%%"), skip))
                    << when << ": skip " << skip << (archived ? " archive" : " current");
    }

    // The counts and the tails, as they are and as they should be for the user's documents.
    void expectIndexInStep(const char *when)
    {
        const ZotraParams cs {{QStringLiteral("cs"), csId}};
        // Joins each row's columns with '|' so that the two result sets compare as lists of
        // strings.
        const auto rows = [](const ResultSet &r) {
            QStringList values;
            for (int row = 0; row < r.rowCount(); ++row) {
                QStringList fields;
                for (int c = 0; c < r.columnCount(); ++c)
                    fields << r.value(row, c).toString();
                values << fields.join(QLatin1Char('|'));
            }
            return values;
        };
        // Stored counts per archive flag, span and bucket must equal a recount of request over
        // spans 0 and 1. Zero counts are left out of the stored side because the grouped recount
        // never yields an empty group.
        EXPECT_EQ(rows(admin.open(QStringLiteral("select rq_archived, span, bucket, n from list_count"
                                                 " where cs_id = :cs and n <> 0 order by 1, 2, 3"),
                                  cs)),
                  rows(admin.open(QStringLiteral("select rq_archived, s.seq, zotra_list_bucket(rq_update, s.seq) b, count(*)"
                                                 " from request join seq_0_to_1 s where cs_id = :cs"
                                                 " group by 1, 2, 3 order by 1, 2, 3"),
                                  cs)))
            << when;
        // Rebuilds the tails: for each of remark, regno and appno (elt picks 1 to 3) and each
        // start taken from seq_1_to_255_step_3 that leaves at least 3 characters, the first 16
        // characters from there. at = field * 256 + start, so regno (2) from position 4 is 516.
        // Hex makes the comparison byte for byte, with case and trailing spaces kept.
        EXPECT_EQ(rows(admin.open(QStringLiteral("select hex(suffix), rq_id, at from request_suffix where cs_id = :cs"
                                                 " order by rq_id, at"),
                                  cs)),
                  rows(admin.open(QStringLiteral(
                                      "select hex(left(substring(elt(f.seq, rq_remark, rq_regno, rq_appno), p.seq), 16)),"
                                      " rq_id, f.seq * 256 + p.seq from request join seq_1_to_3 f join seq_1_to_255_step_3 p"
                                      " on p.seq <= char_length(elt(f.seq, rq_remark, rq_regno, rq_appno)) - 2"
                                      " where cs_id = :cs order by rq_id, f.seq * 256 + p.seq"),
                                  cs)))
            << when;
    }

    // Login and password of the test customer, passed both to createCustomer and to every
    // procedure call.
    const QString login = QStringLiteral("t_index");
    const QString pass = QStringLiteral("secret1");
    int csId = 0;
    int otherId = 0;
    // Keyed by the remark given at setup, so after a rename the old key still finds the document.
    QMap<QString, int> ids;
};

// The first search also proves that the other customer's "ИСХ-99999" and the archived
// "ИСХ-99999-АРХ" stay out of the current list.
TEST_F(ListIndexTest, PagesAndSearchesAnswerAsThePlainStatement)
{
    expectIndexInStep("stored");
    expectSameAsPlain("stored");
    ASSERT_EQ(procedurePage(false, QStringLiteral("%ИСХ-99999%"), 0), QList<int> {ids[QStringLiteral("ИСХ-99999")]});
}

TEST_F(ListIndexTest, ChangedArchivedAndDeletedDocumentsStayInStep)
{
    const auto update = [this](const QString &set, int rq) {
        admin.execute(QStringLiteral("update request set %1 where rq_id = :rq").arg(set), {{QStringLiteral("rq"), rq}});
    };
    // The old number must leave the tails and the new one must be found under the same rq_id.
    update(QStringLiteral("rq_remark = 'НОВЫЙ-31415'"), ids[QStringLiteral("СТАРЫЙ-31415")]);
    // Only the case of the remark changes, while rq_update = now(3) moves the document to the top
    // of the list.
    update(QStringLiteral("rq_remark = 'исх-99999', rq_update = now(3)"), ids[QStringLiteral("ИСХ-99999")]);
    update(QStringLiteral("rq_appno = 'РЗ-12345', rq_status = 8"), ids[QStringLiteral("ПРОБЕЛ")]);
    // Moves a document to the archive, so its counts and tails go with it.
    update(QStringLiteral("rq_archived = 1"), ids[QStringLiteral("ДУБЛЬ-55555")]);
    // Brings the archived document back 40 days old, older than any bulk row (the oldest is 5600 *
    // 7 minutes, about 27 days), so it lands in another bucket at the end of the list.
    update(QStringLiteral("rq_archived = 0, rq_update = now(3) - interval 40 day"), ids[QStringLiteral("ИСХ-99999-АРХ")]);
    admin.execute(QStringLiteral("delete from request where rq_id = :rq"),
                  {{QStringLiteral("rq"), ids[QStringLiteral("СТИРАЕМЫЙ-27182")]}});
    // Many at once: some move to the top of the list, some to the archive, some change their numbers.
    admin.execute(QStringLiteral("update request set rq_update = now(3) + interval rq_id % 5 second"
                                 " where cs_id = :cs and rq_remark like 'МНОГО-12345-1%'"),
                  {{QStringLiteral("cs"), csId}});
    // Flips the archive flag of every bulk row whose remark starts with МНОГО-12345-2, in both
    // directions in one statement.
    admin.execute(QStringLiteral("update request set rq_archived = 1 - rq_archived"
                                 " where cs_id = :cs and rq_remark like 'МНОГО-12345-2%'"),
                  {{QStringLiteral("cs"), csId}});
    admin.execute(QStringLiteral("update request set rq_regno = concat(rq_regno, '/ИЗМ')"
                                 " where cs_id = :cs and rq_remark like 'МНОГО-12345-3%'"),
                  {{QStringLiteral("cs"), csId}});
    // The index is checked before the pages, so a mismatch in the stored rows shows up on its own.
    expectIndexInStep("changed");
    expectSameAsPlain("changed");
    EXPECT_TRUE(procedurePage(false, QStringLiteral("%СТАРЫЙ-31415%"), 0).isEmpty());
    EXPECT_EQ(procedurePage(false, QStringLiteral("%НОВЫЙ-31415%"), 0), QList<int> {ids[QStringLiteral("СТАРЫЙ-31415")]});
    EXPECT_TRUE(procedurePage(false, QStringLiteral("%СТИРАЕМЫЙ-27182%"), 0).isEmpty());
}

// Calling createCustomer again for the same login must leave no count or tail rows under the old
// csId.
TEST_F(ListIndexTest, IndexGoesWithTheCustomer)
{
    ZotraTestServer::createCustomer(admin, login, pass, 2);
    const ZotraParams cs {{QStringLiteral("cs"), csId}};
    EXPECT_EQ(admin.open(QStringLiteral("select count(*) from list_count where cs_id = :cs"), cs).asInt(0), 0);
    EXPECT_EQ(admin.open(QStringLiteral("select count(*) from request_suffix where cs_id = :cs"), cs).asInt(0), 0);
}

} // namespace
