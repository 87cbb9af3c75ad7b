/*
 * Checks how events are picked and ordered: which ones count as upcoming, which one to join, which
 * one is next, and how a list is sorted. The fixture builds records with times relative to a test
 * clock, turns them into events and hands them to the utility under test. Results are compared as
 * identifiers, which keeps the tables short. Two tests shuffle their input with a fixed seed to
 * show that the order does not depend on how the events arrive. Events with unreadable dates are
 * included throughout, since they must neither vanish nor disturb the others.
 */
#include "fakes/EventTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace kavri;
using namespace kavri::test;
using S = ParticipantStatus;

namespace {

const QString link = "https://meet.jit.si/room";

struct Selection : ::testing::Test {
    EventWorld world;

    // An event starting `startIn` seconds from now and lasting `duration` seconds.
    CalendarEvent timed(const QString& id, qint64 startIn, qint64 duration = 3600) const {
        return withTimes(eventRecord(id), world.at(startIn), world.at(startIn + duration));
    }
    // The link goes in as the location, and that is enough for the event to count as one that can
    // be joined.
    CalendarEvent linked(const QString& id, qint64 startIn, qint64 duration = 3600) const {
        return withLocation(timed(id, startIn, duration), link);
    }
    // Gives the user the wanted reply and adds a second attendee who has accepted, so rows differ
    // only in the user's own status.
    CalendarEvent replied(CalendarEvent e, std::optional<S> status) const {
        return withAttendees(std::move(e), {person("Ada", status, true), person("Bo", S::accepted)});
    }
    std::vector<AnyEventPtr> make(const std::vector<CalendarEvent>& records) const {
        std::vector<AnyEventPtr> out;
        for (const auto& r : records)
            out.push_back(world.make(r));
        return out;
    }
    static QStringList ids(const std::vector<AnyEventPtr>& events) {
        QStringList out;
        for (const auto& e : events)
            out << e->identifier();
        return out;
    }
    // A null event becomes "none", so a table row can state that nothing should be chosen.
    QString id(const AnyEventPtr& e) const { return e ? e->identifier() : QString("none"); }
};

} // namespace

TEST_F(Selection, UpcomingDropsEndedAllDayAndFocusBlockerEvents) {
    auto allDay = timed("all-day", -3600);
    allDay.isAllDay = true;
    auto noEnd = timed("no-end", 300);
    // This does not parse, so the event has no known end. It is still kept as upcoming, but goes
    // last.
    noEnd.endDate = "soon";
    // Notes holding this text mark an event as a focus blocker, but only under conditions: it must
    // stand before any separator or divider line, and its letter case must match. The three
    // variants that break a condition stay in the result.
    const QString signature = focusBlockerSignature();
    const QString separator =
        "-::~:~::~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~::~:~::-";
    const auto events = make({
        timed("ended-now", -3600, 3600),
        allDay,
        noEnd,
        withNotes(timed("blocker", 60), "Deep work\n" + signature),
        withNotes(timed("after-separator", 60), "Deep work\n" + separator + "\n" + signature),
        withNotes(timed("after-divider", 60), "Deep work\n" + QString(10, QChar(0x2500)) + "\n" + signature),
        withNotes(timed("capitalised", 60), QString(signature).replace("by kavri", "by Kavri")),
        timed("ends-in-a-second", -3599, 3600),
    });
    // An event ending exactly now is dropped, while one ending a second from now stays. The first
    // three names share a start at 60 seconds and keep the order in which they were given. The
    // event already under way follows them.
    EXPECT_EQ(ids(world.utility->upcomingEvents(events)),
              QStringList({"after-separator", "after-divider", "capitalised", "ends-in-a-second", "no-end"}));
    auto notFlagged = withNotes(timed("not-flagged", 60), signature);
    // The signature is in the text, but with the flag off the notes do not count, so the event is
    // not treated as a blocker.
    notFlagged.hasNotes = false;
    EXPECT_EQ(ids(world.utility->upcomingEvents(make({notFlagged}))), QStringList({"not-flagged"}));
}

TEST_F(Selection, UpcomingOrder) {
    // Events near their start come first, then those well under way, then those further off. Near
    // the start and in the future only the start time decides. Among running events a link counts
    // first, then the reply, then the earlier end, then the later start. In the row for equal
    // ends, -3000 plus 4000 and -2000 plus 3000 both give 1000, so the later start wins.
    struct Case {
        const char* what;
        std::vector<CalendarEvent> events;
        QStringList expected;
    } cases[] = {
        {"around their start: by start, whatever links and replies",
         {linked("b", 300), replied(timed("a", -60), S::declined)},
         {"a", "b"}},
        {"around start before started before future",
         {timed("future", 900), timed("started", -1800), timed("soon", 60)},
         {"soon", "started", "future"}},
        {"started: a link first, even starting later and ending later",
         {timed("plain", -3000, 3600), linked("linked", -1800, 7200)},
         {"linked", "plain"}},
        {"started with links: accepted before tentative",
         {replied(linked("tentative", -1800), S::tentative), replied(linked("accepted", -1800), S::accepted)},
         {"accepted", "tentative"}},
        {"organised by the user ties with accepted; the earlier end decides",
         {replied(linked("accepted-late", -1800, 7200), S::accepted),
          withAttendees(linked("organised", -1800, 3600), {}, person("Ada", std::nullopt, true))},
         {"organised", "accepted-late"}},
        {"equal links, replies and ends: the later start first",
         {linked("earlier", -3000, 4000), linked("later", -2000, 3000)},
         {"later", "earlier"}},
        {"to come: by start", {timed("second", 7200), timed("first", 3600)}, {"first", "second"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ids(world.utility->upcomingEvents(make(c.events))), c.expected) << c.what;
}

TEST_F(Selection, IncompleteEventsGoLastAndTheOrderIsStableUnderShuffling) {
    // The two incomplete records have opposite gaps, one without a start and one without an end,
    // yet both belong behind the complete ones.
    auto noStart = timed("no-start", 60);
    noStart.startDate = "?";
    auto noEnd = timed("no-end", 60);
    noEnd.endDate = "?";
    std::vector<CalendarEvent> records{noStart,
                                       timed("future", 5000),
                                       noEnd,
                                       linked("started-linked", -4000, 8000),
                                       replied(timed("started-accepted", -3000), S::accepted),
                                       timed("started-plain", -2000),
                                       timed("soon", 500),
                                       timed("just-started", -100)};
    // At -100 and 500 seconds the first two are near their start. The three running events then
    // follow by link and by reply, although the plain one started last, and the future one closes
    // the complete part.
    const QStringList expected{"just-started",  "soon",   "started-linked", "started-accepted",
                               "started-plain", "future", "no-start",       "no-end"};
    EXPECT_EQ(ids(world.utility->upcomingEvents(make(records))), expected);
    // The fixed seed repeats the same sequence of shuffles on each run, so a failure can be
    // reproduced.
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        std::shuffle(records.begin(), records.end(), random);
        auto ordered = ids(world.utility->upcomingEvents(make(records)));
        // Complete events always land the same way; the incomplete ones keep their given order.
        EXPECT_EQ(ordered.mid(0, 6), expected.mid(0, 6));
        EXPECT_EQ(QSet<QString>(ordered.begin() + 6, ordered.end()), QSet<QString>({"no-start", "no-end"}));
    }
}

TEST_F(Selection, EventToJoin) {
    // The window opens ten minutes before the start: 600 seconds ahead is accepted and 601 is not.
    // Without a link nothing is offered. An event near its start beats one that has been running
    // for ten minutes, and of two near their start the earlier is taken.
    struct Case {
        const char* what;
        std::vector<CalendarEvent> events;
        QString join;
    } cases[] = {
        {"starts in exactly ten minutes", {linked("a", 600)}, "a"},
        {"starts in ten minutes and a second", {linked("a", 601)}, "none"},
        {"needs a link", {timed("a", 60)}, "none"},
        {"under way until its end instant", {linked("a", -3600, 3600)}, "none"}, // ended: not upcoming
        {"under way", {linked("a", -3599, 3600)}, "a"},
        {"the one around its start before the one under way",
         {linked("running", -600), linked("soon", 120)},
         "soon"},
        {"both around their start: the earlier start",
         {linked("in-5", 300), linked("started-1", -60)},
         "started-1"},
        {"an all-day event never",
         {[&] {
             // With a link and a start a minute ago this would be chosen, so the all-day flag
             // alone rules it out.
             auto e = linked("a", -60);
             e.isAllDay = true;
             return e;
         }()},
         "none"},
        {"no end: only when starting soon",
         {[&] {
             // The start in 300 seconds lies inside the window, so the unreadable end does not
             // matter here.
             auto e = linked("a", 300);
             e.endDate = "?";
             return e;
         }()},
         "a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(id(world.utility->eventToJoin(make(c.events))), c.join) << c.what;
}

TEST_F(Selection, NextEventStartsMoreThanTwoMinutesAhead) {
    // The limit itself is excluded: 120 seconds ahead is not yet a next event, and 121 is.
    EXPECT_EQ(id(world.utility->nextEvent(make({timed("a", 120)}))), "none");
    EXPECT_EQ(id(world.utility->nextEvent(make({timed("a", 121)}))), "a");
    // The nearest start beyond the limit wins, whatever the position in the list: 200 seconds
    // beats 3600, and the event starting now is out.
    EXPECT_EQ(
        id(world.utility->nextEvent(make({timed("now", 0), timed("later", 3600), timed("soonest", 200)}))),
        "soonest");
    auto noStart = timed("no-start", 60);
    // An unreadable start does not exclude the event, whereas the other one, 60 seconds ahead,
    // falls under the two-minute limit. That leaves this one as the answer.
    noStart.startDate = "?";
    EXPECT_EQ(id(world.utility->nextEvent(make({noStart, timed("now", 60)}))), "no-start");
}

TEST_F(Selection, ListOrder) {
    auto allDay = withTimes(eventRecord("all-day"), "2024-03-05T00:00:00.000Z", "2024-03-06T00:00:00.000Z");
    allDay.isAllDay = true;
    const auto events = make({allDay, timed("timed", 3600)});
    // A timed event ending before the all-day event's end comes first, though it starts later.
    EXPECT_TRUE(world.utility->isListedBefore(*events[1], *events[0]));
    // The reversed question must give the opposite answer, otherwise both events would claim to
    // come first.
    EXPECT_FALSE(world.utility->isListedBefore(*events[0], *events[1]));

    // Two timed events compare by start, then end, then link, then reply. Against an all-day event
    // the ends decide. The all-day event ends at midnight, so "today", ending at 11:00, comes
    // before it, and "tomorrow", ending at 10:00 the next day, comes after.
    struct Case {
        const char* what;
        std::vector<CalendarEvent> events;
        QStringList expected;
    } cases[] = {
        {"by start, then end",
         {timed("long", 0, 7200), timed("late", 600), timed("short", 0, 600)},
         {"short", "long", "late"}},
        {"same times: a link, then the reply",
         {replied(timed("plain", 0), S::accepted), replied(linked("tentative", 0), S::tentative),
          replied(linked("accepted", 0), S::accepted)},
         {"accepted", "tentative", "plain"}},
        {"all-day by end against timed",
         {allDay, timed("tomorrow", 86400), timed("today", 3600)},
         {"today", "all-day", "tomorrow"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ids(world.utility->inListOrder(make(c.events))), c.expected) << c.what;
}

TEST_F(Selection, ListOrderIsDeterministicWhereThePairwiseTestGoesRound) {
    // all-day < long-timed (earlier end), long-timed < short-timed (earlier start),
    // short-timed < all-day (earlier end): a circle no comparison sort may be handed.
    auto allDay = withTimes(eventRecord("all-day"), "2024-03-05T00:00:00.000Z", "2024-03-06T00:00:00.000Z");
    allDay.isAllDay = true;
    // In numbers: the all-day event ends at 00:00 on the 6th and this one at 10:00. This one
    // starts at 08:00, before the short one at 09:00, and the short one ends on the 5th, before
    // the all-day event does. Passing such a relation to std::sort would be undefined behaviour.
    auto longTimed = withTimes(eventRecord("long"), "2024-03-05T08:00:00.000Z", "2024-03-06T10:00:00.000Z");
    auto shortTimed = withTimes(eventRecord("short"), "2024-03-05T09:00:00.000Z", "2024-03-05T09:30:00.000Z");
    auto noEnd = timed("no-end", 0);
    noEnd.endDate = "?";
    std::vector<CalendarEvent> records{allDay, longTimed, shortTimed, noEnd, timed("other", 7200)};
    // The order from the unshuffled input is the reference for the rounds below. Where the all-day
    // event lands is not prescribed, only that it lands in the same place each time.
    const auto first = ids(world.utility->inListOrder(make(records)));
    EXPECT_EQ(first.back(), "no-end");
    EXPECT_LT(first.indexOf("long"), first.indexOf("short")); // timed events keep their own order
    std::mt19937 random(11);
    for (int round = 0; round < 20; ++round) {
        std::shuffle(records.begin(), records.end(), random);
        // The whole list is compared here, unlike in the shuffle test for upcoming events, because
        // a single incomplete event has no partner to swap places with.
        EXPECT_EQ(ids(world.utility->inListOrder(make(records))), first);
    }
}
