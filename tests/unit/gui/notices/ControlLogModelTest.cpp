/*
 * Runs ControlLogModel through Qt's model tester with three log rows, after a recolouring, and
 * with no rows at all, where recolouring must still keep the rules.
 */
#include "gui/notices/ControlLogModel.h"

#include <QAbstractItemModelTester>
#include <gtest/gtest.h>

namespace {

// The section is always "1"; only number, type and description vary.
ControlLogRow logRow(int number, const char *type, const char *description)
{
    ControlLogRow row;
    row.errNo = number;
    row.errType = QString::fromLatin1(type);
    row.errSection = QStringLiteral("1");
    row.errDescription = QString::fromUtf8(description);
    return row;
}

// Qt's own checks of the model hold for a control log with rows, recoloured, and for an empty one.
TEST(ControlLogModelTest, KeepsTheModelRulesWithRowsRecolouredAndEmpty)
{
    ControlLogModel model({logRow(1, "1", "Нет графы"), logRow(2, "3", "Неверный код"), logRow(3, "9", "Иное")});
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.index(1, ControlLogModel::DescriptionColumn).data().toString(), QStringLiteral("Неверный код"));
    // Four colours are given; for row 1 the background read back is the third of them, yellow.
    model.setRowColors({Qt::white, Qt::black, Qt::yellow, Qt::blue});
    EXPECT_EQ(model.index(1, ControlLogModel::NumberColumn).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));

    ControlLogModel empty({});
    QAbstractItemModelTester emptyTester(&empty, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Recolouring an empty model must not emit changes for rows that do not exist, which the
    // tester would flag.
    empty.setRowColors({Qt::white, Qt::black, Qt::yellow, Qt::blue});
    EXPECT_EQ(empty.rowCount(), 0);
}

} // namespace
