/*
 * Checks ResultSet's column lookup, current-row cursor and empty states. The fixture's second row
 * holds a null remark and an empty blob, so reads of nulls and reads past the end can be told from
 * ordinary values.
 */
#include "server/ResultSet.h"
#include "server/ZotraError.h"

#include <gtest/gtest.h>

namespace {

class ResultSetTest : public ::testing::Test
{
protected:
    ResultSet rs {{QStringLiteral("rq_id"), QStringLiteral("rq_remark"), QStringLiteral("rq_blob")},
                  {{qlonglong(7), QStringLiteral("ИСХ-1"), QByteArray("\x00\x01", 2)},
                   {qlonglong(9), QVariant(), QByteArray()}}};
};

TEST_F(ResultSetTest, ColumnsByNameIgnoreCaseAndByPosition)
{
    EXPECT_EQ(rs.rowCount(), 2);
    EXPECT_EQ(rs.columnIndex(QStringLiteral("RQ_REMARK")), 1);
    EXPECT_EQ(rs.columnIndex(QStringLiteral("nope")), -1);
    EXPECT_EQ(rs.asString(QStringLiteral("rq_remark")), QStringLiteral("ИСХ-1"));
    EXPECT_EQ(rs.asInt(0), 7);
    EXPECT_EQ(rs.asBytes(QStringLiteral("rq_blob")).size(), 2);
    // Unknown names and positions past the last column throw ZotraError, whereas columnIndex
    // answers -1.
    EXPECT_THROW(rs.field(QStringLiteral("nope")), ZotraError);
    EXPECT_THROW(rs.field(3), ZotraError);
}

TEST_F(ResultSetTest, CurrentRowMovesAndLocates)
{
    rs.next();
    EXPECT_TRUE(rs.field(QStringLiteral("rq_remark")).isNull());
    EXPECT_EQ(rs.asString(QStringLiteral("rq_remark")), QString());
    rs.next();
    EXPECT_TRUE(rs.eof());
    // At eof the cursor is past the last row, and field gives an invalid QVariant instead of
    // throwing.
    EXPECT_FALSE(rs.field(0).isValid());

    EXPECT_TRUE(rs.locate(QStringLiteral("rq_id"), 9)); // int matches the qlonglong column
    EXPECT_EQ(rs.currentRow(), 1);
    // A failed locate leaves the cursor on the row the previous successful locate chose.
    EXPECT_FALSE(rs.locate(QStringLiteral("rq_id"), 8));
    EXPECT_EQ(rs.currentRow(), 1);
}

TEST(ResultSet, EmptyAndClosed)
{
    ResultSet closed;
    EXPECT_FALSE(closed.isOpen());
    EXPECT_TRUE(closed.eof());
    ResultSet empty({QStringLiteral("a")}, {});
    EXPECT_TRUE(empty.isOpen());
    EXPECT_TRUE(empty.eof());
    EXPECT_EQ(empty.asInt(QStringLiteral("a")), 0);
}

} // namespace
