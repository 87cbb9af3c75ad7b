/*
 * Checks how the work-day operator reads a user's weekly working hours against the clock: whether
 * the day has started or ended, how long is left, and when the week is done. The fixture sends a
 * profile built from JSON and moves the clock, sometimes the time zone too, while one operator
 * keeps answering for the latest of both. The last test needs no fixture and checks the date
 * arithmetic directly.
 */
#include "calendar/workday/WorkDayOperator.h"
#include "core/DateConverter.h"
#include "fakes/EventTestKit.h"
#include "fakes/FlowDoubles.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"

#include <gtest/gtest.h>

using namespace kavri;
using namespace kavri::test;

namespace {

const QTimeZone utc = QTimeZone::utc();

class WorkDay : public ::testing::Test {
protected:
    // The operator shares world.i18n and world.clock with at(), so a test can change time or zone
    // without building a new one.
    void SetUp() override {
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        workDay = std::make_unique<WorkDayOperator>(world.i18n, profiles,
                                                    std::make_shared<DateConverter>(world.i18n), world.clock);
    }

    void hours(const char* json) { profiles->profile.send(profileWithWorkingHours(json)); }
    // The zone is set on each call, so a call that leaves it out returns to UTC instead of keeping
    // an earlier zone.
    void at(const QDateTime& moment, const QTimeZone& zone = utc) {
        world.i18n->zone = zone;
        world.clock->setWallClock(moment);
    }

    EventWorld world;
    std::shared_ptr<FakeUserProfileManagement> profiles = std::make_shared<FakeUserProfileManagement>();
    std::unique_ptr<WorkDayOperator> workDay;
};

// 2026-03-11 is a Wednesday.
QDateTime wednesday(int h, int m, int s = 0) {
    return QDateTime(QDate(2026, 3, 11), QTime(h, m, s), utc);
}

} // namespace

TEST_F(WorkDay, AnswersAcrossTheDay) {
    hours(
        R"({"wed": {"intervals": [{"start": "13:00", "end": "17:30"}, {"start": "9:00", "end": "12:00"}]}})");
    struct Case {
        QDateTime now;
        bool started, over, hourLeft;
        double timeLeft;
    };
    // Seconds run to the end of the last interval, 17:30, with the midday gap counted in: 9:00
    // leaves 8.5 hours, 30600. Start and end count as reached at the exact minute. The hour left
    // is measured to the end of the current interval, and exactly one hour is enough: 11:00
    // passes, a second later fails, and 12:30 lies in no interval.
    const std::vector<Case> cases{
        {wednesday(8, 59), false, false, false, 30660}, {wednesday(9, 0), true, false, true, 30600},
        {wednesday(11, 0), true, false, true, 23400},   {wednesday(11, 0, 1), true, false, false, 23399},
        {wednesday(12, 30), true, false, false, 18000}, {wednesday(13, 0), true, false, true, 16200},
        {wednesday(16, 0), true, false, true, 5400},    {wednesday(17, 30), true, true, false, 0},
        {wednesday(18, 0), true, true, false, -1800},
    };
    for (const auto& c : cases) {
        at(c.now);
        const auto when = c.now.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(workDay->isWorkDayStarted(), c.started) << when;
        EXPECT_EQ(workDay->isWorkDayOver(), c.over) << when;
        EXPECT_EQ(workDay->hasHourLeftInInterval(), c.hourLeft) << when;
        EXPECT_EQ(workDay->workDayTimeLeft(), c.timeLeft) << when;
    }
    EXPECT_EQ(workDay->workDayEndDate(), wednesday(17, 30));
    ASSERT_EQ(workDay->todayIntervals()->size(), 2u);
    // The morning interval is second in the JSON but comes out first, its text kept as written,
    // not padded to 09:00.
    EXPECT_EQ(workDay->todayIntervals()->front().start, "9:00");
}

TEST_F(WorkDay, TheIntervalStartingLastEndsTheDay) {
    // At 16:30 both intervals are running: 9:00–18:00 has 90 minutes left, 13:00–17:00 has 30. The
    // later start wins, so no hour is left and the day ends at 17:00.
    hours(
        R"({"wed": {"intervals": [{"start": "13:00", "end": "17:00"}, {"start": "9:00", "end": "18:00"}]}})");
    at(wednesday(9, 0));
    EXPECT_TRUE(workDay->isWorkDayStarted());
    at(wednesday(14, 0));
    EXPECT_TRUE(workDay->hasHourLeftInInterval()) << "three hours to 17:00";
    at(wednesday(16, 30));
    EXPECT_FALSE(workDay->hasHourLeftInInterval()) << "the later interval in the list decides";
    at(wednesday(17, 0));
    EXPECT_TRUE(workDay->isWorkDayOver());
}

TEST_F(WorkDay, MissingDataGivesTheQuietAnswers) {
    const auto expectQuiet = [this](const char* what) {
        EXPECT_FALSE(workDay->isWorkDayStarted()) << what;
        EXPECT_FALSE(workDay->isWorkDayOver()) << what;
        EXPECT_EQ(workDay->workDayTimeLeft(), 0) << what;
        EXPECT_FALSE(workDay->workDayEndDate().has_value()) << what;
        EXPECT_FALSE(workDay->hasHourLeftInInterval()) << what;
        EXPECT_FALSE(workDay->isWorkWeekOver()) << what;
    };
    at(wednesday(12, 0));
    expectQuiet("no profile");
    EXPECT_FALSE(workDay->todayIntervals().has_value());
    UserProfile withoutSettings;
    profiles->profile.send(withoutSettings);
    expectQuiet("no settings");
    // Monday's list is empty, so it is no working day; if it were, Wednesday would come after the
    // last one and the week would be over.
    hours(R"({"mon": {"intervals": []}})");
    expectQuiet("no interval today, no last working day");
    hours(R"({"wed": {"intervals": [{"start": "nine", "end": "later"}]}})");
    expectQuiet("times that do not read");
}

TEST_F(WorkDay, WeekIsOverAfterItsLastWorkingDay) {
    struct Case {
        const char* hoursJson;
        QDateTime now;
        bool weekOver;
    };
    const char* toFriday = R"({"mon": {"intervals": [{"start": "9:00", "end": "17:00"}]},
                               "fri": {"intervals": [{"start": "9:00", "end": "15:00"}]}})";
    const char* sundayToo = R"({"wed": {"intervals": [{"start": "9:00", "end": "17:00"}]},
                                "sun": {"intervals": [{"start": "10:00", "end": "12:00"}]}})";
    // The week runs Monday to Sunday and is over from the end time of its last day with intervals.
    // Monday 18:00 is false although that day's own hours ended at 17:00, because Friday is still
    // ahead. With Sunday hours, Saturday evening is still inside the week.
    const std::vector<Case> cases{
        {toFriday, QDateTime(QDate(2026, 3, 12), QTime(12, 0), utc), false}, // Thursday
        {toFriday, QDateTime(QDate(2026, 3, 13), QTime(14, 59), utc), false},
        {toFriday, QDateTime(QDate(2026, 3, 13), QTime(15, 0), utc), true},
        {toFriday, QDateTime(QDate(2026, 3, 14), QTime(8, 0), utc), true},   // Saturday
        {toFriday, QDateTime(QDate(2026, 3, 15), QTime(8, 0), utc), true},   // Sunday
        {toFriday, QDateTime(QDate(2026, 3, 16), QTime(18, 0), utc), false}, // Monday
        {sundayToo, QDateTime(QDate(2026, 3, 14), QTime(20, 0), utc), false},
        {sundayToo, QDateTime(QDate(2026, 3, 15), QTime(11, 0), utc), false},
        {sundayToo, QDateTime(QDate(2026, 3, 15), QTime(12, 0), utc), true},
    };
    for (const auto& c : cases) {
        hours(c.hoursJson);
        at(c.now);
        EXPECT_EQ(workDay->isWorkWeekOver(), c.weekOver) << c.now.toString(Qt::ISODate).toStdString();
    }
}

TEST_F(WorkDay, TheUsersTimeZoneDecidesTheDay) {
    hours(R"({"fri": {"intervals": [{"start": "9:00", "end": "17:00"}]}})");
    // One instant read in three zones: two hours before the end in New York, a day without an
    // entry in Tokyo, and two hours past the end in UTC.
    const QDateTime fridayEvening = QDateTime(QDate(2026, 3, 13), QTime(19, 0), utc);
    at(fridayEvening, QTimeZone("America/New_York")); // Friday 15:00
    EXPECT_FALSE(workDay->isWorkWeekOver());
    EXPECT_FALSE(workDay->isWorkDayOver());
    EXPECT_EQ(workDay->workDayTimeLeft(), 7200);
    at(fridayEvening, QTimeZone("Asia/Tokyo")); // Saturday 04:00
    EXPECT_TRUE(workDay->isWorkWeekOver());
    EXPECT_FALSE(workDay->todayIntervals().has_value());
    at(fridayEvening, utc);
    EXPECT_TRUE(workDay->isWorkDayOver());
}

TEST_F(WorkDay, DaylightSavingDaysCountRealTime) {
    const QTimeZone berlin("Europe/Berlin");
    hours(R"({"sun": {"intervals": [{"start": "1:00", "end": "4:00"}]}})");
    // 2026-03-29: clocks go from 02:00 to 03:00, so 1:00–4:00 lasts two hours.
    at(QDateTime(QDate(2026, 3, 29), QTime(1, 0), berlin), berlin);
    // 1:00 is 00:00 UTC at offset +1 and 4:00 is 02:00 UTC at offset +2; subtracting the
    // wall-clock times would give 10800.
    EXPECT_EQ(workDay->workDayTimeLeft(), 7200);
    EXPECT_EQ(workDay->workDayEndDate(), QDateTime(QDate(2026, 3, 29), QTime(2, 0), utc));
    // 2026-10-25: clocks go from 03:00 back to 02:00, so 0:00–4:00 lasts five hours.
    hours(R"({"sun": {"intervals": [{"start": "0:00", "end": "4:00"}]}})");
    at(QDateTime(QDate(2026, 10, 25), QTime(0, 0), berlin), berlin);
    EXPECT_EQ(workDay->workDayTimeLeft(), 18000);
    EXPECT_TRUE(workDay->hasHourLeftInInterval());
}

TEST(WorkDayCalendar, WholeDaysHavePassedOnceTheTimeOfDayCameRound) {
    const QTimeZone berlin("Europe/Berlin");
    const QDateTime now(QDate(2026, 3, 11), QTime(12, 0), utc);
    // The boundary is included: 23 hours fall short of a day and 24 are enough. Zero days have
    // passed at once, and one day back does not make two.
    EXPECT_FALSE(hasDaysPassed(utc, 1, now.addSecs(-23 * 3600), now));
    EXPECT_TRUE(hasDaysPassed(utc, 1, now.addSecs(-24 * 3600), now));
    EXPECT_TRUE(hasDaysPassed(utc, 0, now.addSecs(-60), now));
    EXPECT_FALSE(hasDaysPassed(utc, 2, now.addDays(-1), now));
    // Noon to noon across the spring change is a day, though only 23 hours long.
    EXPECT_TRUE(hasDaysPassed(berlin, 1, QDateTime(QDate(2026, 3, 28), QTime(12, 0), berlin),
                              QDateTime(QDate(2026, 3, 29), QTime(12, 0), berlin)));
    // Numbering starts with Sunday as 1, unlike the week-over rule above, where Sunday is the last
    // day.
    EXPECT_EQ(weekdayNumber(QDate(2026, 3, 15)), 1); // Sunday
    EXPECT_EQ(weekdayNumber(QDate(2026, 3, 14)), 7); // Saturday
}
