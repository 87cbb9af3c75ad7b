/*
 * Checks the texts an event shows for its time and title: the start-time range, the countdown for
 * the status bar, and the title shortened to fit beside that countdown. Each event is made from a
 * record by a test world whose clock, date converter and error log the tests set or read. The
 * countdown depends on the clock, so one test moves the clock step by step and checks that the
 * announced moment of change is the real one. Unreadable dates lead to empty time texts and
 * reported errors, not to a crash.
 */
#include "fakes/EventTestKit.h"

#include <gtest/gtest.h>

using namespace kavri;
using namespace kavri::test;

namespace {

// Takes the dates as raw strings, so a test can pass "?" to get a date that does not parse.
CalendarEvent at(const QString& start, const QString& end) {
    return withTimes(eventRecord(), start, end);
}

} // namespace

TEST(EventDisplayTexts, StartTimeTextIn12And24HourForms) {
    EventWorld world;
    const auto morning = at("2024-03-05T09:30:00.000Z", "2024-03-05T10:30:00.000Z");
    auto allDayWithoutDates = at("?", "?");
    // The all-day flag decides before the dates are looked at, so "ALL DAY" appears even though
    // neither date can be read.
    allDayWithoutDates.isAllDay = true;
    // The multi-day limit is a duration of 24 hours, not a change of date. From 09:00 to 09:00 the
    // next day is "MULTI-DAY", while ending one minute earlier gives "09:00 - 08:59", although it
    // also crosses midnight.
    struct Case {
        const char* what;
        CalendarEvent record;
        TimeFormat format;
        bool keepSuffix;
        QString text;
    } cases[] = {
        {"12-hour, short", morning, TimeFormat::am_pm, false, "9:30-10:30 AM"},
        {"12-hour, long", morning, TimeFormat::am_pm, true, "9:30 AM - 10:30 AM"},
        {"24-hour, long", morning, TimeFormat::military, true, "09:30 - 10:30"},
        {"24-hour, short cuts the minutes", morning, TimeFormat::military, false, "09-10:30"},
        {"afternoon", at("2024-03-05T13:05:00.000Z", "2024-03-05T14:00:00.000Z"), TimeFormat::am_pm, false,
         "1:05-2:00 PM"},
        {"all day, dates unread", allDayWithoutDates, TimeFormat::am_pm, false, "ALL DAY"},
        {"24 hours is multi-day", at("2024-03-05T09:00:00.000Z", "2024-03-06T09:00:00.000Z"),
         TimeFormat::military, true, "MULTI-DAY"},
        {"23:59 is a range", at("2024-03-05T09:00:00.000Z", "2024-03-06T08:59:00.000Z"), TimeFormat::military,
         true, "09:00 - 08:59"},
        {"no dates", at("?", "2024-03-05T10:00:00.000Z"), TimeFormat::military, true, ""},
    };
    for (const auto& c : cases) {
        // The format lives in the world's converter, not in the event, so it has to be set before
        // the text is asked for.
        world.dateConverter->timeFormat = c.format;
        EXPECT_EQ(world.make(c.record)->startTimeText(c.keepSuffix), c.text) << c.what;
    }
}

TEST(EventDisplayTexts, StatusBarTimeText) {
    EventWorld world;
    // The countdown takes the whole minutes and adds one. 270 seconds are 4 whole minutes and give
    // 5m, and 3600 seconds are 60 and give 1h 1m. While the event runs, the same rule applies to
    // the time until its end: 1200 seconds give 21m.
    struct Case {
        const char* what;
        qint64 startIn, endIn;
        QString text;
    } cases[] = {
        {"starts in 4 min 30 s", 270, 3600, "(in 5m)"},
        {"starts in an hour", 3600, 7200, "(in 1h 1m)"},
        {"starts in 2 days and 3 hours", 2 * 86400 + 3 * 3600, 3 * 86400, "(in 2d 3h 1m)"},
        {"runs for 20 more minutes", -600, 1200, "(21m left)"},
        {"at its end instant it has ended: no text", -3600, 0, ""},
        {"ended an hour and a half ago: never \"in -\"", -9000, -5400, ""},
        {"starting now", 0, 60, "(2m left)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(world.make(at(world.at(c.startIn), world.at(c.endIn)))->statusBarTimeText(), c.text)
            << c.what;
    // An ended event also has an empty text, but that is a normal state and must not be reported.
    // Only unreadable dates are, as checked next.
    EXPECT_TRUE(world.errors->reports.empty());

    EXPECT_EQ(world.make(at("?", "?"))->statusBarTimeText(), "");
    ASSERT_EQ(world.errors->reports.size(), 3u); // two unparsable dates, then the empty text
    EXPECT_EQ(world.errors->reports[2].first, NonFatalErrorCode::eventTimeInfoIsEmpty);
    EXPECT_EQ(world.errors->reports[2].second, "startDate: nil - endDate: nil");
    // The text itself is ignored. The call is made for its report, which names the readable start
    // and marks only the end as nil.
    world.make(at(world.at(0), "?"))->statusBarTimeText();
    EXPECT_EQ(world.errors->reports.back().second, "startDate: 2024-03-05 09:00:00 +0000 - endDate: nil");
}

// The moment foretold for the time text's next change is where it changes: the same text up to
// just before it, another from it on; over a meeting's start and up to its end, after which
// nothing changes any more.
TEST(EventDisplayTexts, TheTimeTextChangesWhereItsChangeIsForetold) {
    EventWorld world;
    // The event starts after 290 seconds and ends after 890, so the walk passes through the
    // countdown, the start and the time left.
    const auto event = world.make(at(world.at(290), world.at(290 + 600)));
    // Changes come about a minute apart, so roughly 15 rounds reach the end. The limit of 24 stops
    // the loop if the foretold moments fail to advance, and the check after the loop then fails.
    for (int step = 0; step < 24 && !event->hasEnded(); ++step) {
        const QDateTime now = world.clock->now();
        const QString text = event->statusBarTimeText();
        const auto change = event->statusBarTimeTextChangesAt();
        ASSERT_TRUE(change);
        ASSERT_GT(*change, now);
        ASSERT_LE(now.msecsTo(*change), 60001) << "a minute at most";
        // One millisecond before the foretold moment the text must still be the old one. This
        // catches a moment foretold too late, and the check at the moment itself catches one
        // foretold too early.
        world.clock->advanceTo(change->addMSecs(-1));
        EXPECT_EQ(event->statusBarTimeText(), text) << "step " << step;
        world.clock->advanceTo(*change);
        EXPECT_NE(event->statusBarTimeText(), text) << "step " << step;
        // On to another second of the minute.
        world.clock->advance(std::chrono::milliseconds(13700));
    }
    ASSERT_TRUE(event->hasEnded());
    EXPECT_FALSE(event->statusBarTimeTextChangesAt());
    EXPECT_EQ(event->statusBarTimeText(), "");
    EXPECT_FALSE(world.make(at("?", "?"))->statusBarTimeTextChangesAt());
}

TEST(EventDisplayTexts, StatusBarTitleIsCutToTheLength) {
    EventWorld world;
    // "(in 5m)" is 7 characters: 13 are left for the title and its space.
    const auto titled = [&](const QString& title) {
        auto e = at(world.at(240), world.at(3600));
        e.title = title;
        return world.make(e);
    };
    // The length covers title, space and time text, but it is not a hard limit. At length 7 the
    // time text uses everything, yet one letter and the dots stay, giving 12 characters. The
    // family emoji is one visible character built from 8 UTF-16 units, so counting units would cut
    // through it.
    struct Case {
        QString title;
        qint64 length;
        bool showTitle;
        QString text;
    } cases[] = {
        {"Weekly sync 1", 20, true, "Weekly sy... (in 5m)"}, // 13 characters: cut to 9 and "..."
        {"Weekly sync!", 20, true, "Weekly sync! (in 5m)"},  // 12 characters: whole
        {"Weekly sync 1", 20, false, "(in 5m)"},
        {"Planning", 7, true, "P... (in 5m)"}, // no room at all: one character stays
        {"Planning", 10, true, "P... (in 5m)"},
        // Emoji and accents count as one character each and are never split.
        {QString::fromUtf8("\U0001F680 Cafe\u0301 re\u0301union"), 20, true,
         QString::fromUtf8("\U0001F680 Cafe\u0301 re\u0301... (in 5m)")},
        {QString::fromUtf8("\U0001F468\u200D\U0001F469\u200D\U0001F467 Family call"), 12, true,
         QString::fromUtf8("\U0001F468\u200D\U0001F469\u200D\U0001F467... (in 5m)")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(titled(c.title)->statusBarTitle(c.length, c.showTitle), c.text) << c.title.toStdString();

    // Without dates the title stays, followed by one space and the empty time text.
    auto undated = at("?", "?");
    undated.title = "Planning";
    EXPECT_EQ(world.make(undated)->statusBarTitle(20, true), "Planning ");
    EXPECT_EQ(world.make(undated)->statusBarTitle(20, false), "");
}
