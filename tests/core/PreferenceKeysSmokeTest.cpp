/*
 * Writes a few preferences through the typed layer to an in-memory store and reads them back,
 * checking one raw entry and one default on the way.
 */
#include "core/PreferenceKeys.h"

#include <gtest/gtest.h>

using namespace kavri;

TEST(PreferenceKeys, RecordsAndListsRoundTrip) {
    Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
    Preferences::set(PreferenceKeys::goalsOfTheDay,
                     std::optional<std::vector<GoalResponse>>(
                         std::vector<GoalResponse>{{"1", "2026-03-10", "Ship", true, {}}}));
    auto goals = Preferences::get(PreferenceKeys::goalsOfTheDay);
    ASSERT_TRUE(goals.has_value());
    EXPECT_EQ(goals->at(0).goal, "Ship");
    Preferences::set(PreferenceKeys::timeFormat, TimeFormat::military);
    // An enumeration is stored as JSON text, so the quotes belong to the value.
    EXPECT_EQ(Preferences::store().value("timeFormat").toString(), "\"24-hour\"");
    EXPECT_EQ(Preferences::get(PreferenceKeys::defaultBrowser).name, "Default Browser");
}
