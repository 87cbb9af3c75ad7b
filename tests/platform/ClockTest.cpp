/*
 * Pins down how the manual clock treats its two kinds of timer: after() and every() count running
 * time, while at() waits for a wall-clock moment. Time moves only when a test calls advance(),
 * sleep(), step() or setWallClock(), so the results do not depend on real time. The handles
 * returned must be kept, since dropping one cancels its timer.
 */
#include "support/ManualClock.h"

#include <gtest/gtest.h>

using namespace kavri;
using namespace std::chrono_literals;

namespace {

TEST(ManualClock, FiresTimersInDeadlineOrderAndStopsOnCancel) {
    test::ManualClock clock;
    std::vector<QString> fired;
    auto a = clock.after(2s, [&] { fired.push_back("a"); });
    auto b = clock.after(1s, [&] { fired.push_back("b"); });
    auto r = clock.every(1500ms, [&] { fired.push_back("r"); });
    clock.advance(3s);
    // Due at 1 s (b), 1.5 s (r), 2 s (a) and 3 s (r again); a deadline exactly at the end of the
    // advance still fires.
    EXPECT_EQ(fired, (std::vector<QString>{"b", "r", "a", "r"}));
    r.cancel();
    clock.advance(10s);
    EXPECT_EQ(fired.size(), 4u);
}

TEST(ManualClock, WallDeadlineFiresAfterSleepWhileRunningTimeStands) {
    test::ManualClock clock(QDateTime(QDate(2026, 3, 10), QTime(23, 0)));
    int wall = 0, running = 0;
    auto d = clock.at(QDateTime(QDate(2026, 3, 11), QTime(0, 0)), [&] { ++wall; });
    auto t = clock.after(2h, [&] { ++running; });
    // 23:00 plus three hours is 02:00, past the midnight deadline, while the two-hour timer has
    // not moved at all.
    clock.sleep(3h);
    EXPECT_EQ(wall, 1);
    EXPECT_EQ(running, 0);
    clock.advance(2h);
    EXPECT_EQ(running, 1);
}

// Running time and sleeps pass, a step of the wall clock does not; a step is told as a jump, as a
// wake is, and the wall deadlines it skipped over fire.
TEST(ManualClock, ElapsedTimeCountsSleepsAndNotSteps) {
    test::ManualClock clock(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    std::vector<WallClockJump> jumps;
    auto sink = clock.wallClockJumps().sink([&](const WallClockJump& jump) { jumps.push_back(jump); });
    int wall = 0, running = 0;
    auto d = clock.at(QDateTime(QDate(2026, 3, 10), QTime(9, 20)), [&] { ++wall; });
    auto t = clock.after(10min, [&] { ++running; });
    const auto start = clock.elapsed();

    clock.advance(1min);
    clock.sleep(2min);
    clock.step(30min);
    EXPECT_EQ(clock.elapsed() - start, 3min);
    // 9:00 plus 1, 2 and 30 minutes; only the first two count as elapsed.
    EXPECT_EQ(clock.now(), QDateTime(QDate(2026, 3, 10), QTime(9, 33)));
    // The sleep and the step are each told as a jump, the plain advance is not. The second starts
    // at 9:03, just before the step.
    ASSERT_EQ(jumps.size(), 2u);
    EXPECT_EQ(jumps[1].from, QDateTime(QDate(2026, 3, 10), QTime(9, 3)));
    // The 9:20 deadline lies inside the step from 9:03 to 9:33. The ten-minute timer has run for
    // one minute only.
    EXPECT_EQ(wall, 1);
    EXPECT_EQ(running, 0);

    clock.setWallClock(QDateTime(QDate(2026, 3, 10), QTime(8, 0))); // backwards: a step
    EXPECT_EQ(clock.elapsed() - start, 3min);
    // The start time plus the three elapsed minutes, in UTC, untouched by either step.
    EXPECT_EQ(clock.unsteppedFromAnyThread(), QDateTime(QDate(2026, 3, 10), QTime(9, 3)).toUTC());
}

TEST(ManualClock, DroppedHandleCancels) {
    test::ManualClock clock;
    int fired = 0;
    {
        // The handle dies at the closing brace, before its second has passed.
        auto t = clock.after(1s, [&] { ++fired; });
    }
    clock.advance(2s);
    EXPECT_EQ(fired, 0);
}

} // namespace
