// A write with no answer in time followed up: the tries' times, what ends them, and what a late
// answer does once the follow-up ended.

#include "core/LateWriteFollowUp.h"
#include "support/ManualClock.h"

#include <gtest/gtest.h>

using namespace kavri;
using namespace std::chrono_literals;

namespace {

// Records when tries happen and whether the follow-up ran out. The callbacks it hands out capture
// this object, so it is declared before the follow-up that holds them and outlives it.
struct Tries {
    std::shared_ptr<test::ManualClock> clock = std::make_shared<test::ManualClock>();
    QDateTime began = clock->now();
    std::vector<qint64> at; // seconds after the beginning
    // Kept instead of called, so a test decides when a try answers and with what.
    LateWriteFollowUp::Settled answer;
    int over = 0;

    LateWriteFollowUp::Try attempt() {
        return [this](LateWriteFollowUp::Settled settled) {
            at.push_back(began.secsTo(clock->now()));
            answer = std::move(settled);
        };
    }
    std::function<void()> ended() {
        return [this] { ++over; };
    }
};

TEST(LateWriteFollowUp, TriesAfterEachWaitUntilOneSettlesOrTheLongestWaitsTryFailed) {
    Tries reads;
    LateWriteFollowUp followUp(reads.clock);
    followUp.beginAfterWait(reads.attempt(), reads.ended());
    // Each wait counts from the failed answer, not from the try. The first try runs at 30 seconds;
    // its answer at 240 leads to a try at 300, and the answer at 480 to one at 600, after waits of
    // 30, 60 and 120 seconds. The third failure ends it.
    for (int i = 0; i < 3; ++i) {
        reads.clock->advance(4min);
        ASSERT_TRUE(reads.answer);
        // Taking the callback out leaves the field empty, so the check above fails in the next
        // round if no new try was made.
        std::exchange(reads.answer, nullptr)(false);
    }
    EXPECT_EQ(reads.at, (std::vector<qint64>{30, 240 + 60, 480 + 120}));
    EXPECT_EQ(reads.over, 1);
    EXPECT_FALSE(followUp.following());
    reads.clock->advance(10min);
    EXPECT_EQ(reads.at.size(), 3u) << "nothing after the last try";

    Tries sends;
    LateWriteFollowUp resend(sends.clock);
    resend.beginNow(sends.attempt(), sends.ended());
    ASSERT_EQ(sends.at, std::vector<qint64>{0});
    // A failed immediate try is followed by the same first wait of 30 seconds.
    std::exchange(sends.answer, nullptr)(false);
    sends.clock->advance(30s);
    ASSERT_EQ(sends.at.size(), 2u);
    std::exchange(sends.answer, nullptr)(true);
    EXPECT_FALSE(resend.following());
    sends.clock->advance(10min);
    EXPECT_EQ(sends.at.size(), 2u);
    EXPECT_EQ(sends.over, 0) << "settled, not over";
}

TEST(LateWriteFollowUp, ALateAnswerAfterACancelOrANewBeginningSettlesNothing) {
    Tries tries;
    LateWriteFollowUp followUp(tries.clock);
    followUp.beginNow(tries.attempt(), tries.ended());
    auto first = std::exchange(tries.answer, nullptr);
    followUp.beginAfterWait(tries.attempt(), tries.ended());
    // This answer belongs to the beginning that was replaced. The one pending timer is the wait of
    // the new one.
    first(false);
    EXPECT_EQ(tries.clock->pendingTimers(), 1u) << "the old try's answer arms no second wait";
    followUp.cancel();
    tries.clock->advance(10min);
    // The single try is the immediate one at the start; the cancelled wait never led to another.
    EXPECT_EQ(tries.at.size(), 1u);
    EXPECT_EQ(tries.over, 0);

    // A try that answers at once, and a follow-up gone before its try answers.
    auto gone = std::make_unique<LateWriteFollowUp>(tries.clock);
    // The answer comes while beginNow is still running, and the failure must leave the follow-up
    // waiting for its next try.
    gone->beginNow([](LateWriteFollowUp::Settled settled) { settled(false); }, tries.ended());
    EXPECT_TRUE(gone->following());
    // Destroying it with a wait pending must drop the wait, or the advance below would call into a
    // dead object.
    gone.reset();
    tries.clock->advance(10min);
    EXPECT_EQ(tries.over, 0);
}

} // namespace
