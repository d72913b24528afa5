/*
 * Checks that VehicleListModel keeps Qt's item-model rules while its rows are replaced. A
 * QAbstractItemModelTester watches the model through two searches and then an empty result. Rows
 * are read back both by index and through row().
 */
#include "gui/search/VehicleListModel.h"

#include <QAbstractItemModelTester>
#include <gtest/gtest.h>

namespace {

VehicleRow vehicle(const char *regNo, int status)
{
    VehicleRow row;
    row.dateReg = QDateTime(QDate(2026, 3, 1), QTime(9, 30));
    row.regNo = QString::fromUtf8(regNo);
    row.transport = QStringLiteral("AB 1234-7");
    row.status = status;
    return row;
}

// Qt's own checks of the model hold with a search's rows, the next search's over them, and none.
TEST(VehicleListModelTest, KeepsTheModelRulesThroughSearchesAndAnEmptyResult)
{
    VehicleListModel model;
    // The tester is attached before the first setRows, so every change the model signals after
    // that is checked. Fatal mode stops at the first broken rule.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setRows({vehicle("06611/010326/0000001", 8), vehicle("06611/010326/0000002", 3)});
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.columnCount(), VehicleListModel::columnWidths().size());
    EXPECT_EQ(model.index(1, 1).data().toString(), QStringLiteral("06611/010326/0000002"));
    model.setRows({vehicle("06611/010326/0000003", 8)});
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.row(0)->regNo, QStringLiteral("06611/010326/0000003"));
    model.setRows({});
    EXPECT_EQ(model.rowCount(), 0);
    // With no rows, row(0) gives a null pointer instead of a row.
    EXPECT_EQ(model.row(0), nullptr);
}

} // namespace
