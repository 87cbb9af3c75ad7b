/*
 * Pins how dates, hours and durations are read and written, with a hand-set clock and time zone
 * source in place of the system's. Both fakes feed one I18N object, which the converter asks for
 * the zone, so a test changes the fakes and then checks the same converter again. The duration
 * tests at the end stand apart and need neither clock nor preferences.
 */
#include "core/DateConverter.h"
#include "core/I18N.h"
#include "core/PreferenceKeys.h"
#include "support/FakeTimeZoneSource.h"
#include "support/ManualClock.h"

#include "support/QtPrinting.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kavri;
using kavri::test::FakeTimeZoneSource;
using kavri::test::ManualClock;

namespace {

const QTimeZone berlin("Europe/Berlin");
const QTimeZone newYork("America/New_York");

// Builds a wall-clock time in Berlin unless another zone is passed, so expectations read as local
// times.
QDateTime at(int y, int mo, int d, int h, int mi, int s = 0, const QTimeZone& zone = berlin) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), zone);
}

class Dates : public ::testing::Test {
protected:
    void SetUp() override {
        // The store has to be replaced before the format is set, or the setting would land in the
        // previous test's store.
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        Preferences::set(PreferenceKeys::timeFormat, TimeFormat::am_pm);
        converter = std::make_unique<DateConverter>(i18n);
    }

    // Members are initialized in declaration order, so clock and zones must stay above i18n, which
    // takes both.
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(at(2024, 3, 7, 9, 0));
    std::shared_ptr<FakeTimeZoneSource> zones = std::make_shared<FakeTimeZoneSource>(berlin);
    std::shared_ptr<I18N> i18n = std::make_shared<I18N>(clock, zones);
    std::unique_ptr<DateConverter> converter;
};

TEST_F(Dates, EventHoursFollowTheClockPreferenceLive) {
    const struct {
        QDateTime time;
        const char* twelveHour;
        const char* twentyFourHour;
    } cases[] = {
        {at(2024, 3, 7, 14, 5), "2:05 PM", "14:05"},
        {at(2024, 3, 7, 0, 5), "12:05 AM", "00:05"},
        {at(2024, 3, 7, 12, 0), "12:00 PM", "12:00"},
        {at(2024, 3, 7, 9, 30), "9:30 AM", "09:30"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(converter->eventHour(c.time), c.twelveHour);
    // The converter is not rebuilt here, so it passes only if it reads the preference at each
    // call. The rows cover both ends of the twelve-hour clock: 00:05 is 12:05 AM and 12:00 is
    // 12:00 PM.
    Preferences::set(PreferenceKeys::timeFormat, TimeFormat::military);
    for (const auto& c : cases)
        EXPECT_EQ(converter->eventHour(c.time), c.twentyFourHour);
}

TEST_F(Dates, FormatsInTheUsersZoneAndFollowsItsChanges) {
    // Half past eleven at night in UTC is 00:30 on 7 March in Berlin, one hour ahead, and 18:30 on
    // 6 March in New York, five hours behind, so the day differs as well as the hour.
    const QDateTime lateUtc(QDate(2024, 3, 6), QTime(23, 30), Qt::UTC);
    EXPECT_EQ(converter->day(lateUtc), "2024-03-07");
    EXPECT_EQ(converter->hourMinute(lateUtc), "00:30");
    EXPECT_EQ(converter->eventHour(lateUtc), "12:30 AM");
    EXPECT_EQ(converter->format(lateUtc, "dddd d MMMM"), "Thursday 7 March");

    zones->change(newYork);
    EXPECT_EQ(i18n->timeZone(), newYork);
    EXPECT_EQ(converter->day(lateUtc), "2024-03-06");
    EXPECT_EQ(converter->hourMinute(lateUtc), "18:30");
    EXPECT_EQ(converter->eventHour(lateUtc), "6:30 PM");
}

TEST_F(Dates, ReadsHoursDaysAndBackEndTimes) {
    EXPECT_EQ(converter->parseHourMinute("9:00"), QTime(9, 0));
    EXPECT_EQ(converter->parseHourMinute("09:30"), QTime(9, 30));
    EXPECT_EQ(converter->parseHourMinute("23:59"), QTime(23, 59));
    // The hour may have one or two digits but the minutes need exactly two, and nothing may
    // precede or follow them, not even a space.
    for (const char* bad :
         {"24:00", "9.00", "", "nine", "12:60", "9:0", "123:00", ":00", "9:00 ", "-1:00", "9:5x"})
        EXPECT_FALSE(converter->parseHourMinute(bad).has_value()) << bad;

    EXPECT_EQ(converter->parseDay("2024-03-07"), QDate(2024, 3, 7));
    EXPECT_FALSE(converter->parseDay("2024-02-30").has_value());
    EXPECT_FALSE(converter->parseDay("07/03/2024").has_value());

    const auto parsed = converter->parseIso8601("2024-03-05T09:30:00.000Z");
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(converter->iso8601(*parsed), "2024-03-05T09:30:00.000Z");
    // The same instant without its fraction is refused, so back-end times must carry one.
    EXPECT_FALSE(converter->parseIso8601("2024-03-05T09:30:00Z").has_value());
}

TEST_F(Dates, NextDayStartsOneSecondAfterLocalMidnight) {
    clock->setWallClock(at(2024, 3, 7, 23, 59, 59));
    EXPECT_EQ(i18n->startOfNextDay(), at(2024, 3, 8, 0, 0, 1));
    // Exactly at midnight the next day is the following one: 8 March 00:00:00 gives 9 March
    // 00:00:01, not a moment one second away.
    clock->setWallClock(at(2024, 3, 8, 0, 0, 0));
    EXPECT_EQ(i18n->startOfNextDay(), at(2024, 3, 9, 0, 0, 1));
    // Across the spring change the day is 23 hours long; the start stays at local midnight.
    clock->setWallClock(at(2026, 3, 28, 15, 0));
    EXPECT_EQ(i18n->startOfNextDay(), at(2026, 3, 29, 0, 0, 1));
    clock->setWallClock(at(2026, 3, 29, 12, 0));
    // Berlin is two hours ahead of UTC once summer time has begun that morning, so 30 March
    // 00:00:01 local time is 22:00:01 UTC on the 29th.
    EXPECT_EQ(i18n->startOfNextDay().toUTC(), QDateTime(QDate(2026, 3, 29), QTime(22, 0, 1), Qt::UTC));
}

TEST_F(Dates, TimeZoneChangesAreAnnouncedAfterTakingEffect) {
    QTimeZone announced;
    auto subscription = i18n->timeZoneChanges().sink([&](const QTimeZone& zone) {
        announced = zone;
        // Checked inside the callback, because a listener that asks i18n for the zone while being
        // told of the change must already get the new one.
        EXPECT_EQ(i18n->timeZone(), zone);
    });
    zones->change(newYork);
    // Also proves that the callback ran, since the expectation inside it would stay silent if it
    // were never called.
    EXPECT_EQ(announced, newYork);
}

TEST(DurationFormatter, WritesAbbreviatedUnits) {
    DurationFormatter summaries;
    // Seconds are not allowed here, so a remainder below one minute is dropped and 59 gives 0m.
    // Units that come to zero are left out: 86460 is 86400 + 60 and reads 1d 1m, without hours.
    summaries.allowedUnits = DurationFormatter::day | DurationFormatter::hour | DurationFormatter::minute;
    const struct {
        double seconds;
        const char* expected;
    } cases[] = {{5400, "1h 30m"}, {3600, "1h"},     {0, "0m"},          {59, "0m"},
                 {90000, "1d 1h"}, {86460, "1d 1m"}, {-5400, "-1h 30m"}, {45 * 60, "45m"}};
    for (const auto& c : cases)
        EXPECT_EQ(summaries.string(c.seconds), QString(c.expected)) << c.seconds;
    EXPECT_FALSE(summaries.string(std::nan("")).has_value());
    // The largest signed 64-bit integer is about 9.2e18, so 1e19 has to be refused before any
    // conversion to one.
    EXPECT_FALSE(summaries.string(1e19).has_value()) << "beyond what a count holds";
    EXPECT_FALSE(summaries.string(-1e300).has_value());
    // A formatter with untouched units also writes seconds: 3725 is 3600 + 2 * 60 + 5.
    EXPECT_EQ(DurationFormatter{}.string(3725), QString("1h 2m 5s"));
}

} // namespace
