// The countdown on a manual clock: it counts time passed, which a sleep is and a step of the wall
// clock is not, whether or not a view shows its seconds.

#include "focus/FocusCountdown.h"
#include "support/ManualClock.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kavri;
using namespace std::chrono_literals;

namespace {

struct CountedSession {
    explicit CountedSession(bool secondsShown) {
        countdown.setSecondsShown(secondsShown);
        countdown.start(25 * 60);
    }
    std::shared_ptr<test::ManualClock> clock = std::make_shared<test::ManualClock>();
    std::vector<qint64> runOuts;
    FocusCountdown countdown{clock,
                             [] {
                                 return FocusCountdown::Plan{25 * 60, {}};
                             },
                             [this](qint64 left) { runOuts.push_back(left); }};
};

TEST(FocusCountdownTest, AStepOfTheWallClockPassesNoTimeASleepDoes) {
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "seconds shown" : "nothing shows them");
        CountedSession session(shown);
        session.clock->advance(5min);
        session.clock->step(30min);
        EXPECT_EQ(session.countdown.remaining(), 20 * 60);
        session.clock->step(-45min);
        EXPECT_EQ(session.countdown.remaining(), 20 * 60);
        EXPECT_TRUE(session.runOuts.empty()) << "nothing ran out at the steps";

        session.clock->advance(20min - 1s);
        EXPECT_EQ(session.countdown.remaining(), 1);
        EXPECT_TRUE(session.runOuts.empty());
        session.clock->advance(1s);
        EXPECT_EQ(session.countdown.remaining(), 0);
        session.clock->advance(1s);
        EXPECT_EQ(session.runOuts, std::vector<qint64>{0}) << "at the wake after its length, not before";

        // A sleep past the planned end: told a second after the wake, not after the running time
        // it had left.
        CountedSession slept(shown);
        slept.clock->advance(14min);
        slept.clock->sleep(30min);
        EXPECT_EQ(slept.countdown.remaining(), 0);
        slept.clock->advance(1s);
        EXPECT_EQ(slept.runOuts, std::vector<qint64>{0});

        // A sleep short of it comes off the seconds left.
        CountedSession napped(shown);
        napped.clock->sleep(10min);
        EXPECT_EQ(napped.countdown.remaining(), 15 * 60);
        EXPECT_TRUE(napped.runOuts.empty());
    }
}

// Standing still, it keeps its seconds across a sleep and a step alike.
TEST(FocusCountdownTest, AHeldCountdownKeepsItsSecondsAcrossSleepAndStep) {
    CountedSession session(false);
    session.clock->advance(1min);
    session.countdown.pause();
    session.clock->sleep(1h);
    session.clock->step(1h);
    session.clock->advance(1min);
    EXPECT_EQ(session.countdown.remaining(), 24 * 60);
    session.countdown.release();
    session.clock->advance(1min);
    EXPECT_EQ(session.countdown.remaining(), 23 * 60);
    EXPECT_TRUE(session.runOuts.empty());
}

} // namespace
