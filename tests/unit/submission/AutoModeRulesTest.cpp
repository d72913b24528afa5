/*
 * Checks the AutoModeRules decisions about user-facing boxes. Only AutoMode 2 drops the window
 * message, and the unknown value 3 behaves like 0 and 1. An empty message is not shown. Sending
 * failures are reported only for the user's own pick, and the sending dialog is skipped only for
 * the automatic outbox when the document could go.
 */
#include "submission/AutoModeRules.h"

#include <gtest/gtest.h>

namespace {

// Which boxes and dialogs each AutoMode value keeps, in one table.
TEST(AutoModeRulesTest, OnlyTheAutomaticModeRunsWithoutTheWindowsBoxesAndDialog)
{
    const QString text = QStringLiteral("Документ передан успешно.");
    using namespace AutoModeRules;
    // The rule calls run when the table is built, so each row holds a result that is already
    // computed.
    const struct {
        const char *what;
        bool actual;
        bool expected;
    } cases[] = {
        {"window box, AutoMode 0", showsWindowMessage(0, text), true},
        {"window box, AutoMode 1", showsWindowMessage(1, text), true},
        {"window box, AutoMode 2", showsWindowMessage(2, text), false},
        {"window box, an unknown AutoMode", showsWindowMessage(3, text), true},
        {"empty window box, AutoMode 1", showsWindowMessage(1, QString()), false},
        {"sending failure, the user's pick", reportsSendingFailure(false), true},
        {"sending failure, the automatic outbox", reportsSendingFailure(true), false},
        {"sending dialog, the user's pick that could go", asksForSendingChoice(false, true), true},
        {"sending dialog, the user's pick that could not go", asksForSendingChoice(false, false), true},
        {"sending dialog, the automatic outbox, could go", asksForSendingChoice(true, true), false},
        {"sending dialog, the automatic outbox, could not go", asksForSendingChoice(true, false), true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.what;
}

} // namespace
