/*
 * Checks the guarantee records against a file filled with the demo rows, which each fixture
 * instance builds anew and opens through one LocalDatabase whose connection every record takes.
 * The tests cover the defaults of new records and reading a contract with its client. They show
 * that its vehicles arrive only after loadAmtsList, and they cover saving through the contract,
 * inserting and then updating a vehicle, and looking up a vehicle by tag. What a save really
 * committed is checked through a second attachment, apart from the connection that wrote it.
 */
#include "GuaranteeDemoKeys.h"
#include "LocalTestDatabase.h"

#include "guarantee/GuaranteeContract.h"
#include "guarantee/LocalDatabase.h"

#include <QSqlQuery>

namespace {

namespace keys = GuaranteeDemoKeys;

class GuaranteeRecordsTest : public ::testing::Test
{
protected:
    // Declared before db because db opens file.path() while it is constructed, and members are
    // built in declaration order.
    LocalTestDatabase file {LocalTestDatabase::demoRows()};
    LocalDatabase db {file.path(), QStringLiteral("SYSDBA"), QStringLiteral("masterkey")};

    // One value as committed, read through another attachment.
    QString stored(const QString &select, const QString &key)
    {
        LocalDatabase other(file.path(), QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
        QSqlQuery q(other.connection());
        q.prepare(select);
        // The single ? placeholder of the given select is bound by position to the key.
        q.bindValue(0, key);
        EXPECT_TRUE(q.exec());
        // A missing row yields "no row", which none of the expected values equals, so the
        // comparison fails instead of passing on an empty string.
        return q.next() ? q.value(0).toString() : QStringLiteral("no row");
    }
};

TEST_F(GuaranteeRecordsTest, NewRecordsStartWithTheirDefaults)
{
    GuaranteeContract contract(db.connection());
    const QDateTime midnight(QDate::currentDate(), QTime(0, 0));
    EXPECT_EQ(contract.dateOn, midnight);
    EXPECT_EQ(contract.dateOff, midnight);
    EXPECT_FALSE(contract.docDate.isValid());
    EXPECT_FALSE(contract.cmrDate.isValid());
    EXPECT_EQ(contract.isChanged, 1);
    // State 0 marks a record not read from the database; after read the tests below see 1.
    EXPECT_EQ(contract.state, 0);
    EXPECT_TRUE(contract.guid.isEmpty());
    // A new contract's guid is empty, so loading nothing is the right result here.
    EXPECT_TRUE(contract.amtsList.empty()); // no vehicle has an empty contract key
    EXPECT_EQ(contract.client.isPrimary, 1);
    GuaranteeVehicle vehicle(db.connection());
    EXPECT_FALSE(vehicle.dateDoc.isValid());
    EXPECT_FALSE(vehicle.insDateOff.isValid());
}

TEST_F(GuaranteeRecordsTest, ContractReadsItsClientButNotItsVehicles)
{
    GuaranteeContract contract(db.connection());
    // Read fills the contract fields and its client in one step; amtsList is left as it was.
    contract.read(keys::contract);
    EXPECT_EQ(contract.state, 1);
    EXPECT_EQ(contract.num, QStringLiteral("ДГ-101/2026"));
    EXPECT_EQ(contract.area, QStringLiteral("Велигорск — Дорвань — Нарвель"));
    EXPECT_EQ(contract.summ, 150000);
    EXPECT_EQ(contract.ctType, 1);
    EXPECT_EQ(contract.contractId, 101);
    // The demo rows are dated relative to today: this contract ends 365 days from today at 00:00.
    EXPECT_EQ(contract.dateOff, QDateTime(QDate::currentDate().addDays(365), QTime(0, 0)));
    EXPECT_FALSE(contract.docDate.isValid()); // NULL date
    EXPECT_TRUE(contract.docNum.isEmpty());   // NULL text
    EXPECT_EQ(contract.client.state, 1);
    EXPECT_EQ(contract.client.name, QStringLiteral("ООО «Вестра Логистик»"));
    EXPECT_EQ(contract.client.unp, QStringLiteral("191100001"));
    EXPECT_TRUE(contract.amtsList.empty());

    // Loads the six demo vehicles whose ctGuid is this contract, each one read, as state 1 shows.
    contract.loadAmtsList();
    ASSERT_EQ(contract.amtsList.size(), 6u);
    for (const auto &v : contract.amtsList) {
        EXPECT_EQ(v->state, 1);
        EXPECT_EQ(v->ctGuid, keys::contract);
    }
}

TEST_F(GuaranteeRecordsTest, ContractWithoutClientReadsNoClientRow)
{
    // ДГ-55/2025 names no client; an empty key must not read the row stored under the empty key.
    GuaranteeClient emptyKey(db.connection());
    // The client's guid is never set, so save stores this row under the empty key, the row the
    // contract read must skip.
    emptyKey.name = QStringLiteral("Пустой ключ");
    emptyKey.save();
    GuaranteeContract contract(db.connection());
    // This contract's clGuid is empty; state 0 and an empty name show the client was not read at
    // all, not even from the empty-key row saved above.
    contract.read(keys::key("0000000000C3"));
    EXPECT_EQ(contract.state, 1);
    EXPECT_TRUE(contract.clGuid.isEmpty());
    EXPECT_EQ(contract.client.state, 0);
    EXPECT_TRUE(contract.client.name.isEmpty());
}

TEST_F(GuaranteeRecordsTest, VehicleWithoutPolicyEndHasTheEmptyDate)
{
    GuaranteeVehicle vehicle(db.connection());
    vehicle.read(keys::tractorB);
    EXPECT_EQ(vehicle.state, 1);
    EXPECT_EQ(vehicle.regNum, QStringLiteral("AE 7777-7"));
    EXPECT_EQ(vehicle.mark, QStringLiteral("НАРВА Т-5"));
    EXPECT_EQ(vehicle.csGuid, keys::carrierB);
    EXPECT_EQ(vehicle.insLimit, 250000);
    // A NULL policy end reads back as an invalid QDateTime, the same as a new record.
    EXPECT_FALSE(vehicle.insDateOff.isValid());
}

TEST_F(GuaranteeRecordsTest, StoringAContractSavesClientVehiclesAndNullsEmptyTexts)
{
    GuaranteeContract contract(db.connection());
    contract.read(keys::contract);
    contract.loadAmtsList();
    // An empty number must be stored as NULL, which COALESCE turns into 'is-null' in the check
    // below.
    contract.num.clear();
    contract.client.name = QStringLiteral("ООО «Вестра Логистик Плюс»");
    contract.amtsList.front()->mark = QStringLiteral("ВЕЛТРАК 490");
    const QString firstVehicle = contract.amtsList.front()->guid;
    // Saves the contract, its client and the listed vehicles, then commits, so the separate
    // attachment used by stored can see the changes.
    contract.saveAndCommit();

    EXPECT_EQ(stored(QStringLiteral("SELECT COALESCE(PCT_NOMER, 'is-null') FROM T_GCONTRACTS WHERE PCT_GUID = ?"),
                     keys::contract),
              QStringLiteral("is-null"));
    GuaranteeClient client(db.connection());
    // The demo contract's client is carrierA, so the renamed name must be found under that key.
    client.read(keys::carrierA);
    EXPECT_EQ(client.name, QStringLiteral("ООО «Вестра Логистик Плюс»"));
    GuaranteeVehicle vehicle(db.connection());
    vehicle.read(firstVehicle);
    EXPECT_EQ(vehicle.mark, QStringLiteral("ВЕЛТРАК 490"));
    // The status of the customer is the search's, never written by the record.
    EXPECT_EQ(stored(QStringLiteral("SELECT COALESCE(PC_STATUS, -1) FROM T_GCUSTOMERS WHERE PC_GUID = ?"), keys::carrierA),
              QStringLiteral("-1"));
}

TEST_F(GuaranteeRecordsTest, NewVehicleIsInsertedUnderItsKeyThenUpdated)
{
    GuaranteeVehicle vehicle(db.connection());
    // A guid set before the first save makes that save insert under this key; state 1 afterwards
    // lets the second save update the same row.
    vehicle.guid = QStringLiteral("{NEW-VEHICLE}");
    vehicle.regNum = QStringLiteral("AX 0042-7");
    vehicle.ctGuid = keys::contract2;
    vehicle.insDateOff = QDateTime(QDate(2027, 1, 31), QTime(0, 0));
    vehicle.save();
    EXPECT_EQ(vehicle.state, 1);
    vehicle.kind = 1;
    vehicle.save();

    GuaranteeVehicle again(db.connection());
    again.read(QStringLiteral("{NEW-VEHICLE}"));
    EXPECT_EQ(again.regNum, QStringLiteral("AX 0042-7"));
    EXPECT_EQ(again.kind, 1);
    EXPECT_EQ(again.insDateOff, QDateTime(QDate(2027, 1, 31), QTime(0, 0)));
    // dateDoc was never set, so it went in as NULL and reads back invalid.
    EXPECT_FALSE(again.dateDoc.isValid());
    GuaranteeContract contract(db.connection());
    contract.read(keys::contract2);
    contract.loadAmtsList();
    // Three vehicles, one more than the demo rows give contract2, shows the new vehicle is linked
    // through ctGuid.
    EXPECT_EQ(contract.amtsList.size(), 3u);
}

TEST_F(GuaranteeRecordsTest, GetAmtsFindsTheFirstRecordWithTheTag)
{
    GuaranteeContract contract(db.connection());
    // An unloaded contract has an empty list, and getAmts then returns nullptr.
    EXPECT_EQ(contract.getAmts(QStringLiteral("x")), nullptr); // empty list
    contract.read(keys::contract);
    contract.loadAmtsList();
    ASSERT_GE(contract.amtsList.size(), 3u);
    contract.amtsList[1]->tag = QStringLiteral("тягач");
    contract.amtsList[2]->tag = QStringLiteral("тягач");
    // Two records carry the tag; the one earlier in list order, index 1, is returned, compared by
    // pointer.
    EXPECT_EQ(contract.getAmts(QStringLiteral("тягач")), contract.amtsList[1].get());
    EXPECT_EQ(contract.getAmts(QStringLiteral("прицеп")), nullptr);
}

} // namespace
