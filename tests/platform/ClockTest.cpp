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
    clock.sleep(3h);
    EXPECT_EQ(wall, 1);
    EXPECT_EQ(running, 0);
    clock.advance(2h);
    EXPECT_EQ(running, 1);
}

TEST(ManualClock, DroppedHandleCancels) {
    test::ManualClock clock;
    int fired = 0;
    {
        auto t = clock.after(1s, [&] { ++fired; });
    }
    clock.advance(2s);
    EXPECT_EQ(fired, 0);
}

} // namespace
