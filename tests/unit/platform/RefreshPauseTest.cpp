/*
 * Checks that a RefreshPause stops a timer for the length of its scope. On leaving the scope it
 * starts the timer again only if the timer was running when the pause began, whether the scope
 * ends normally or by an exception. RecordingTimer appends each stop and start to a shared list,
 * so each case compares that list with the calls it expects. The nesting cases show that only the
 * outermost pause restarts the timer, and keepStopped leaves it off.
 */
#include "RecordingTimer.h"

#include "platform/RefreshPause.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

struct PauseCase {
    const char *name;
    bool runningBefore;
    bool throws;
    QStringList calls;
};

// A timer that was stopped still gets the stop but never a start, with or without the error, so
// the restart depends only on the state seen when the pause began.
const PauseCase pauseCases[] = {
    {"RunningTimerRestartsAtTheEnd", true, false, {"stop", "start"}},
    {"RunningTimerRestartsAfterAnError", true, true, {"stop", "start"}},
    {"StoppedTimerStaysStopped", false, false, {"stop"}},
    {"StoppedTimerStaysStoppedAfterAnError", false, true, {"stop"}},
};

class RefreshPauseTest : public ::testing::TestWithParam<PauseCase>
{
};

TEST_P(RefreshPauseTest, StopsForTheScopeAndResumesAsItWas)
{
    const PauseCase &c = GetParam();
    QStringList calls;
    RecordingTimer timer(calls, c.runningBefore);
    bool stoppedInside = false;
    // The pause lives inside the lambda, so its destructor runs on the normal return and during
    // the throw alike; stoppedInside is read while the pause is still in force.
    const auto work = [&] {
        const RefreshPause pause(timer);
        stoppedInside = !timer.isActive();
        if (c.throws)
            throw std::runtime_error("refused");
    };
    if (c.throws)
        EXPECT_THROW(work(), std::runtime_error);
    else
        work();
    EXPECT_TRUE(stoppedInside);
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(timer.isActive(), c.runningBefore);
}

INSTANTIATE_TEST_SUITE_P(RefreshPause, RefreshPauseTest, ::testing::ValuesIn(pauseCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(RefreshPauseNesting, OnlyTheOutermostPauseRestartsTheTimer)
{
    QStringList calls;
    RecordingTimer timer(calls);
    {
        const RefreshPause outer(timer);
        {
            const RefreshPause inner(timer);
            EXPECT_FALSE(timer.isActive());
        }
        EXPECT_FALSE(timer.isActive()) << "the inner pause ended inside the outer one";
    }
    EXPECT_TRUE(timer.isActive());
    // The inner pause found the timer already stopped, so it adds a stop but no start; the single
    // start comes from the outer pause.
    EXPECT_EQ(calls, (QStringList {"stop", "stop", "start"}));
}

TEST(RefreshPauseNesting, AnInnerErrorCaughtInsideLeavesTheOuterPauseInForce)
{
    QStringList calls;
    RecordingTimer timer(calls);
    {
        const RefreshPause outer(timer);
        try {
            const RefreshPause inner(timer);
            throw std::runtime_error("refused");
        } catch (const std::runtime_error &) {
        }
        EXPECT_FALSE(timer.isActive());
    }
    EXPECT_TRUE(timer.isActive());
}

TEST(RefreshPauseKeepStopped, TheTimerStaysStoppedWhenTheScopeSaysSo)
{
    QStringList calls;
    RecordingTimer timer(calls);
    {
        RefreshPause pause(timer);
        pause.keepStopped();
    }
    EXPECT_FALSE(timer.isActive());
    EXPECT_EQ(calls, QStringList {"stop"});
}

} // namespace
