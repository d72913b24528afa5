/*
 * Table-driven checks of the refresh rules: when a refresh reloads the document list, counts as a
 * change and announces it, and how the countdown, the timed ping and the announcement channel are
 * worked out. Each ChangeCase pairs inputs with the three expected flags. The sample change is
 * built by latestChangeAt from the shared header, from a time and a status.
 */
#include "refresh/RefreshRules.h"
#include "server/DocumentListCalls.h"

#include "LatestChangeSample.h"

#include <gtest/gtest.h>

namespace {

// Fixed reference moment; every other time in these cases is an offset from it, so the results
// never depend on the clock.
const QDateTime t0(QDate(2026, 3, 1), QTime(10, 0, 0));

// The last three flags are the expected reloadList, changed and announce; the fields before them
// are the inputs.
struct ChangeCase {
    const char *name;
    bool enforce;
    QDateTime updated;
    QDateTime lastSeen;
    int status;
    bool tray;
    bool reload, changed, announce;
};

// A null lastSeen marks the first refresh, and a null updated means the list has no documents.
// Neither case is announced, and an empty list is never a change, even on the first refresh.
const ChangeCase changeCases[] = {
    {"FirstRefreshReadsButDoesNotAnnounce", false, t0, {}, 5, true, true, true, false},
    {"LaterTimeIsAnnounced", false, t0.addSecs(1), t0, 5, true, true, true, true},
    {"LaterByAMillisecondIsAChange", false, t0.addMSecs(1), t0, 5, true, true, true, true},
    {"EqualTimeIsNoChange", false, t0, t0, 5, true, false, false, false},
    {"EarlierTimeIsNoChange", false, t0.addSecs(-60), t0, 5, true, false, false, false},
    {"ForcedRefreshReadsWithoutChange", true, t0, t0, 5, true, true, false, false},
    {"StatusZeroIsNotAnnounced", false, t0.addSecs(1), t0, 0, true, true, true, false},
    {"StatusOneIsNotAnnounced", false, t0.addSecs(1), t0, 1, true, true, true, false},
    {"StatusTwoIsAnnounced", false, t0.addSecs(1), t0, 2, true, true, true, true},
    {"NoTrayNoBalloon", false, t0.addSecs(1), t0, 5, false, true, true, false},
    {"NoDocumentsIsNoChange", false, {}, t0, 0, true, false, false, false},
    {"NoDocumentsOnFirstRefresh", false, {}, {}, 0, true, false, false, false},
};

class ChangeDetectionTest : public ::testing::TestWithParam<ChangeCase>
{
};

TEST_P(ChangeDetectionTest, Decision)
{
    const ChangeCase &c = GetParam();
    // The sample change pairs the case's time with its status, so the status cases (0, 1 and 2 are
    // tried) decide whether a later time gets announced.
    const RefreshRules::ChangeDecision d =
        RefreshRules::decideChange(c.enforce, latestChangeAt(c.updated, c.status), c.lastSeen, c.tray);
    EXPECT_EQ(d.reloadList, c.reload);
    EXPECT_EQ(d.changed, c.changed);
    EXPECT_EQ(d.announce, c.announce);
}

// The name generator gives each case its own label, so a failure names the broken rule.
INSTANTIATE_TEST_SUITE_P(Refresh, ChangeDetectionTest, ::testing::ValuesIn(changeCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(RefreshRulesTest, BalloonNamesTheDocumentAndItsNewStatus)
{
    // The expected text joins three parts with CRLF: the document with its outgoing number, a
    // fixed phrase, and the status name passed in.
    EXPECT_EQ(RefreshRules::balloonText(latestChangeAt(t0, 8), QStringLiteral("Выпуск разрешен")),
              QStringLiteral("Документу ЭГТД (исх. №ИСХ-0017)\r\nприсвоен новый статус:\r\nВыпуск разрешен"));
}

// Remaining time is truncated to whole seconds: 120999 ms gives 120 and 500 ms gives 0. Negative
// time is clamped to 0. The refresh link shows only below 120 seconds, so 120 hides it and 119
// shows it.
TEST(RefreshRulesTest, CountdownAndLink)
{
    struct
    {
        qint64 msecsLeft;
        int seconds;
        bool link;
    } cases[] = {
        {180000, 180, false},
        {120999, 120, false},
        {119999, 119, true},
        {500, 0, true},
        {-5000, 0, true},
    };
    for (const auto &c : cases) {
        const int left = RefreshRules::secondsUntil(t0, t0.addMSecs(c.msecsLeft));
        EXPECT_EQ(left, c.seconds) << c.msecsLeft;
        EXPECT_EQ(RefreshRules::refreshLinkVisible(left), c.link) << c.msecsLeft;
    }
    EXPECT_EQ(RefreshRules::updatePaneText(57), QStringLiteral("Обновление данных: 57"));
}

TEST(RefreshRulesTest, TimedPingIsDueAfterMoreThanTheInterval)
{
    struct
    {
        int interval;
        qint64 msecsSincePing;
        bool due;
    } cases[] = {
        {0, 3600000, false},
        {-5, 3600000, false},
        {60, 60999, false},
        {60, 61000, true},
        {60, 0, false},
    };
    // The first argument is now and the second is the last ping. Elapsed time counts in whole
    // seconds and must exceed the interval. With an interval of 60, 60999 ms (60 s) is not due and
    // 61000 ms (61 s) is. An interval of zero or less is never due.
    for (const auto &c : cases)
        EXPECT_EQ(RefreshRules::pingDue(t0.addMSecs(c.msecsSincePing), t0, c.interval), c.due)
            << c.interval << " " << c.msecsSincePing;
    // With no ping recorded yet, a ping is due at once.
    EXPECT_TRUE(RefreshRules::pingDue(t0, QDateTime(), 60));
}

TEST(RefreshRulesTest, NewStatusIsAnnouncedWhereTheUserSeesIt)
{
    using RefreshRules::Announcement;
    struct
    {
        bool tray, service;
        Announcement channel;
    } cases[] = {
        {true, true, Announcement::Balloon},
        {true, false, Announcement::Balloon},
        {false, true, Announcement::DesktopNotification},
        {false, false, Announcement::StatusBar},
    };
    // The tray wins whenever it exists. Without it, the service gives a desktop notification, and
    // with neither the status bar is used.
    for (const auto &c : cases)
        EXPECT_EQ(RefreshRules::announcementChannel(c.tray, c.service), c.channel) << c.tray << " " << c.service;
}

} // namespace
