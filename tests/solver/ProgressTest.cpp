/*
 * Checks the test helpers for progress and time: NullProgress raises its escape flag at a chosen
 * call of processEvents, formatSeconds shows one decimal, and ManualClock moves by a fixed step on
 * each reading.
 */
#include "solver/Progress.h"
#include "solver/Clock.h"

#include <gtest/gtest.h>

namespace {

TEST(Progress, NullProgressRaisesEscAtTheChosenEventsCall)
{
    solver::NullProgress progress;
    progress.abortAtEventsCall = 3;
    progress.processEvents();
    progress.processEvents();
    EXPECT_FALSE(progress.escAbort());
    progress.processEvents();
    EXPECT_TRUE(progress.escAbort());
    progress.setEscAbort(false);
    EXPECT_FALSE(progress.escAbort());
}

TEST(Progress, SecondsShowOneDecimal)
{
    EXPECT_EQ(solver::formatSeconds(0.0), "0.0");
    EXPECT_EQ(solver::formatSeconds(12.345), "12.3");
    EXPECT_EQ(solver::formatSeconds(59.96), "60.0");
}

TEST(Clock, ManualClockStepsPerReading)
{
    // Each reading adds the step: 100 + 5 = 105, then 105 + 1000 + 5 = 1110.
    solver::ManualClock clock(100.0, 5.0);
    EXPECT_DOUBLE_EQ(clock.nowMs(), 105.0);
    clock.advance(1000.0);
    EXPECT_DOUBLE_EQ(clock.nowMs(), 1110.0);
    EXPECT_EQ(clock.readings, 2);
    solver::Clock& wall = solver::systemClock();
    const double first = wall.nowMs();
    EXPECT_LE(first, wall.nowMs());
}

} // namespace
