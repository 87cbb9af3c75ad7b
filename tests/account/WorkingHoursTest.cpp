/*
 * Checks how working hours are decoded and what is derived from them. Time texts are parsed into
 * hours and minutes, these become minutes after midnight, and each day uses them to sort its
 * intervals. From the days that have intervals comes the last working day of the week. The
 * received intervals remain the source: derived values sent in the JSON are recomputed, and
 * comparing whole weeks ignores them.
 */
#include "account/WorkingHours.h"
#include "AccountFixtures.h"

#include <gtest/gtest.h>

using namespace kavri;
using namespace kavri::test;

namespace {

// Returns each interval as "start-end", despite the name, so that a failed order check prints
// readable text.
QStringList starts(const std::vector<Interval>& intervals) {
    QStringList out;
    for (const auto& i : intervals)
        out << i.start + "-" + i.end;
    return out;
}

TEST(HourMin, ParsesTheFirstHourAndMinuteParts) {
    // The parser looks for digits, a colon and one or two more digits, and ignores what surrounds
    // them: "x12:30" gives 12:30, and "9:305" stops at 9:30. It does not check ranges, so 9:75
    // passes. An hour too large for 64 bits gives no result.
    struct Case {
        const char* text;
        std::optional<std::pair<qint64, qint64>> parsed;
    } cases[] = {
        {"9:30", {{9, 30}}},    {"09:05", {{9, 5}}},      {"24:00", {{24, 0}}},
        {"0:00", {{0, 0}}},     {"9:305", {{9, 30}}},     {"1:2:3", {{1, 2}}},
        {"x12:30", {{12, 30}}}, {"12:30 PM", {{12, 30}}}, {"9:75", {{9, 75}}},
        {":30", std::nullopt},  {"930", std::nullopt},    {"9:", std::nullopt},
        {"9:ab", std::nullopt}, {"", std::nullopt},       {"99999999999999999999:00", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto parsed = HourMin::parse(c.text);
        // Asserted first, because the comparisons below read the expected pair whenever parsing
        // succeeded.
        ASSERT_EQ(parsed.has_value(), c.parsed.has_value()) << c.text;
        if (parsed) {
            EXPECT_EQ(parsed->hour, c.parsed->first) << c.text;
            EXPECT_EQ(parsed->minutes, c.parsed->second) << c.text;
        }
    }
}

TEST(Interval, DerivesMinutesAfterMidnightFromEachSide) {
    const Interval interval("9:30", "24:00");
    // 9:30 is 9 * 60 + 30 = 570, and 24:00 is kept as the end of the day, 1440, instead of
    // wrapping to 0.
    EXPECT_EQ(interval.startInMins, 570);
    EXPECT_EQ(interval.endInMins, 1440);

    // Each side is parsed by itself, so a bad start leaves the end usable: 17 * 60 = 1020.
    const Interval malformed("930", "17:00");
    EXPECT_FALSE(malformed.startHourMin);
    EXPECT_FALSE(malformed.startInMins);
    EXPECT_EQ(malformed.endInMins, 1020);

    // The hour fits in 64 bits but its minutes do not: the minutes are absent, nothing overflows.
    const Interval huge("9223372036854775807:59", "153722867280912930:07");
    EXPECT_EQ(huge.startHourMin->hour, 9223372036854775807);
    EXPECT_FALSE(huge.startInMins);
    // 153722867280912930 * 60 + 7 is exactly the largest signed 64-bit number, so the limit itself
    // is still accepted.
    EXPECT_EQ(huge.endInMins, 9223372036854775807);
}

TEST(WorkingHours, DaySortsItsIntervalsByStartAndKeepsTheReceivedOrder) {
    const auto hours = decoded<WorkingHours>(R"({
        "mon": {"intervals": [{"start":"13:00","end":"17:00"}, {"start":"9:00","end":"12:00"}]},
        "tue": {"intervals": [{"start":"9:00","end":"10:00"}, {"start":"9:00","end":"9:30"},
                              {"start":"8:00","end":"8:30"}]},
        "wed": {"intervals": [{"start":"noon","end":"13:00"}, {"start":"10:00","end":"11:00"}],
                "sortedIntervals": []}
    })");
    ASSERT_TRUE(hours);
    EXPECT_EQ(starts(hours->mon->intervals), QStringList({"13:00-17:00", "9:00-12:00"}));
    // Sorting goes by minutes, 540 before 780. Sorted as text, "13:00" would come before "9:00".
    EXPECT_EQ(starts(*hours->mon->sortedIntervals), QStringList({"9:00-12:00", "13:00-17:00"}));
    // The two intervals starting at 9:00 keep their received order, although the second one ends
    // earlier: the end plays no part in the sorting.
    EXPECT_EQ(starts(*hours->tue->sortedIntervals), QStringList({"8:00-8:30", "9:00-10:00", "9:00-9:30"}));
    // An interval whose start does not parse goes after those that do.
    EXPECT_EQ(starts(*hours->wed->sortedIntervals), QStringList({"10:00-11:00", "noon-13:00"}));
}

TEST(WorkingHours, LastDayOfTheWeekIsTheLatestDayWithIntervalsMondayFirst) {
    const char* nine = R"({"intervals":[{"start":"9:00","end":"17:00"}]})";
    // Gives every listed key the same day and always adds a received lastDayOfTheWeek of 3, so a
    // result taken from the JSON instead of the days would show.
    const auto week = [&](std::initializer_list<const char*> keys, const char* day = nullptr) {
        QJsonObject o{{"lastDayOfTheWeek", 3}};
        for (const char* key : keys)
            o[key] = parseJson(day ? day : nine);
        return decoded<WorkingHours>(o)->lastDayOfTheWeek;
    };
    EXPECT_EQ(week({"sun"}), 1);
    EXPECT_EQ(week({"mon", "tue", "wed", "thu", "fri"}), 6);
    EXPECT_EQ(week({"mon"}), 2);
    EXPECT_EQ(week({"fri"}), 6); // the received 3 is ignored
    // Sunday closes a week that starts on Monday, so it wins over Saturday even though its number,
    // 1, is the smallest.
    EXPECT_EQ(week({"sat", "sun"}), 1);
    // A day that is present but has no intervals is not a working day, so the result is absent.
    EXPECT_EQ(week({"mon"}, R"({"intervals":[]})"), std::nullopt);
    EXPECT_EQ(week({}), std::nullopt);
    // An interval with malformed times still makes a working day.
    EXPECT_EQ(week({"thu"}, R"({"intervals":[{"start":"soon","end":"later"}]})"), 5);
}

TEST(WorkingHours, AMalformedDayIsDroppedAlone) {
    // Tuesday is, in turn, null, an interval without an end, an object where the list belongs, a
    // day without intervals, and an array. Monday's empty list is valid and must stay.
    for (const char* tuesday : {"null", R"({"intervals":[{"start":"9:00"}]})", R"({"intervals":{}})",
                                R"({"sortedIntervals":[]})", R"([])"}) {
        const QByteArray json = QByteArray(R"({"mon":{"intervals":[]},"tue":)") + tuesday +
                                R"(,"wed":{"intervals":[{"start":"9:00","end":"17:00"}]}})";
        const auto hours = decoded<WorkingHours>(json.constData());
        ASSERT_TRUE(hours) << tuesday;
        EXPECT_FALSE(hours->tue) << tuesday;
        EXPECT_TRUE(hours->mon && hours->wed) << tuesday;
    }
    // The dropping applies to single days. If the value as a whole is not an object, there are no
    // working hours.
    EXPECT_FALSE(decoded<WorkingHours>(R"("mon 9-17")"));
    EXPECT_FALSE(decoded<WorkingHours>("null"));
}

TEST(WorkingHours, SortedIntervalsByWeekdayNumber) {
    const auto hours = decoded<WorkingHours>(R"({"sun":{"intervals":[{"start":"10:00","end":"11:00"}]},
                                                 "mon":{"intervals":[]}})");
    ASSERT_TRUE(hours);
    EXPECT_EQ(starts(*hours->sortedIntervals(1)), QStringList({"10:00-11:00"}));
    // An empty list and nullopt mean different things: Monday was received without intervals,
    // while Tuesday was not received at all. Numbers outside 1 to 7 also give nullopt.
    EXPECT_EQ(hours->sortedIntervals(2), std::vector<Interval>{});
    EXPECT_EQ(hours->sortedIntervals(3), std::nullopt);
    EXPECT_EQ(hours->sortedIntervals(0), std::nullopt);
    EXPECT_EQ(hours->sortedIntervals(8), std::nullopt);
}

TEST(WorkingHours, EqualityLooksAtTheReceivedIntervalsOnly) {
    const auto a = decoded<WorkingHours>(R"({"mon":{"intervals":[{"start":"9:00","end":"12:00"},
                                                                 {"start":"13:00","end":"17:00"}]}})");
    const auto reordered = decoded<WorkingHours>(R"({"mon":{"intervals":[{"start":"13:00","end":"17:00"},
                                                                         {"start":"9:00","end":"12:00"}]}})");
    const auto otherDay = decoded<WorkingHours>(R"({"tue":{"intervals":[{"start":"9:00","end":"12:00"},
                                                                        {"start":"13:00","end":"17:00"}]}})");
    ASSERT_TRUE(a && reordered && otherDay);
    // The received order counts, even though both weeks sort to the same intervals.
    EXPECT_NE(*a, *reordered);
    EXPECT_NE(*a, *otherDay);
    auto derivedOnly = *a;
    derivedOnly.lastDayOfTheWeek = 7;
    derivedOnly.mon->sortedIntervals.reset();
    // The start text stays "9:00" and only the minutes worked out from it change, so the week
    // still compares equal.
    derivedOnly.mon->intervals[0].startInMins = 1;
    EXPECT_EQ(derivedOnly, *a);
    // A day on its own does compare its sorted intervals.
    EXPECT_NE(*derivedOnly.mon, *a->mon);
}

TEST(WorkingHours, EncodingKeepsTheDerivedValuesAndDecodesToTheSame) {
    const auto hours = decoded<WorkingHours>(R"({"mon":{"intervals":[{"start":"13:00","end":"x"},
                                                                     {"start":"9:05","end":"12:00"}]},
                                                 "fri":{"intervals":[]}})");
    ASSERT_TRUE(hours);
    const QJsonObject written = toJson(*hours).toObject();
    // Friday is written although its list is empty. The last day is written because Monday has
    // intervals.
    EXPECT_EQ(written.keys(), QStringList({"fri", "lastDayOfTheWeek", "mon"}));
    const QJsonObject first = written["mon"]["sortedIntervals"][0].toObject();
    // The sorted list starts with the interval received second: 9 * 60 + 5 = 545 comes before 780,
    // and 12:00 gives 720.
    EXPECT_EQ(first, parseJson(R"({"start":"9:05","end":"12:00","startHourMin":{"hour":9,"minutes":5},
                                  "endHourMin":{"hour":12,"minutes":0},"startInMins":545,"endInMins":720})"));
    // The end "x" does not parse, so its two derived keys are left out instead of being written as
    // null.
    EXPECT_EQ(written["mon"]["intervals"][0].toObject().keys(),
              QStringList({"end", "start", "startHourMin", "startInMins"}));

    const auto again = decoded<WorkingHours>(written);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *hours);
    // Equality skips the derived values, so the JSON is compared as well to show that they come
    // out the same.
    EXPECT_EQ(toJson(*again), written);
}

} // namespace
