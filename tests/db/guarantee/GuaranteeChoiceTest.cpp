/*
 * Tests GuaranteeChoice, which holds the carrier contract, tractor and trailer picked for a
 * guarantee. It is built from the setup that names the database, optional stored CarrierDetails,
 * and a certificate number. Choices depend on each other in order: a tractor needs a contract and
 * a trailer needs a tractor, a new contract drops both vehicles, and clearing drops only the
 * trailer. Each choice gives display text and a Look. check() reports what is missing; a callback,
 * asked once with the certificate number on every check, can waive the missing tractor. details()
 * gives back the stored form.
 */
#include "GuaranteeDemoKeys.h"
#include "LocalTestDatabase.h"

#include "guarantee/GuaranteeChoice.h"
#include "guarantee/LocalDatabaseError.h"
#include "server/SessionRecords.h"

namespace {

namespace keys = GuaranteeDemoKeys;
using Look = GuaranteeChoice::Look;

class GuaranteeChoiceTest : public ::testing::Test
{
protected:
    GuaranteeChoiceTest()
    {
        // Points setup at this test's database file before any GuaranteeChoice opens it.
        file.nameIn(setup);
    }
    CarrierDetails stored(const QString &ts1, const QString &ts2) const
    {
        // Same contract number and maximum sum as the database row for keys::contract, so the
        // details match what a fresh choice reads.
        return {keys::contract, keys::carrierB, ts1, ts2, QStringLiteral("ДГ-101/2026"), 150000};
    }

    LocalTestDatabase file {LocalTestDatabase::demoRows()};
    SetupInfo setup;
    QStringList asked; // certificate numbers the check asked the server about
    // Stands in for the server: the callback records each number asked about and answers waives
    // for all of them.
    std::function<bool(const QString &)> server(bool waives)
    {
        return [this, waives](const QString &number) {
            asked << number;
            return waives;
        };
    }
};

TEST_F(GuaranteeChoiceTest, WithoutStoredDetailsNothingIsChosen)
{
    // With nothing stored, the tractor shows as Missing but the trailer as MissingOptional, and
    // neither choice is open.
    GuaranteeChoice choice(setup, nullptr, QStringLiteral("06650/161226/0000001"));
    EXPECT_EQ(choice.carrierText(), QStringLiteral("не выбран"));
    EXPECT_EQ(choice.carrierLook(), Look::Missing);
    EXPECT_TRUE(choice.contractText().isEmpty());
    EXPECT_EQ(choice.tractorText(), QStringLiteral("не выбран"));
    EXPECT_EQ(choice.tractorLook(), Look::Missing);
    EXPECT_EQ(choice.trailerText(), QStringLiteral("не выбран"));
    EXPECT_EQ(choice.trailerLook(), Look::MissingOptional);
    EXPECT_FALSE(choice.tractorChoiceOpen());
    EXPECT_FALSE(choice.trailerChoiceOpen());
    EXPECT_FALSE(choice.clearTrailerVisible());
}

TEST_F(GuaranteeChoiceTest, StoredDetailsAreShownAsChosen)
{
    const CarrierDetails details = stored(keys::tractorB, keys::trailerB);
    GuaranteeChoice choice(setup, &details, QString());
    EXPECT_EQ(choice.carrierText(), QStringLiteral("Договор №ДГ-101/2026\nЧТУП «Борвиль-Транс» (BY)"));
    EXPECT_EQ(choice.carrierLook(), Look::Chosen);
    EXPECT_EQ(choice.contractText(),
              QStringLiteral("Макс. сумма обеспечения: 150000 EUR • Территория: Велигорск — Дорвань — Нарвель"));
    EXPECT_EQ(choice.tractorText(), QStringLiteral("AE 7777-7 • НАРВА Т-5"));
    EXPECT_EQ(choice.trailerText(), QStringLiteral("A 1111 B-7 • ДОРМАШ ПП-9"));
    EXPECT_TRUE(choice.clearTrailerVisible());
    // details() must give back every field it was built from.
    const CarrierDetails again = choice.details();
    EXPECT_EQ(again.ctGuid, details.ctGuid);
    EXPECT_EQ(again.csGuid, details.csGuid);
    EXPECT_EQ(again.ts1Guid, details.ts1Guid);
    EXPECT_EQ(again.ts2Guid, details.ts2Guid);
    EXPECT_EQ(again.contractNum, details.contractNum);
    EXPECT_EQ(again.maxSumm, details.maxSumm);
}

TEST_F(GuaranteeChoiceTest, StaleOrEmptyStoredKeysAreNotChosen)
{
    // Empty vehicle keys keep the contract but choose no tractor; its text is "не выбран", not two
    // empty parts joined.
    const CarrierDetails noTractor = stored(QString(), QString());
    GuaranteeChoice empty(setup, &noTractor, QString());
    EXPECT_TRUE(empty.hasContract());
    EXPECT_FALSE(empty.hasTractor()); // not " • "
    EXPECT_EQ(empty.tractorText(), QStringLiteral("не выбран"));

    CarrierDetails gone = stored(keys::tractorB, QString());
    // A contract key the database does not hold is not chosen, and the tractor goes with it.
    gone.ctGuid = QStringLiteral("{REMOVED}");
    GuaranteeChoice stale(setup, &gone, QString());
    EXPECT_FALSE(stale.hasContract());
    EXPECT_FALSE(stale.hasTractor()); // no vehicle without a contract
    EXPECT_EQ(stale.carrierText(), QStringLiteral("не выбран"));
}

TEST_F(GuaranteeChoiceTest, AnotherContractDropsBothVehiclesAndClearingDropsTheTrailerOnly)
{
    GuaranteeChoice choice(setup, nullptr, QString());
    // Choosing a tractor before a contract has no effect, and a trailer before a tractor likewise.
    choice.chooseTractor(keys::tractorA); // closed without a contract
    EXPECT_FALSE(choice.hasTractor());
    choice.chooseContract(keys::contract, keys::carrierA);
    EXPECT_TRUE(choice.tractorChoiceOpen());
    EXPECT_FALSE(choice.trailerChoiceOpen());
    choice.chooseTrailer(keys::trailerA); // closed without a tractor
    EXPECT_FALSE(choice.hasTrailer());
    choice.chooseTractor(keys::tractorA);
    choice.chooseTrailer(keys::trailerA);
    EXPECT_TRUE(choice.hasTrailer());
    EXPECT_EQ(choice.trailerLook(), Look::Chosen);

    choice.clearTrailer();
    EXPECT_FALSE(choice.hasTrailer());
    EXPECT_TRUE(choice.hasTractor());
    EXPECT_EQ(choice.trailerLook(), Look::MissingOptional);

    choice.chooseTrailer(keys::trailerA);
    // Another contract drops the tractor and the chosen trailer.
    choice.chooseContract(keys::contract2, keys::carrier2);
    EXPECT_FALSE(choice.hasTractor());
    EXPECT_FALSE(choice.hasTrailer());
    EXPECT_EQ(choice.carrierText(), QStringLiteral("Договор №ТР-7/2026\nОДО «Нарвель-Авто» (BY)"));
}

// A true answer from the callback waives only "Не выбран тягач"; a missing carrier is reported
// either way.
TEST_F(GuaranteeChoiceTest, CheckCases)
{
    const struct {
        bool contract, tractor, waives;
        QStringList descriptions;
    } cases[] = {
        {false, false, false, {"Не выбран перевозчик", "Не выбран тягач"}},
        {false, false, true, {"Не выбран перевозчик"}},
        {true, false, false, {"Не выбран тягач"}},
        {true, false, true, {}},
        {true, true, false, {}},
    };
    for (const auto &c : cases) {
        GuaranteeChoice choice(setup, nullptr, QStringLiteral("06650/161226/0000009"));
        if (c.contract)
            choice.chooseContract(keys::contract, keys::carrierA);
        if (c.tractor)
            choice.chooseTractor(keys::tractorA);
        asked.clear();
        QStringList descriptions, fields;
        for (const GuaranteeCheckError &e : choice.check(server(c.waives))) {
            descriptions << e.description;
            fields << e.field;
            EXPECT_EQ(e.type, 0);
        }
        EXPECT_EQ(descriptions, c.descriptions) << c.contract << c.tractor << c.waives;
        // The callback is asked once per check, even when contract and tractor are both chosen and
        // nothing is reported.
        EXPECT_EQ(asked, QStringList {"06650/161226/0000009"}); // asked on every check
        if (descriptions.size() == 2) {
            EXPECT_EQ(fields, (QStringList {"Перевозчик", "Транспорт"}));
        }
    }
}

TEST_F(GuaranteeChoiceTest, DetailsOfAContractAndTractorWithoutTrailer)
{
    GuaranteeChoice choice(setup, nullptr, QString());
    choice.chooseContract(keys::contract, keys::carrierA);
    choice.chooseTractor(keys::tractorA);
    const CarrierDetails d = choice.details();
    EXPECT_EQ(d.ctGuid, keys::contract);
    EXPECT_EQ(d.csGuid, keys::carrierA);
    EXPECT_EQ(d.ts1Guid, keys::tractorA);
    EXPECT_TRUE(d.ts2Guid.isEmpty());
    EXPECT_EQ(d.contractNum, QStringLiteral("ДГ-101/2026"));
    EXPECT_EQ(d.maxSumm, 150000);
}

TEST_F(GuaranteeChoiceTest, ADatabaseThatCannotBeOpenedIsOneError)
{
    // No file exists at this path, so the constructor must throw LocalDatabaseError rather than
    // return a choice.
    setup.ptoDBPath = file.folder() + QStringLiteral("/gone.fdb");
    try {
        GuaranteeChoice choice(setup, nullptr, QString());
        FAIL() << "opened";
    } catch (const LocalDatabaseError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Не удалось открыть локальную базу данных ПТО"))) << e.what();
    }
}

} // namespace
