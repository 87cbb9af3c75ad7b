#include "core/Iso8601.h"

#include <gtest/gtest.h>

using namespace kavri;

TEST(Iso8601, AcceptsOnlyTheInternetFormWithFraction) {
    struct Case {
        const char* text;
        bool parses;
    } cases[] = {
        {"2024-03-05T09:30:00.000Z", true},      {"2024-03-05T09:30:00.5+01:00", true},
        {"2024-03-05T09:30:00Z", false},         // no fraction
        {"2024-03-05T09:30:00.000", false},      // no zone
        {"2024-03-05 09:30:00.000Z", false},     // space separator
        {"2024-02-30T09:30:00.000Z", false},     // no such day
        {"2024-03-05T24:00:00.000Z", false},     // no such hour
        {"2024-03-05T09:30:00.000+01:60", false} // no such offset
    };
    for (const auto& c : cases)
        EXPECT_EQ(iso8601::parse(c.text).has_value(), c.parses) << c.text;
    EXPECT_EQ(*iso8601::parse("2024-03-05T09:30:00.250+01:00"),
              QDateTime(QDate(2024, 3, 5), QTime(8, 30, 0, 250), Qt::UTC));
    EXPECT_TRUE(iso8601::parse("2024-03-05T09:30:00Z", false).has_value());
    EXPECT_EQ(iso8601::format(*iso8601::parse("2024-03-05T09:30:00.250+01:00")), "2024-03-05T08:30:00.250Z");
}
