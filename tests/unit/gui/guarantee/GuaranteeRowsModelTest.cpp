/*
 * Runs GuaranteeRowsModel through Qt's model tester in its contract kind and both vehicle kinds.
 * Rows are loaded, replaced by another search's rows, and cleared. The vehicle kinds also colour
 * rows by whether the policy has ended.
 */
#include "gui/guarantee/GuaranteeRowsModel.h"

#include <QAbstractItemModelTester>
#include <gtest/gtest.h>

namespace {

// The GUID is built from the number, e.g. "Д-1" gives "{C-Д-1}", so each row's key is distinct.
// Date and sum are fixed.
GuaranteeSearch::ContractLine contract(const char *number, const char *name)
{
    GuaranteeSearch::ContractLine line;
    line.contractGuid = QStringLiteral("{C-") + QString::fromUtf8(number) + u'}';
    line.number = QString::fromUtf8(number);
    line.date = QDateTime(QDate(2026, 1, 15), QTime(0, 0));
    line.name = QString::fromUtf8(name);
    line.summ = 5000;
    return line;
}

// The policy end is stored as midnight of the given date; the plate is ASCII, so Latin-1 decoding
// is enough.
GuaranteeSearch::VehicleRow vehicle(const char *regNo, const QDate &policyEnds)
{
    GuaranteeSearch::VehicleRow row;
    row.guid = QStringLiteral("{V-") + QString::fromLatin1(regNo) + u'}';
    row.regNo = QString::fromLatin1(regNo);
    row.mark = QStringLiteral("Тягач");
    row.insDateOff = QDateTime(policyEnds, QTime(0, 0));
    return row;
}

// Qt's own checks of the model hold for each kind of pick-list: rows loaded, the next search's
// rows over them, and cleared.
TEST(GuaranteeRowsModelTest, KeepsTheModelRulesThroughSearchesAndClearing)
{
    const QDate today(2026, 3, 1);
    GuaranteeRowsModel contracts(GuaranteeRowsModel::Kind::Contracts, nullptr);
    // Fatal mode stops at the first broken model rule during any later reset or row change.
    QAbstractItemModelTester contractsTester(&contracts, QAbstractItemModelTester::FailureReportingMode::Fatal);
    contracts.setContracts({contract("Д-1", "ООО «Борвиль»"), contract("Д-2", "ОДО «Малинка»")});
    ASSERT_EQ(contracts.rowCount(), 2);
    contracts.setContracts({contract("Д-3", "ЧУП «Верас»")});
    ASSERT_EQ(contracts.rowCount(), 1);
    // contracts() must return the replacing list, not the first one.
    EXPECT_EQ(contracts.contracts().first().number, QStringLiteral("Д-3"));
    contracts.clear();
    EXPECT_EQ(contracts.rowCount(), 0);

    for (const auto kind : {GuaranteeRowsModel::Kind::Vehicles, GuaranteeRowsModel::Kind::VehiclePreview}) {
        GuaranteeRowsModel vehicles(kind, nullptr);
        // today is set before any rows arrive, so expiry is judged against 2026-03-01 and not the
        // clock.
        vehicles.setToday(today);
        QAbstractItemModelTester tester(&vehicles, QAbstractItemModelTester::FailureReportingMode::Fatal);
        // The first policy ended 2026-02-28, before today, and gets expiredBackground. The second
        // ends 2026-03-31 and gets no background.
        vehicles.setVehicles({vehicle("A 1111 B-7", today.addDays(-1)), vehicle("AE 7777-7", today.addDays(30))});
        ASSERT_EQ(vehicles.rowCount(), 2);
        EXPECT_EQ(vehicles.index(0, 0).data().toString(), QStringLiteral("A 1111 B-7"));
        EXPECT_EQ(vehicles.index(0, 0).data(Qt::BackgroundRole).value<QColor>(), GuaranteeRowsModel::expiredBackground);
        // An invalid variant leaves the row to the view's default background.
        EXPECT_FALSE(vehicles.index(1, 0).data(Qt::BackgroundRole).isValid());
        vehicles.setVehicles({vehicle("AE 7777-7", today)});
        ASSERT_EQ(vehicles.rowCount(), 1);
        vehicles.clear();
        EXPECT_EQ(vehicles.rowCount(), 0);
    }
}

} // namespace
