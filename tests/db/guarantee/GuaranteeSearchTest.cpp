/*
 * Tests the guarantee search on the demo database: findContracts by typed text, admitted types and
 * a reference time, carrierVehicles for the preview, and findVehicles by kind and text. The
 * numbers helper reduces contract lines to sorted "number/UNP" strings, while regNos keeps the
 * vehicles in the order returned, so each case compares against one list. Further tests cover
 * typed wildcards and letter case, texts longer than the columns, and parameters the engine
 * refuses only while fetching, which must throw LocalDatabaseError. A fixture-free test covers
 * policyExpired and the count captions.
 */
#include "GuaranteeDemoKeys.h"
#include "LocalTestDatabase.h"

#include "guarantee/GuaranteeSearch.h"
#include "guarantee/LocalDatabase.h"
#include "guarantee/LocalDatabaseError.h"

namespace {

namespace keys = GuaranteeDemoKeys;
using namespace GuaranteeSearch;

class GuaranteeSearchTest : public ::testing::Test
{
protected:
    LocalTestDatabase file {LocalTestDatabase::demoRows()};
    LocalDatabase db {file.path(), QStringLiteral("SYSDBA"), QStringLiteral("masterkey")};

    // By default now is the current time; contracts ended before it are left out, as the ДГ-55
    // cases show.
    QStringList numbers(const QString &text, const QDateTime &now = QDateTime::currentDateTime())
    {
        QStringList found;
        // Joining number and UNP keeps apart two lines of one contract that differ only in their
        // carrier.
        for (const ContractLine &line : findContracts(db.connection(), text, 1, QString::fromLatin1(carrierContractTypes), now))
            found << line.number + QLatin1Char('/') + line.unp;
        // Sorted so that the comparison does not depend on the order of the lines.
        found.sort();
        return found;
    }
    QStringList regNos(const QList<VehicleRow> &rows)
    {
        QStringList found;
        // Kept in the order returned, so the vehicle cases also check the ordering by registration
        // number.
        for (const VehicleRow &row : rows)
            found << row.regNo;
        return found;
    }
};

TEST_F(GuaranteeSearchTest, ContractSearchCases)
{
    const QStringList all {"ДГ-101/2026/191100001", "ДГ-101/2026/192200002", "ТР-7/2026/193300003"};
    const struct {
        const char *typed;
        QStringList expected;
    } cases[] = {
        {"", all},                                                      // ended, closed, foreign type, withdrawn carrier left out
        {"дг-101", {"ДГ-101/2026/191100001", "ДГ-101/2026/192200002"}}, // lower case finds upper-case numbers
        {"вестра", {"ДГ-101/2026/191100001"}},                          // the customer's name in any case
        {"1911", {"ДГ-101/2026/191100001"}},                            // the taxpayer number from its start
        {"91100001", {}},                                               // ... and not inside it
        {"%", all},                                                     // a typed wildcard is a wildcard
        {"19_2", {"ДГ-101/2026/192200002"}},
        {"ДГ-55", {}},  // ended yesterday
        {"ДГ-60", {}},  // contract status 1
        {"ДГ-61", {}},  // type not admitted
        {"снятый", {}}, // carrier status 1
    };
    // The typed text is printed on a mismatch, naming the failing case.
    for (const auto &c : cases)
        EXPECT_EQ(numbers(QString::fromUtf8(c.typed)), c.expected) << c.typed;
}

TEST_F(GuaranteeSearchTest, TwoCarriersOfOneContractAreTwoLines)
{
    // ДГ-101 has two carriers, so the one contract yields two lines that share contractGuid, sum
    // and date and differ in carrierGuid.
    const QList<ContractLine> lines = findContracts(db.connection(), QStringLiteral("ДГ-101"), 1,
                                                    QString::fromLatin1(carrierContractTypes), QDateTime::currentDateTime());
    ASSERT_EQ(lines.size(), 2);
    QStringList carriers {lines[0].carrierGuid, lines[1].carrierGuid};
    carriers.sort();
    EXPECT_EQ(carriers, (QStringList {keys::carrierA, keys::carrierB}));
    for (const ContractLine &line : lines) {
        EXPECT_EQ(line.contractGuid, keys::contract);
        EXPECT_EQ(line.summ, 150000);
        // The demo contract is dated 30 days before today at 00:00.
        EXPECT_EQ(line.date, QDateTime(QDate::currentDate().addDays(-30), QTime(0, 0)));
    }
}

// Moving the reference time 30 days back moves the cut-off, so a contract that ended yesterday is
// found again.
TEST_F(GuaranteeSearchTest, TheEndOfValidityIsComparedWithTheTimeGiven)
{
    // A month ago ДГ-55/2025 was still in force.
    EXPECT_TRUE(numbers(QStringLiteral("ДГ-55"), QDateTime::currentDateTime().addDays(-30)).contains("ДГ-55/2025/194400004"));
}

TEST_F(GuaranteeSearchTest, OnlyIntegersArePastedAsTypes)
{
    // A types text that is not made of integers is rejected with LocalDatabaseError.
    EXPECT_THROW(findContracts(db.connection(), QString(), 1, QStringLiteral("3) or (1=1"), QDateTime::currentDateTime()),
                 LocalDatabaseError);
    // A single integer is accepted as the types text; with 99 and type 0 the demo rows hold
    // exactly one matching contract.
    EXPECT_EQ(findContracts(db.connection(), QString(), 99, QStringLiteral("0"), QDateTime::currentDateTime()).size(), 1);
}

TEST_F(GuaranteeSearchTest, PreviewShowsTheCarriersVehiclesOfBothKinds)
{
    // CarrierA's vehicles of both kinds (A 5678 A-7 is of kind 1, as the vehicle cases show),
    // without its withdrawn one.
    QStringList a = regNos(carrierVehicles(db.connection(), keys::contract, keys::carrierA));
    a.sort();
    EXPECT_EQ(a, (QStringList {"A 5678 A-7", "AB 0001-7", "AB 1234-7"})); // the withdrawn one left out
    // Empty contract and carrier keys give an empty list, not an error.
    EXPECT_TRUE(carrierVehicles(db.connection(), QString(), QString()).isEmpty());
}

TEST_F(GuaranteeSearchTest, VehicleSearchCases)
{
    // Kind 0 and kind 1 list different vehicles; "ab" finds nothing because the text is matched as
    // typed, and "_" matches any single character.
    const struct {
        int kind;
        const char *typed;
        QStringList expected;
    } cases[] = {
        {0, "", {"AB 0001-7", "AB 1234-7", "AE 7777-7"}}, // every carrier's, ordered by number
        {1, "", {"A 1111 B-7", "A 5678 A-7"}},
        {0, "1234", {"AB 1234-7"}},
        {0, "ab", {}}, // as typed: no case change
        {0, "A_ 7", {"AE 7777-7"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(regNos(findVehicles(db.connection(), keys::contract, c.kind, QString::fromUtf8(c.typed))), c.expected)
            << c.kind << c.typed;
}

// Texts longer than the 20 characters of PC_UNN and PA_REGNO reach the engine whole: they
// neither fail nor lose their end, up to the longest text the search box takes.
TEST_F(GuaranteeSearchTest, TextsLongerThanTheColumnsAreSearchedWhole)
{
    // Nine digits plus 31 '%' make 40 characters, twice the 20-character column, yet the text
    // still matches as a prefix pattern.
    const QString pad40 = QStringLiteral("191100001") + QString(31, u'%');
    ASSERT_EQ(pad40.size(), 40);
    EXPECT_EQ(numbers(pad40), QStringList {"ДГ-101/2026/191100001"}) << "the taxpayer number's pattern, wildcards and all";
    EXPECT_EQ(numbers(QStringLiteral("ООО «Вестра Логистик»")), QStringList {"ДГ-101/2026/191100001"}) << "a full name";
    // At 40 characters this name is longer than the stored one: no line matches and nothing fails.
    const QString name40 = QStringLiteral("ООО «Вестра Логистик», г. Велигорск, BY.");
    ASSERT_EQ(name40.size(), 40);
    EXPECT_EQ(numbers(name40), QStringList {}) << "no match, and no failure";
    EXPECT_EQ(numbers(QString(31, u'%') + QStringLiteral("вестра") + QString(3, u'%')), QStringList {"ДГ-101/2026/191100001"});
    // Exactly maxSearchLength characters, the longest text accepted; one more throws, as the next
    // test shows.
    const QString longest = QString(GuaranteeSearch::maxSearchLength - 1, u'%') + QStringLiteral("Ж");
    EXPECT_EQ(numbers(longest), QStringList {});

    EXPECT_EQ(regNos(findVehicles(db.connection(), keys::contract, 0, QStringLiteral("AB 1234-7") + QString(31, u'%'))),
              QStringList {"AB 1234-7"});
    // Forty 'Ж' characters exceed PA_REGNO and find nothing, without an error.
    EXPECT_TRUE(findVehicles(db.connection(), keys::contract, 0, QString(40, u'Ж')).isEmpty());
}

// A refusal the engine reports only when the rows are fetched is an error, never an empty list.
TEST_F(GuaranteeSearchTest, ARefusedParameterIsAnErrorNotAnEmptyResult)
{
    // One character past maxSearchLength is refused by the engine while fetching and must throw.
    EXPECT_THROW(numbers(QString(GuaranteeSearch::maxSearchLength + 1, u'x')), LocalDatabaseError);
    EXPECT_THROW(numbers(QStringLiteral("中")), LocalDatabaseError); // no such character in the database's WIN1251
    EXPECT_THROW(findVehicles(db.connection(), keys::contract, 0, QStringLiteral("中")), LocalDatabaseError);
}

TEST(GuaranteeSearchRules, ExpiredPolicyIsOneThatEndedBeforeToday)
{
    // A fixed date makes the boundary exact: an end at 23:59 the day before has expired, an end at
    // 00:00 today has not, and an invalid end never has.
    const QDate today(2026, 12, 16);
    EXPECT_TRUE(policyExpired(QDateTime(today.addDays(-1), QTime(23, 59)), today));
    EXPECT_FALSE(policyExpired(QDateTime(today, QTime(0, 0)), today));
    EXPECT_FALSE(policyExpired(QDateTime(), today));
    // The count goes into each caption's fixed text unchanged, for 3 as for 0.
    EXPECT_EQ(contractCountCaption(3), QStringLiteral("Поиск (найдено 3 договоров)"));
    EXPECT_EQ(vehicleCountCaption(0), QStringLiteral("Поиск (найдено 0 трасп. средств)"));
}

} // namespace
