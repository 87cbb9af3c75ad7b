// The action card's decision, rule by rule, on the manual clock.

#include "MenuDoubles.h"
#include "calendar/events/EventUtility.h"
#include "core/PreferenceKeys.h"
#include "platform/BuildConfig.h"
#include "platform/PreferenceStore.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace kavri;
using namespace kavri::test;

namespace {

// Everything the decision takes, quiet by default: no event, no session, no flags, nothing to
// set up, and a suggestion that allows event suggestions but offers nothing daily.
struct Inputs {
    // Null stands for having no event at all. Rows that need one build it from the world they are
    // handed, because its times are relative to that world's clock.
    AnyEventPtr event;
    bool session = false;
    bool recentlyFinished = false;
    bool reflection = false;
    // This is not an argument of the decision. decide() sends it to the observer's own subject
    // before asking, so it reaches the rule by another way than the other fields.
    bool calendarExists = false;
    // Starts with every card done and no time due, so a row has to bring both a past time and an
    // unfinished card before a set-up card can come up.
    FeatureSetupValues setup = nothingToSetUp();
    FocusSuggestion suggestion = FocusSuggestion{};
};

// One case of the table. The inputs are a function rather than a value, since start times and
// not-before times are computed from the fixture's world, which does not exist until the test
// runs.
struct Row {
    const char* reason;
    std::function<Inputs(ActionWorld&)> inputs;
    const char* expected;
};

// The signature the back-end writes for the web site the build is configured with.
QString signatureForConfiguredSite() {
    // Closing slashes are cut before the address goes between the parentheses, so a base address
    // configured with or without one gives the same signature. A slash left in would make the text
    // differ and the blocker rows would fail.
    QString site = QString::fromUtf8(build::webBaseUrl);
    while (site.endsWith('/'))
        site.chop(1);
    return "This #focustime event is created by kavri (" + site + ").";
}

// Start and end are seconds from the world's present: -600 and 900 make an event that began ten
// minutes ago and ends in fifteen. Neither times nor notes are enough alone; the session rows
// below vary one and keep the other.
AnyEventPtr blocker(ActionWorld& w, qint64 start, qint64 end, const QString& notes) {
    return w.world.make(
        withNotes(withTimes(eventRecord("blocker"), w.world.at(start), w.world.at(end)), notes));
}

// Applies one change to quiet inputs and returns them by value, so a row states just what differs
// from the default. The change runs before this returns, which is why the rows can capture by
// reference.
Inputs with(std::function<void(Inputs&)> change) {
    Inputs in;
    change(in);
    return in;
}

class ActionDecisionTest : public ::testing::Test {
protected:
    // The store is set through a static call and outlives a test. A new one in memory keeps the
    // build number written by one test from reaching the next.
    void SetUp() override { Preferences::setStore(std::make_shared<MemoryPreferenceStore>()); }
    // The calendar flag is sent on each call, false included, because all rows share one observer.
    // Without that, the true left by the row "demo with an actionable calendar" would turn the
    // next row's meeting(m) into demoEvent.
    QString decide(const Inputs& in) {
        w.observer->actionableCalendarExists().send(in.calendarExists);
        // The decision is compared as text with its payload, as in "meeting(m)", so the right case
        // with the wrong event fails too.
        return describe(
            w.observer->actionViewType(in.event, in.session ? std::optional(runningSession()) : std::nullopt,
                                       in.setup, in.suggestion, in.recentlyFinished, in.reflection));
    }
    ActionWorld w;
};

} // namespace

// The rows follow the order of the rules. Where two rules could both apply, a row sets both and
// expects the earlier; where a rule has a limit, one row sits on it and another a second away.
TEST_F(ActionDecisionTest, TheFirstRuleThatAppliesDecides) {
    // The rows use this for its presence: the same flags without it give idle. It is captured by
    // copy in the lambdas that need it.
    const DailyFocusSuggestion stored{1, 2, 0, 0};
    const std::vector<Row> rows{
        // 1. A running session decides alone; its event only when it is the blocker under way.
        {"session with its blocker under way",
         [](ActionWorld& w) {
             return with([&](Inputs& in) {
                 in.session = true;
                 // Both conditions hold here, the signature and a span that contains the present,
                 // so the session card carries the event.
                 in.event = blocker(w, -600, 900, signatureForConfiguredSite());
             });
         },
         "focus.focusEvent(blocker)"},
        {"session, ongoing event without the signature",
         [](ActionWorld& w) {
             return with([&](Inputs& in) {
                 in.session = true;
                 // The times are those of the row above, so the missing signature alone takes the
                 // event off the card.
                 in.event = blocker(w, -600, 900, "Agenda: the roadmap");
             });
         },
         "focus.focusEvent()"},
        {"session, signature of another web site",
         [](ActionWorld& w) {
             return with([&](Inputs& in) {
                 in.session = true;
                 // The wording is that of a true signature and just the site differs, which shows
                 // that the site takes part in the comparison.
                 in.event = blocker(w, -600, 900,
                                    "This #focustime event is created by kavri (https://elsewhere.example).");
             });
         },
         "focus.focusEvent()"},
        {"session, blocker not yet under way",
         [](ActionWorld& w) {
             return with([&](Inputs& in) {
                 in.session = true;
                 // A minute ahead is near enough for a meeting card, where 600 s are allowed, but
                 // a blocker has to have begun.
                 in.event = blocker(w, 60, 900, signatureForConfiguredSite());
             });
         },
         "focus.focusEvent()"},
        {"session beats every other rule",
         [](ActionWorld& w) {
             return with([&](Inputs& in) {
                 // Each later rule that these flags feed would apply by itself. The brackets stay
                 // empty because the event at hand is a meeting and not the session's blocker.
                 in.session = in.recentlyFinished = in.reflection = in.calendarExists = in.setup.demoEvent =
                     true;
                 in.event = w.meeting("m", -60, 600);
             });
         },
         "focus.focusEvent()"},
        // 2, 3, 4.
        {"just ended beats the reflection",
         [](ActionWorld&) { return with([](Inputs& in) { in.recentlyFinished = in.reflection = true; }); },
         "focus.justEnded"},
        {"reflection beats the demo and a meeting",
         [](ActionWorld& w) {
             return with([&](Inputs& in) {
                 // The calendar flag and the demo flag are set together, as the demo needs both;
                 // otherwise this row would not show that the reflection comes first.
                 in.reflection = in.calendarExists = in.setup.demoEvent = true;
                 in.event = w.meeting("m", -60, 600);
             });
         },
         "reflectionJustSent"},
        {"demo with an actionable calendar",
         [](ActionWorld& w) {
             return with([&](Inputs& in) {
                 // The meeting under way would be shown by rule 5, so getting the demo proves the
                 // order of the two.
                 in.calendarExists = in.setup.demoEvent = true;
                 in.event = w.meeting("m", -60, 600);
             });
         },
         "demoEvent"},
        {"demo without an actionable calendar falls through",
         [](ActionWorld& w) {
             return with([&](Inputs& in) {
                 // The same as the row above less the calendar. The demo rule then does not apply,
                 // and the decision goes on to the meeting instead of stopping at idle.
                 in.setup.demoEvent = true;
                 in.event = w.meeting("m", -60, 600);
             });
         },
         "meeting(m)"},
        // 5. Meetings: under way, or starting within 600 s inclusive; never all-day.
        {"meeting under way",
         [](ActionWorld& w) { return with([&](Inputs& in) { in.event = w.meeting("m", -60, 600); }); },
         "meeting(m)"},
        {"meeting in exactly 600 s",
         [](ActionWorld& w) { return with([&](Inputs& in) { in.event = w.meeting("m", 600, 1800); }); },
         "meeting(m)"},
        {"meeting in 601 s is no meeting and, with a link, no suggestion either",
         [](ActionWorld& w) { return with([&](Inputs& in) { in.event = w.meeting("m", 601, 1800); }); },
         "idle"},
        {"all-day event with a link under way",
         [](ActionWorld& w) {
             return with([&](Inputs& in) {
                 CalendarEvent e = withLocation(
                     withTimes(eventRecord("allday"), "2024-03-05T00:00:00.000Z", "2024-03-06T00:00:00.000Z"),
                     "https://meet.google.com/abc-defg-hij");
                 // The flag is what rules the event out: its link and its span would otherwise
                 // make it a meeting. Idle also shows that rule 6 does not pick up what rule 5
                 // refused.
                 e.isAllDay = true;
                 in.event = w.world.make(e);
             });
         },
         "idle"},
        // 6. Lone events, only after the not-before time (strictly).
        {"lone event under way",
         [](ActionWorld& w) { return with([&](Inputs& in) { in.event = w.event("solo", -60, 600); }); },
         "focus.suggestForEvent(solo)"},
        {"lone event in exactly 600 s",
         [](ActionWorld& w) { return with([&](Inputs& in) { in.event = w.event("solo", 600, 1800); }); },
         "focus.suggestForEvent(solo)"},
        {"lone event in 601 s",
         [](ActionWorld& w) { return with([&](Inputs& in) { in.event = w.event("solo", 601, 1800); }); },
         "idle"},
        {"lone event when now equals the not-before time",
         [](ActionWorld& w) {
             return with([&](Inputs& in) {
                 in.event = w.event("solo", -60, 600);
                 // The comparison is strict, so at the very second of the not-before time the
                 // suggestion is still withheld. The next row moves that time one second back and
                 // gets it.
                 in.suggestion.focusSuggestionRemainingTime = w.nowSeconds();
             });
         },
         "idle"},
        {"lone event one second after the not-before time",
         [](ActionWorld& w) {
             return with([&](Inputs& in) {
                 in.event = w.event("solo", -60, 600);
                 in.suggestion.focusSuggestionRemainingTime = w.nowSeconds() - 1;
             });
         },
         "focus.suggestForEvent(solo)"},
        {"event with attendees is not lone",
         [](ActionWorld& w) {
             return with([&](Inputs& in) {
                 // The times are those of the lone event that was suggested above, so the one
                 // attendee makes the difference. Having no link, it is no meeting either.
                 in.event = w.world.make(
                     withAttendees(withTimes(eventRecord("team"), w.world.at(-60), w.world.at(600)),
                                   {person("Bo", ParticipantStatus::accepted)}));
             });
         },
         "idle"},
        // 7, 8. Daily suggestions need the stored schedule.
        {"belated tour without a stored schedule",
         [](ActionWorld&) { return with([](Inputs& in) { in.suggestion.showBelatedFocusTour = true; }); },
         "idle"},
        {"belated tour and daily suggestion with a stored schedule",
         [stored](ActionWorld&) {
             return with([&](Inputs& in) {
                 // Both flags are raised to show the order: the tour is taken and the daily
                 // suggestion waits.
                 in.suggestion.showBelatedFocusTour = in.suggestion.showDailyFocus = true;
                 in.suggestion.dailyFocusSuggestion = stored;
             });
         },
         "focusBelatedTour"},
        {"daily suggestion without a stored schedule",
         [](ActionWorld&) { return with([](Inputs& in) { in.suggestion.showDailyFocus = true; }); }, "idle"},
        {"daily suggestion with a stored schedule",
         [stored](ActionWorld&) {
             // With the tour flag down, the same stored schedule lets the decision reach rule 8.
             return with([&](Inputs& in) {
                 in.suggestion.showDailyFocus = true;
                 in.suggestion.dailyFocusSuggestion = stored;
             });
         },
         "focus.suggestDaily"},
        // 9, 10. Set-up cards; times compared strictly.
        {"only the invitation is due",
         [](ActionWorld& w) {
             return with([&](Inputs& in) {
                 in.setup.askInviteFriend = w.nowSeconds() - 1;
                 // These two cards are left undone on purpose. The set-up time keeps its quiet
                 // value, so they are not due, and the invitation is the one candidate; the pick
                 // is random and a second candidate would make the row unpredictable.
                 in.setup.slackIntegrated = false;
                 in.setup.totalDNDShortcutState.installed = false;
             });
         },
         "featureSetup(inviteFriend)"},
        {"both times now: nothing is due yet",
         [](ActionWorld& w) {
             return with([&](Inputs& in) {
                 // Two cards would be available, yet a time equal to the present has not passed.
                 // One second earlier, as in the row above, it would have.
                 in.setup.askInviteFriend = in.setup.featureSetup = w.nowSeconds();
                 in.setup.slackIntegrated = false;
             });
         },
         "idle"},
        {"set-up time past, every card done",
         [](ActionWorld& w) { return with([&](Inputs& in) { in.setup.featureSetup = w.nowSeconds() - 1; }); },
         "idle"},
    };
    // The inputs are built inside the loop from the shared world, and the checks are EXPECT, so
    // one failing row does not hide those after it.
    for (const auto& row : rows) {
        // Adds the row's reason to a failure message, which would otherwise name the same line for
        // each row.
        SCOPED_TRACE(row.reason);
        EXPECT_EQ(decide(row.inputs(w)), QString(row.expected));
    }
}

// The pick is random, so it is tested by counting many draws. Four cards are made due, then
// conditions are taken away and the cards that depend on them must vanish from the counts.
TEST_F(ActionDecisionTest, TheSetUpPickDrawsAmongTheDueCardsOnly) {
    FeatureSetupValues setup = nothingToSetUp();
    // Two times govern the cards: one for the invitation, the other for the remaining three. Both
    // lie one second in the past, which the strict comparison needs.
    setup.askInviteFriend = setup.featureSetup = w.nowSeconds() - 1;
    setup.slackIntegrated = false;
    setup.totalDNDShortcutState.installed = false;
    // The update card compares this number with the running build, read from the preferences: 84
    // against 83 makes it due, 84 against 84 does not.
    setup.latestBuild = 84;
    // The explicit qint64 gives the stored value a fixed type instead of the plain int of the
    // literal.
    Preferences::set(PreferenceKeys::buildVersion, qint64(83));

    // Counts which card 400 picks give. The result is dereferenced without a check, which holds as
    // long as some card is due; in all three uses below the invitation is.
    const auto draws = [&](const FeatureSetupValues& values) {
        std::map<QString, int> seen;
        for (int i = 0; i < 400; ++i)
            ++seen[toRaw(*w.observer->featureSetupCard(values))];
        return seen;
    };
    const auto all = draws(setup);
    // Stops the test if a card is missing, since the loop below goes over the cards seen and could
    // not notice one that never came.
    ASSERT_EQ(all.size(), 4u) << "each due card is reachable";
    // An even draw gives about 100 of 400 for each card, with a standard deviation near 8.7. The
    // limit of 60 lies more than four deviations below, so chance hardly ever fails the test while
    // a badly skewed pick does.
    for (const auto& [feature, count] : all)
        EXPECT_GT(count, 60) << feature.toStdString() << ": about a quarter of the draws";

    // The running build is the newest: no update card, ever.
    Preferences::set(PreferenceKeys::buildVersion, qint64(84));
    EXPECT_EQ(draws(setup).count("updateApp"), 0u);

    // Before the set-up time only the invitation may show.
    setup.featureSetup = farFuture;
    // Comparing the whole map says two things at once: all 400 draws gave the invitation, and no
    // other card appeared even once.
    EXPECT_EQ(draws(setup), (std::map<QString, int>{{"inviteFriend", 400}}));
}

// A repeating meeting has one entry per day, so a replacement must find the right day, keep the
// order of the list and add nothing when there is no match.
TEST(ReplacingEvent, ReplacesTheOccurrenceWithTheSameIdentifierAndStart) {
    EventWorld world;
    // Makes a one-hour occurrence by turning the T10 of the start into T11 for the end; a start at
    // another hour would get an end equal to itself.
    const auto occurrence = [&](const QString& id, const char* start, const char* title) {
        CalendarEvent e = withTimes(eventRecord(id), start, QString(start).replace("T10", "T11"));
        // Shared by all occurrences, so this identifier cannot tell today's meeting from
        // tomorrow's; the start has to take part in the match.
        e.calendarItemIdentifier = "ci-weekly";
        e.title = title;
        return world.make(e);
    };
    const auto today = occurrence("weekly-1", "2024-03-05T10:00:00.000Z", "Weekly");
    const auto tomorrow = occurrence("weekly-2", "2024-03-06T10:00:00.000Z", "Weekly");
    const auto other = world.make(eventRecord("other"));
    // The same identifier and start as today's entry with another title, as when an answer to the
    // invitation brings the event back changed.
    const auto answered = occurrence("weekly-1", "2024-03-05T10:00:00.000Z", "Weekly (answered)");

    // An unrelated event stands between the two occurrences, so a result that was reordered or
    // appended to would show in the checks by position.
    const auto replaced = replacingEvent({today, other, tomorrow}, answered);
    ASSERT_EQ(replaced.size(), 3u);
    EXPECT_EQ(replaced[0], answered);
    EXPECT_EQ(replaced[1], other);
    EXPECT_EQ(replaced[2], tomorrow) << "another occurrence of the repeating meeting stays";

    // With nothing to replace, the answered event is not added.
    EXPECT_TRUE(replacingEvent({}, answered).empty());
    // A list without a match comes back with its own content, again without the answered event.
    const auto unrelated = replacingEvent({other}, answered);
    EXPECT_TRUE(sameEvents(unrelated, {other}));
}
