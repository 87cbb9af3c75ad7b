/*
 * Drives EventsRepresentationObserver with days of events sent through a fake repository and
 * checks what comes out: the today and tomorrow lists, the summary decision, the event on the
 * action card, the suggested next event and the calls to the reflection reminder. The fixture
 * holds one world with a fixed clock and one double per collaborator. A test sends a day, a
 * profile or a preference and reads the subjects and doubles straight afterwards, so delivery has
 * to be synchronous. The TimelineItems tests need no observer: they build items from goals and
 * events and check start, identity and order on the day.
 */
#include "calendar/events/EventsRepresentationObserver.h"
#include "calendar/events/TimelineItem.h"
#include "core/PreferenceKeys.h"
#include "fakes/EventTestKit.h"
#include "fakes/FlowDoubles.h"
#include "platform/PreferenceStore.h"

#include <gtest/gtest.h>

using namespace kavri;
using namespace kavri::test;

namespace {

// Keeps the order and any duplicates, so comparing two results checks the sequence and not only
// which events are present. No pointer in the list may be null.
std::vector<QString> ids(const std::vector<AnyEventPtr>& events) {
    std::vector<QString> out;
    for (const auto& e : events)
        out.push_back(e->identifier());
    return out;
}

// Hours for a single day, Tuesday, which is the day of now. Whether the working day is over is set
// on the FakeWorkDay, so these hours matter only by being present and by being equal or different
// between two profiles.
const char* const weekdays = R"({"tue": {"intervals": [{"start": "9:00", "end": "17:00"}]}})";

// Now is Tuesday 2024-03-05 09:00 UTC.
class Representation : public ::testing::Test {
protected:
    void SetUp() override {
        // A fresh in-memory store for each test keeps a preference set by one test from reaching
        // the next. It is installed before the observer is built, because the observer reacts to
        // preference changes.
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        observer = std::make_unique<EventsRepresentationObserver>(EventsRepresentationObserver::Dependencies{
            repository, focus, actions, world.i18n, world.utility, profiles, workDay, reminder, world.clock});
    }

    // Offsets are seconds from now and may be negative: timed("ended", -7200, -3600) ran from
    // 07:00 to 08:00. It sets an attendee, which solo() and linked() do not.
    AnyEventPtr timed(const char* id, qint64 fromSeconds, qint64 toSeconds) {
        auto record = withAttendees(eventRecord(id), {person("Ada", ParticipantStatus::accepted, true)});
        return world.make(withTimes(record, world.at(fromSeconds), world.at(toSeconds)));
    }
    // The end is the midnight after the last day, so 2024-03-05T00:00 to 2024-03-06T00:00 is the
    // one day of the 5th.
    AnyEventPtr allDay(const char* id, const char* start, const char* end) {
        auto record = withTimes(eventRecord(id), start, end);
        record.isAllDay = true;
        return world.make(record);
    }
    AnyEventPtr solo(const char* id, qint64 fromSeconds, qint64 toSeconds) {
        return world.make(withTimes(eventRecord(id), world.at(fromSeconds), world.at(toSeconds)));
    }
    // Sets no attendee: the Meet address in the location is what makes this event a meeting for
    // the card.
    AnyEventPtr linked(const char* id, qint64 fromSeconds, qint64 toSeconds) {
        return world.make(withLocation(withTimes(eventRecord(id), world.at(fromSeconds), world.at(toSeconds)),
                                       "https://meet.google.com/abc-defg-hij"));
    }

    EventWorld world;
    std::shared_ptr<FakeEventsRepository> repository = std::make_shared<FakeEventsRepository>();
    std::shared_ptr<FakeFocusSuggestion> focus = std::make_shared<FakeFocusSuggestion>();
    std::shared_ptr<FakeActionViewState> actions = std::make_shared<FakeActionViewState>();
    std::shared_ptr<FakeUserProfileManagement> profiles = std::make_shared<FakeUserProfileManagement>();
    std::shared_ptr<FakeWorkDay> workDay = std::make_shared<FakeWorkDay>();
    std::shared_ptr<RecordingReflectionReminder> reminder = std::make_shared<RecordingReflectionReminder>();
    // Declared last so that it is destroyed first, while the world and the doubles it was given
    // are still there. It is a pointer because it can be built only after SetUp has installed the
    // preference store.
    std::unique_ptr<EventsRepresentationObserver> observer;
};

} // namespace

TEST_F(Representation, TodayAndTomorrowKeepTimedBeforeAllDayInPublishedOrder) {
    const qint64 h = 3600;
    // With now at 09:00, 6 h is 15:00 and h / 2 is 09:30. The over-midnight event runs from 23:00
    // to 01:00, and the last one starts on Thursday at 10:00, beyond both lists.
    repository->day.send({timed("t-15", 6 * h, 7 * h),
                          allDay("all-day", "2024-03-05T00:00:00.000Z", "2024-03-06T00:00:00.000Z"),
                          timed("t-0930", h / 2, h), timed("tomorrow", 25 * h, 26 * h),
                          allDay("tomorrow-all-day", "2024-03-06T00:00:00.000Z", "2024-03-07T00:00:00.000Z"),
                          timed("over-midnight", 14 * h, 16 * h), timed("day-after", 49 * h, 50 * h)});
    // The 15:00 event stays before the 09:30 one, so the list is not sorted by start. Only the
    // all-day event moves, behind the timed ones.
    EXPECT_EQ(ids(observer->todayEventsSubject().value()),
              (std::vector<QString>{"t-15", "t-0930", "over-midnight", "all-day"}));
    // The event that runs until 01:00 on the 6th is missing here: it belongs to the day it starts
    // on.
    EXPECT_EQ(ids(observer->tomorrowEventsSubject().value()),
              (std::vector<QString>{"tomorrow", "tomorrow-all-day"}));
    // One published day gives exactly one reminder call, and that call carries the same list as
    // the today subject.
    ASSERT_EQ(reminder->calls.size(), 1u);
    EXPECT_EQ(ids(reminder->calls[0]), ids(observer->todayEventsSubject().value()));
}

TEST_F(Representation, ListsAndTheCardAtTheirTimeBounds) {
    // Midnight: today ends and tomorrow starts at 2024-03-06 00:00 UTC (54000 s from now).
    const qint64 midnight = 54000;
    // The bounds are inclusive. The event from 23:00 to 00:00 on the 5th still counts as today
    // because its end touches today's first moment, and the one that starts at 00:00 on the 7th
    // still counts as tomorrow. None of these events is in both lists.
    repository->day.send({timed("ends-at-midnight", midnight - 3600, midnight),
                          timed("starts-after-midnight", midnight + 1, midnight + 3600),
                          timed("ended-at-last-midnight", -36000, -32400),
                          timed("ends-as-tomorrow-ends", midnight + 82800, midnight + 86400),
                          timed("starts-as-tomorrow-ends", midnight + 86400, midnight + 90000)});
    EXPECT_EQ(ids(observer->todayEventsSubject().value()),
              (std::vector<QString>{"ends-at-midnight", "ended-at-last-midnight"}));
    EXPECT_EQ(
        ids(observer->tomorrowEventsSubject().value()),
        (std::vector<QString>{"starts-after-midnight", "ends-as-tomorrow-ends", "starts-as-tomorrow-ends"}));

    // The card takes a meeting or a solo event from ten minutes before its start.
    struct Case {
        AnyEventPtr event;
        bool onCard;
    };
    // 600 s is the last offset that puts an event on the card and 601 s the first that does not.
    // An event whose end equals now is already over.
    for (const auto& c :
         {Case{linked("meeting-in-10m", 600, 1800), true},
          Case{linked("meeting-in-10m-1s", 601, 1800), false}, Case{solo("solo-in-10m", 600, 1800), true},
          Case{solo("solo-in-10m-1s", 601, 1800), false}, Case{solo("solo-ending-now", -1800, 0), false}}) {
        repository->day.send({c.event});
        // A false case only says that this event is not the one on the card. That the card becomes
        // empty is checked in the next card test.
        EXPECT_EQ(actions->action.value() == c.event, c.onCard) << c.event->identifier().toStdString();
    }
}

TEST_F(Representation, SummaryDecision) {
    // The two lists go straight into updateSummaryView and the two flags into the FakeWorkDay, so
    // each row decides without a published day. The expected pair is whether to show the summary
    // and in which variation.
    struct Case {
        const char* what;
        std::vector<AnyEventPtr> today, tomorrow;
        bool weekOver, dayOver;
        ShowSummaryView expected;
    };
    // The end text cannot be read as a date, so the event has a start two hours ago and no end.
    auto noEnd = world.make(withTimes(eventRecord("no-end"), world.at(-7200), "not a date"));
    const auto ended = timed("ended", -7200, -3600);
    const auto later = timed("later", 3600, 7200);
    const auto allDayToday = allDay("all-day", "2024-03-05T00:00:00.000Z", "2024-03-06T00:00:00.000Z");
    const auto tomorrowTimed = timed("tomorrow", 90000, 93600);
    const auto tomorrowAllDay =
        allDay("tomorrow-all-day", "2024-03-06T00:00:00.000Z", "2024-03-07T00:00:00.000Z");
    const auto daily = SummaryVariation::daily, weekly = SummaryVariation::weekly;
    // Remaining events are looked at first: with one left, nothing is shown even though week and
    // day are both over. An all-day event today does not count as remaining, although it runs for
    // 15 more hours. After that, a finished week gives the weekly summary unless tomorrow has a
    // timed event, which turns it into the daily one. All-day events tomorrow do not do that.
    const std::vector<Case> cases{
        {"an event still to come", {ended, later}, {}, true, true, {false, daily}},
        {"an event without an end counts as remaining", {noEnd}, {}, true, true, {false, daily}},
        {"week over, nothing tomorrow", {ended}, {}, true, false, {true, weekly}},
        {"week over, a meeting tomorrow", {ended}, {tomorrowTimed}, true, false, {true, daily}},
        {"week over, only all-day tomorrow", {allDayToday}, {tomorrowAllDay}, true, false, {true, weekly}},
        {"working day over", {ended}, {tomorrowTimed}, false, true, {true, daily}},
        {"working day not over", {allDayToday}, {}, false, false, {false, daily}},
    };
    for (const auto& c : cases) {
        workDay->weekOver = c.weekOver;
        workDay->dayOver = c.dayOver;
        observer->updateSummaryView(c.today, c.tomorrow);
        EXPECT_EQ(observer->summaryViewShowSubject().value(), c.expected) << c.what;
    }
}

TEST_F(Representation, ActionCardPrefersTheMeetingToJoinAndTheNextEventIsTheFirstUpcoming) {
    // Starts in five minutes, inside the ten-minute window, while the solo event has been running
    // for one minute. Both could be on the card, so this day shows which one is preferred.
    const auto meeting = linked("meeting", 300, 1800);
    const auto soloNow = solo("solo", -60, 600);
    repository->day.send({soloNow, meeting});
    EXPECT_EQ(actions->action.value(), meeting);
    EXPECT_EQ(focus->next.value(), soloNow) << "ongoing comes first among the upcoming";

    // The other event is an hour away and outside the window, which leaves the running solo event
    // for the card.
    repository->day.send({soloNow, timed("later", 3600, 7200)});
    EXPECT_EQ(actions->action.value(), soloNow);

    // Neither event is due: 1200 s is still more than 600 s. The suggestion has no such window and
    // takes the earlier start, although that event was published second.
    repository->day.send({timed("later", 3600, 7200), solo("solo-later", 1200, 1800)});
    EXPECT_EQ(actions->action.value(), nullptr) << "nothing due clears the card";
    ASSERT_NE(focus->next.value(), nullptr);
    EXPECT_EQ(focus->next.value()->identifier(), "solo-later");

    repository->day.send({});
    EXPECT_EQ(focus->next.value(), nullptr);
}

TEST_F(Representation, WorkingHoursAndTheReflectionTimeRedecideWithoutNewEvents) {
    repository->day.send({timed("ended", -7200, -3600)});
    ASSERT_EQ(reminder->calls.size(), 1u);
    // Set after the day was sent, so the summary changes only if something makes the observer
    // decide again. The number of reminder calls shows when it does.
    workDay->dayOver = true;

    UserProfile withoutHours;
    profiles->profile.send(withoutHours);
    EXPECT_EQ(reminder->calls.size(), 1u) << "nothing while the profile has no working hours";
    EXPECT_FALSE(observer->summaryViewShowSubject().value().show);

    // The first working hours make the observer run again over the day it already has. Its one
    // event ended at 08:00, so the summary is now shown.
    profiles->profile.send(profileWithWorkingHours(weekdays));
    EXPECT_EQ(reminder->calls.size(), 2u);
    EXPECT_EQ(observer->summaryViewShowSubject().value(), (ShowSummaryView{true, SummaryVariation::daily}));

    profiles->profile.send(profileWithWorkingHours(weekdays));
    EXPECT_EQ(reminder->calls.size(), 2u) << "equal working hours";

    // A change of this preference is a trigger of its own. The third call again carries the one
    // event sent at the start, so the observer works from the day it kept.
    Preferences::set(PreferenceKeys::reflectionNotificationShownAt, std::optional<QDateTime>(world.now()));
    EXPECT_EQ(reminder->calls.size(), 3u);
    ASSERT_EQ(reminder->calls.back().size(), 1u);
}

TEST_F(Representation, WorksWithoutTheCardTheSuggestionAndTheReminder) {
    // The card, the suggestion and the reminder are null here. The meeting sent below starts in
    // five minutes and would go on the card, so the code that uses these collaborators is reached.
    EventsRepresentationObserver bare(
        {repository, nullptr, nullptr, world.i18n, world.utility, profiles, workDay, nullptr, world.clock});
    repository->day.send({linked("meeting", 300, 1800)});
    EXPECT_EQ(bare.todayEventsSubject().value().size(), 1u);
}

TEST(TimelineItems, GoalsSitAtTheirCompletionTimeAndItemsCompareByIdentity) {
    EventWorld world;
    const auto converter = world.dateConverter;
    const QDateTime now = world.now();
    // Three goals for the three outcomes: a readable completion time becomes the start, an
    // unreadable one falls back to now, and an open goal has no start at all.
    const TimelineItem done({"g-1", "2024-03-05", "Ship it", true, "2024-03-05T08:15:00.000Z"}, converter,
                            now);
    const TimelineItem unreadable({"g-2", "2024-03-05", "Plan", true, "08:15"}, converter, now);
    const TimelineItem open({"g-3", "2024-03-05", "Write", false, std::nullopt}, converter, now);
    EXPECT_EQ(done.startDate(), QDateTime(QDate(2024, 3, 5), QTime(8, 15), QTimeZone::utc()));
    EXPECT_EQ(done.title(), "Ship it");
    EXPECT_EQ(unreadable.startDate(), now);
    EXPECT_FALSE(open.startDate().has_value());

    auto record = eventRecord("e1");
    // Both items come from records with the same identifier and different titles. They compare
    // equal, so equality alone cannot tell that an item has changed its content.
    const TimelineItem before(world.make(record));
    record.title = "Renamed";
    const TimelineItem after(world.make(record));
    EXPECT_EQ(before, after);
    EXPECT_EQ(after.title(), "Renamed");

    // Stable by start; no start counts as now.
    const auto at = [&](const char* id, std::optional<QDateTime> start) {
        auto item = std::make_shared<TimelineItem>(world.make(eventRecord(id)));
        item->setStartDate(start);
        return item;
    };
    // "none" and "now" tie at 09:00 and keep the order they were given in, which puts "none"
    // first. The other two lie a minute on either side.
    const auto ordered = orderedOnDay({at("late", now.addSecs(60)), at("none", std::nullopt), at("now", now),
                                       at("early", now.addSecs(-60))},
                                      now);
    std::vector<QString> order;
    for (const auto& item : ordered)
        order.push_back(item->calendarItemIdentifier());
    EXPECT_EQ(order, (std::vector<QString>{"item-early", "item-none", "item-now", "item-late"}));
}

TEST(TimelineItems, CompletedGoalsReadTheirTimeWithOrWithoutFractionalSeconds) {
    EventWorld world;
    const QDateTime now = world.now();
    const QDateTime eightTwelve(QDate(2024, 3, 5), QTime(8, 12), QTimeZone::utc());
    struct Case {
        const char* completedAt;
        QDateTime start;
    } cases[] = {
        {"2024-03-05T08:12:00.000Z", eightTwelve},
        {"2024-03-05T08:12:00Z", eightTwelve},
        {"2024-03-05T09:12:00+01:00", eightTwelve},
        {"2024-03-05T08:12:00.5Z", eightTwelve.addMSecs(500)},
        {"2024-03-05 08:12:00Z", now}, // not the internet form
        {"2024-03-05T08:12Z", now},    // no seconds
    };
    for (const auto& c : cases) {
        const TimelineItem goal({"g", "2024-03-05", "Ship it", true, QString(c.completedAt)},
                                world.dateConverter, now);
        EXPECT_EQ(goal.startDate(), c.start) << c.completedAt;
    }

    // A goal done earlier in the day sorts before what happens now, whichever precision it was written with.
    auto goal = std::make_shared<TimelineItem>(
        GoalResponse{"g", "2024-03-05", "Ship it", true, "2024-03-05T08:12:00Z"}, world.dateConverter, now);
    auto current = std::make_shared<TimelineItem>(world.make(eventRecord("current")));
    // 08:59 lies between the goal's 08:12 and now. Were the goal's time not read, it would count
    // as 09:00 and sort behind this event, so the check on the first item would fail.
    current->setStartDate(now.addSecs(-60));
    const auto ordered = orderedOnDay({current, goal}, now);
    EXPECT_EQ(ordered.front(), goal);
}
