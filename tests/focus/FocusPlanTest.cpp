/*
 * Checks how a focus length is split into rounds and breaks, how the rounds become timed frames,
 * how those are cut to the seconds left, and how stored lengths are published. The first three
 * work on plain values, two of them from tables of cases. The last one installs its own preference
 * store, which is shared through static calls, so it does so before anything reads a preference.
 */
#include "account/FocusPlan.h"

#include "core/PreferenceKeys.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"

#include <gtest/gtest.h>

using namespace kavri;

namespace {

TEST(FocusPlanTest, BestFocusCycleSplitsLengths) {
    struct Case {
        qint64 minutes;
        bool withBreaks;
        FocusCycle expected;
    };
    // Each expectation reads focus minutes, break minutes, rounds and whether there are breaks.
    // For 100 minutes, four rounds of 22 + 3 fit exactly, while three of 25 + 5 would leave 10.
    // For 45, two rounds of 19 + 3 leave 1.
    const std::vector<Case> cases{
        {21, true, {21, 0, 1, false}}, // too short for a break
        {22, true, {19, 3, 1, true}},
        {25, true, {22, 3, 1, true}},
        {28, true, {25, 3, 1, true}},
        {30, true, {25, 5, 1, true}},
        {35, true, {30, 5, 1, true}},
        {36, true, {30, 5, 1, true}}, // no exact fit: the smallest remainder, later pairs win ties
        {40, true, {30, 5, 1, true}},
        {45, true, {19, 3, 2, true}},
        {50, true, {22, 3, 2, true}},
        {55, true, {22, 5, 2, true}},
        {60, true, {25, 5, 2, true}},
        {90, true, {25, 5, 3, true}},
        {100, true, {22, 3, 4, true}},
        {240, true, {25, 5, 8, true}},
        {90, false, {90, 0, 1, false}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bestFocusCycle(c.minutes, c.withBreaks), c.expected) << c.minutes << " minutes";
}

TEST(FocusPlanTest, FramesFollowEveryFocusWithABreakWhenWanted) {
    // Lengths go in as minutes and come out as seconds: 25 gives 1500 and 5 gives 300. The last
    // focus has its break too.
    const auto frames = makeFocusTimeFrames(2, 25, 5, true);
    std::vector<std::pair<bool, qint64>> shape;
    for (const auto& f : frames)
        shape.emplace_back(f.isBreak, f.duration);
    EXPECT_EQ(shape,
              (std::vector<std::pair<bool, qint64>>{{false, 1500}, {true, 300}, {false, 1500}, {true, 300}}));
    EXPECT_NE(frames[0].id, frames[2].id);
    EXPECT_EQ(makeFocusTimeFrames(2, 25, 5, false).size(), 2u);
    EXPECT_TRUE(makeFocusTimeFrames(0, 25, 5, true).empty());

    FocusTimeFrame decoded;
    ASSERT_TRUE(fromJson(toJson(frames[1]), decoded));
    EXPECT_EQ(decoded, frames[1]);
}

TEST(FocusPlanTest, ThePlanLeftIsItsLastSecondsTheFirstFrameCut) {
    const auto frames = makeFocusTimeFrames(2, 25, 5, true); // 25, 5, 25, 5 minutes
    struct Case {
        qint64 seconds;
        std::vector<qint64> durations;
        std::size_t firstFrame; // the index in the whole plan of the first frame left
    };
    const std::vector<Case> cases{
        {3600, {1500, 300, 1500, 300}, 0}, // all of it
        {4000, {1500, 300, 1500, 300}, 0}, // a session longer than its plan holds it whole
        {3000, {900, 300, 1500, 300}, 0},  // resumed ten minutes in
        {1800, {1500, 300}, 2},            // a frame's border
        {100, {100}, 3},
        {0, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        // Time is taken off the front. With 3000 of 3600 seconds left, 600 are gone and the first
        // frame keeps 900; with 100 left, only the end of the last break remains, at index 3.
        const auto left = planLeft(frames, c.seconds);
        std::vector<qint64> durations;
        for (const auto& frame : left)
            durations.push_back(frame.duration);
        EXPECT_EQ(durations, c.durations);
        for (std::size_t i = 0; i < left.size(); ++i) {
            // A cut frame keeps its id, so it can still be matched to the frame of the whole plan.
            EXPECT_EQ(left[i].id, frames[c.firstFrame + i].id);
            EXPECT_EQ(left[i].isBreak, frames[c.firstFrame + i].isBreak);
        }
    }
}

TEST(FocusPlanTest, DurationPublisherSendsTheStoredPlanAndEveryChange) {
    // A fresh store in memory leaves the keys not set here at their defaults, which is where the
    // 5, 1 and true of the first expected value come from.
    Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
    Preferences::set(PreferenceKeys::focusFullTime, qint64(40));
    FocusDurationObserver observer;
    const auto publisher = observer.focusDurationPublisher();
    // Changed before anyone subscribes, yet the subscriber still gets the plan with one cycle
    // first and the one with two after it.
    Preferences::set(PreferenceKeys::focusCycle, qint64(2));
    std::vector<FocusDurationPreferences> seen;
    auto subscription = publisher.sink([&](const FocusDurationPreferences& p) { seen.push_back(p); });
    Preferences::set(PreferenceKeys::focusWithBreaks, false);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], (FocusDurationPreferences{40, 5, 1, true})) << "as read when built";
    EXPECT_EQ(seen[1], (FocusDurationPreferences{40, 5, 2, true}));
    EXPECT_EQ(seen[2], (FocusDurationPreferences{40, 5, 2, false}));
}

} // namespace
