/*
 * Checks VehicleSearch against ScriptedSearch and RecordingPrompts. It covers which typed texts
 * enable a search, that the number reaches the server unchanged and the rows are kept, and that a
 * failed call clears the rows and shows one message box.
 */
#include "RecordingPrompts.h"
#include "ScriptedSearch.h"

#include "search/VehicleSearch.h"
#include "server/ZotraError.h"

#include <gtest/gtest.h>

namespace {

TEST(VehicleSearchRulesTest, ThreeCharactersBesidesSurroundingBlanksEnableTheSearch)
{
    struct Case {
        const char *text;
        bool enabled;
    } cases[] = {{"", false}, {"AB", false}, {"  AB  ", false}, {"\tAB\n", false}, {"ABC", true}, {" A B ", true}, {"  ABC ", true}, {"1234AB-7", true}};
    // Blanks at both ends don't count toward the three characters, so "  AB  " and "\tAB\n" stay
    // disabled. The inner blank of " A B " still counts.
    for (const Case &c : cases)
        EXPECT_EQ(VehicleSearch::canSearch(QString::fromUtf8(c.text)), c.enabled) << c.text;
}

TEST(VehicleSearchTest, NumberIsSentAsTypedAndTheRowsKept)
{
    RecordingPrompts prompts;
    Session session;
    ScriptedSearch calls(session);
    calls.vehicleRows = {{QDateTime(QDate(2026, 3, 4), QTime(10, 0)), QStringLiteral("06611/040326/0000001"), {}, QStringLiteral("CMR 1"), QStringLiteral("1234 AB-7"), 77, 8}};
    VehicleSearch search(calls, prompts);
    // The surrounding blanks are not trimmed before the call, and the brackets in the recorded
    // text make them visible.
    EXPECT_TRUE(search.search(QStringLiteral("  1234 AB-7 ")));
    EXPECT_EQ(calls.asked, QStringList {"searchCar [  1234 AB-7 ]"});
    ASSERT_EQ(search.rows().size(), 1);
    EXPECT_EQ(search.rows()[0].permissionFileId, 77);
    EXPECT_TRUE(prompts.boxes.isEmpty());
}

TEST(VehicleSearchTest, FailedSearchLeavesNoRowsAndShowsTheErrorWithoutIcon)
{
    RecordingPrompts prompts;
    Session session;
    ScriptedSearch calls(session);
    calls.vehicleRows = {{{}, QStringLiteral("R"), {}, {}, {}, 1, 8}};
    VehicleSearch search(calls, prompts);
    // A first successful search fills one row, so the empty result afterwards proves the failure
    // clears earlier rows rather than never filling them.
    ASSERT_TRUE(search.search(QStringLiteral("ABC")));
    ASSERT_EQ(search.rows().size(), 1);
    calls.fails = [] { throw ZotraError(1305, QStringLiteral("PROCEDURE zotra.en_getCstmByParameters_v2 does not exist")); };
    EXPECT_FALSE(search.search(QStringLiteral("ABC")));
    EXPECT_TRUE(search.rows().isEmpty());
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].caption, QStringLiteral("Vorlent"));
    EXPECT_EQ(prompts.boxes[0].icon, UserPrompts::Icon::None);
    EXPECT_EQ(prompts.boxes[0].text,
              QStringLiteral("Во время поиска возникла ошибка: PROCEDURE zotra.en_getCstmByParameters_v2 does not exist"));
}

} // namespace
