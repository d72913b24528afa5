/*
 * Checks how DocumentRow::fromResult copies one ResultSet row into named fields, and how value()
 * returns columns by name for the grids. One table carries every column of the current list and
 * the other only the archive's twelve. Fields whose column is missing must come out empty or
 * invalid.
 */
#include "server/DocumentRow.h"
#include "server/ResultSet.h"

#include <gtest/gtest.h>

namespace {

const QDateTime updated(QDate(2026, 2, 3), QTime(14, 5, 6, 120));
const QDateTime dateOf(QDate(2026, 2, 1), QTime(9, 0));

TEST(DocumentRowTest, ReadsEveryColumnOfTheCurrentList)
{
    // Row 0 has null registration and approval dates and mostly empty texts. Row 1 fills every
    // column with distinct values, so each field can be told apart.
    const ResultSet r({"rq_id", "rq_dateof", "rq_ptoid", "rq_fileguid", "rq_docguid", "rq_remark", "rq_regno",
                       "rq_appno", "rq_status", "dcl_type_new", "rq_update", "rq_g05", "rq_datereg", "rq_dateapp",
                       "rq_lnp", "rq_type"},
                      {{qlonglong(1), dateOf, "00000", "G0", "D0", "R0", "", "", qlonglong(1), "", updated,
                        qlonglong(0), QVariant(), QVariant(), "", "ЭПИ"},
                       {qlonglong(7), dateOf, "06611", "G7", "D7", "ИСХ-7", "06611/010101/0000007", "РЗ-7",
                        qlonglong(8), "ЭДТ", updated, qlonglong(4), dateOf, updated, "ЛНП7", "ЭДТТ"}});
    // Index 1 selects the second row; a reader that ignored the index would give rqId 1 and fail
    // here.
    const DocumentRow d = DocumentRow::fromResult(r, 1);
    EXPECT_EQ(d.rqId, 7);
    EXPECT_EQ(d.dateOf, dateOf);
    EXPECT_EQ(d.officeCode, QStringLiteral("06611"));
    EXPECT_EQ(d.fileGuid, QStringLiteral("G7"));
    EXPECT_EQ(d.docGuid, QStringLiteral("D7"));
    EXPECT_EQ(d.remark, QStringLiteral("ИСХ-7"));
    EXPECT_EQ(d.regNo, QStringLiteral("06611/010101/0000007"));
    EXPECT_EQ(d.appNo, QStringLiteral("РЗ-7"));
    EXPECT_EQ(d.status, 8);
    EXPECT_EQ(d.declarationType, QStringLiteral("ЭДТ"));
    EXPECT_EQ(d.updated, updated);
    EXPECT_EQ(d.goodsCount, 4);
    EXPECT_EQ(d.registered, dateOf);
    EXPECT_EQ(d.approved, updated);
    EXPECT_EQ(d.lnp, QStringLiteral("ЛНП7"));
    EXPECT_EQ(d.type, QStringLiteral("ЭДТТ"));

    // The grids address the columns by their names; an unset date is null.
    const DocumentRow first = DocumentRow::fromResult(r, 0);
    EXPECT_TRUE(first.value(QStringLiteral("rq_datereg")).isNull());
    EXPECT_EQ(first.value(QStringLiteral("rq_type")).toString(), QStringLiteral("ЭПИ"));
    // Every non-null column read back through value() must match the table's text form; null
    // columns are skipped because their case is checked on the first row.
    for (const QString &column : r.columnNames()) {
        if (!r.value(1, column).isNull()) {
            EXPECT_EQ(d.value(column).toString(), r.value(1, column).toString()) << column.toStdString();
        }
    }
    // A column name the row never had gives a null value, not an error.
    EXPECT_TRUE(d.value(QStringLiteral("rq_nothing")).isNull());
}

TEST(DocumentRowTest, TheArchiveLeavesItsMissingColumnsEmpty)
{
    const ResultSet r({"rq_id", "rq_dateof", "rq_ptoid", "rq_fileguid", "rq_docguid", "rq_remark", "rq_regno",
                       "rq_appno", "rq_status", "dcl_type_new", "rq_update", "rq_g05"},
                      {{qlonglong(3), dateOf, "06611", "G3", "D3", "ИСХ-3", "REG", "", qlonglong(5), "ЭГТД", updated,
                        qlonglong(2)}});
    // Only twelve columns, ending at rq_g05, so type, lnp and both dates have no source column.
    const DocumentRow d = DocumentRow::fromResult(r, 0);
    EXPECT_EQ(d.rqId, 3);
    EXPECT_EQ(d.fileGuid, QStringLiteral("G3"));
    EXPECT_EQ(d.goodsCount, 2);
    EXPECT_TRUE(d.type.isEmpty());
    EXPECT_TRUE(d.lnp.isEmpty());
    EXPECT_FALSE(d.registered.isValid());
    EXPECT_FALSE(d.approved.isValid());
}

} // namespace
