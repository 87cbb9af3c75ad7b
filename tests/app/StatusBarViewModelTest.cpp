/*
 * Checks what the status-bar item shows and what it triggers: title, icon, reminder, snapshot
 * request, joining and the hot key. The fixture builds a StatusBarWorld and a view model over it;
 * each test sends events, preferences, a profile or a focus status, moves the manual clock and
 * reads the item at once, with no real waiting. The counts of recorded calls and of pending timers
 * show how often the view model refreshed and whether it still waits for something. Two helper
 * classes replace the focus title and the clock where a test needs to count running time or armed
 * waits.
 */
#include "StatusBarTestKit.h"

#include "core/PreferenceKeys.h"
#include "focus/FocusActionViewModel.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace kavri;
using namespace std::chrono_literals;

namespace {

// Passed as an event's location, which is where these tests put the link a meeting is joined by.
const QString meetLink = QStringLiteral("https://meet.google.com/abc-defg-hij");

class StatusBarViewModelTest : public ::testing::Test {
protected:
    // Gives the test body an empty in-memory store, so preferences set by another test do not
    // reach it. `world` and `viewModel` are already built when this body runs, because members are
    // initialised first.
    StatusBarViewModelTest() { Preferences::setStore(std::make_shared<MemoryPreferenceStore>()); }
    // Drops what the test has stored. The next fixture builds its members before its own
    // constructor body runs, so they start on this empty store.
    ~StatusBarViewModelTest() override { Preferences::setStore(std::make_shared<MemoryPreferenceStore>()); }

    // Refers to the subject's current value, so read it right after the step being checked and do
    // not hold it across another one.
    const StatusBarItemElements& shown() const { return viewModel->barItemElementsSubject().value(); }
    // A missing title and an empty one both come out as an empty string; compare shown() where the
    // difference matters.
    QString title() const { return shown().title.value_or(QString()); }
    // Changes one field of the current preferences and sends the result, so the title length and
    // the title switch keep their values.
    void setFilter(ShowUpcomingMeetingOptions option) {
        auto display = world.preferences->display.value();
        display.upcomingMeetingTimeFilter = option;
        world.preferences->display.send(display);
    }

    // Must be declared before the view model, which is built from it. It is then also destroyed
    // after it, as the logging function that points into the world requires.
    test::StatusBarWorld world;
    std::shared_ptr<StatusBarViewModel> viewModel = world.makeViewModel();
};

// The item of a signed-in user with nothing to show. The title is present but empty, unlike the
// missing image or title that std::nullopt stands for.
const StatusBarItemElements wireAndEmpty{QString(), StatusBarItemElements::wireIcon};
// The item while nobody is signed in or no calendar is subscribed.
const StatusBarItemElements colourAndEmpty{QString(), StatusBarItemElements::colorIcon};

TEST_F(StatusBarViewModelTest, RefreshesOnlyWhileSignedInWithASubscribedCalendar) {
    EXPECT_EQ(shown(), colourAndEmpty);
    // Signed in but without a calendar: the minute that follows must bring neither the wire icon
    // nor a withdrawal.
    world.signIn(false);
    world.clock->advance(60s);
    EXPECT_EQ(shown(), colourAndEmpty);
    EXPECT_EQ(world.notifications->removals, 0);

    // Every refresh without a meeting withdraws the meeting notifications; with no day, the
    // passing time changes nothing and nothing is worked out again.
    world.signIn(true);
    EXPECT_EQ(shown(), wireAndEmpty);
    EXPECT_EQ(world.notifications->removals, 1);
    world.clock->advance(1h);
    EXPECT_EQ(world.notifications->removals, 1);
    EXPECT_EQ(world.clock->pendingTimers(), 0u);

    // A new profile with the same two flags leaves the running refresh alone.
    auto profile = *world.user->profile.value();
    profile.email = QStringLiteral("ada.lovelace@example.com");
    world.user->profile.send(profile);
    EXPECT_EQ(world.notifications->removals, 1);
    // The list is as empty as the one before, yet sending it counts as a new day and causes a
    // refresh.
    world.show({});
    EXPECT_EQ(world.notifications->removals, 2) << "a new day list";

    world.user->profile.send(std::nullopt);
    EXPECT_EQ(shown(), colourAndEmpty);
    // After signing out, a meeting five minutes away must neither appear nor arm a timer, even
    // when time passes.
    world.show({world.event("e1", "Planning", 300)});
    world.clock->advance(120s);
    EXPECT_EQ(shown(), colourAndEmpty);
    EXPECT_EQ(world.notifications->removals, 2);
    EXPECT_EQ(world.clock->pendingTimers(), 0u);
}

// The configured length covers title, ellipsis, space and time text together: "Quarterl..." is 11
// characters, plus a space and the 8 of "(in 31m)", which makes 20. The time text counts whole
// minutes plus one, so 1800 seconds read as 31m.
TEST_F(StatusBarViewModelTest, TitleIsTheMeetingCutToTheConfiguredLengthWithItsTimeText) {
    world.show({world.event("e1", "Quarterly design review", 1800)});
    world.signIn();
    const struct {
        qint64 length;
        bool showTitle;
        QString expected;
    } cases[] = {
        {20, true, "Quarterl... (in 31m)"},
        {40, true, "Quarterly design review (in 31m)"},
        {20, false, "(in 31m)"},
        // Too little room for the title leaves its first character.
        {12, true, "Q... (in 31m)"},
    };
    // Sending the preferences alone must redraw the title; the event and the clock stay the same
    // throughout the table. In the last row 12 characters leave no room beside the ellipsis and
    // the time text, so the result is 13 long.
    for (const auto& c : cases) {
        world.preferences->display.send({c.showTitle, c.length, ShowUpcomingMeetingOptions::always});
        EXPECT_EQ(title(), c.expected) << c.length << (c.showTitle ? " with title" : " without title");
    }
    // The default length 20 takes a 12-character title whole next to a 7-character time text.
    world.preferences->display.send({true, 20, ShowUpcomingMeetingOptions::always});
    world.show({world.event("e2", "Team standup", 120)});
    EXPECT_EQ(title(), "Team standup (in 3m)");
    // One letter more makes 13 + 1 + 7 = 21 characters, so the title is cut to 9 letters and an
    // ellipsis, which is 20 again.
    world.show({world.event("e3", "Team standups", 120)});
    EXPECT_EQ(title(), "Team stan... (in 3m)");
}

// A window excludes its own bound: with fifteen minutes, a meeting 899 seconds away is shown and
// one 900 seconds away is not. The midnight option goes by the calendar day and not by a number of
// hours.
TEST_F(StatusBarViewModelTest, UpcomingWindowsEndStrictlyAtTheirBound) {
    using O = ShowUpcomingMeetingOptions;
    const struct {
        O option;
        qint64 startsIn;
        bool shown;
    } cases[] = {
        {O::fifteen_min_before, 899, true},
        {O::fifteen_min_before, 900, false},
        {O::thirty_min_before, 1799, true},
        {O::thirty_min_before, 1800, false},
        {O::one_hour_before, 3599, true},
        {O::one_hour_before, 3600, false},
        {O::two_hour_before, 7199, true},
        {O::two_hour_before, 7200, false},
        {O::four_hour_before, 14399, true},
        {O::four_hour_before, 14400, false},
        // 23:50 today, 00:10 tomorrow.
        {O::always_until_midnight, 53400, true},
        {O::always_until_midnight, 54600, false},
        {O::always, 3 * 86400, true},
    };
    world.signIn();
    for (const auto& c : cases) {
        setFilter(c.option);
        // Taken after setFilter, since in the first round the day is still empty and a refresh
        // caused by the new filter may itself withdraw notifications.
        const int removalsBefore = world.notifications->removals;
        world.show({world.event("e1", "Planning", c.startsIn)});
        const auto& elements = shown();
        EXPECT_EQ(elements.title.value_or(QString()).isEmpty(), !c.shown)
            << toRaw(c.option) << " at " << c.startsIn << " s: " << title().toStdString();
        EXPECT_EQ(elements.image, StatusBarItemElements::wireIcon);
        // A meeting is coming, shown or not: its notifications stay.
        EXPECT_EQ(world.notifications->removals, removalsBefore);
    }
    // A meeting under way is shown under every option.
    for (const O option : allCases<O>()) {
        setFilter(option);
        world.show({world.event("e2", "Planning", -300)});
        EXPECT_EQ(title(), "Planning (26m left)") << toRaw(option);
    }
}

// Both ends of the coloured span are included: with a lead of three minutes it runs from 180
// seconds before the start to 120 seconds after it.
TEST_F(StatusBarViewModelTest, LogoIsColouredFromTheReminderLeadUntilTwoMinutesAfterTheStart) {
    using T = JoinEventNotificationTime;
    // With a reminder at the start the colour comes 5 seconds early. With the reminder off the
    // chosen lead does not count and the span begins 120 seconds before, so 121 is still plain
    // even though five minutes are selected.
    const struct {
        bool reminderOn;
        T lead;
        qint64 startsIn;
        QString icon;
    } cases[] = {
        {true, T::threeMinuteBefore, 181, StatusBarItemElements::wireIcon},
        {true, T::threeMinuteBefore, 180, StatusBarItemElements::colorIcon},
        {true, T::threeMinuteBefore, -120, StatusBarItemElements::colorIcon},
        {true, T::threeMinuteBefore, -121, StatusBarItemElements::wireIcon},
        {true, T::atStart, 6, StatusBarItemElements::wireIcon},
        {true, T::atStart, 5, StatusBarItemElements::colorIcon},
        {true, T::fiveMinuteBefore, 300, StatusBarItemElements::colorIcon},
        {false, T::fiveMinuteBefore, 121, StatusBarItemElements::wireIcon},
        {false, T::fiveMinuteBefore, 120, StatusBarItemElements::colorIcon},
    };
    world.signIn();
    for (const auto& c : cases) {
        world.preferences->reminder.send({c.reminderOn, c.lead});
        world.show({world.event("e1", "Planning", c.startsIn)});
        EXPECT_EQ(shown().image, c.icon)
            << (c.reminderOn ? "reminder " : "no reminder ") << toRaw(c.lead) << " at " << c.startsIn << " s";
    }
}

// Follows one meeting from six minutes before its start until past the coloured span, without
// sending anything new: the clock alone must bring the changes.
TEST_F(StatusBarViewModelTest, TheItemFollowsTheClock) {
    world.preferences->reminder.send({true, JoinEventNotificationTime::threeMinuteBefore});
    world.show({world.event("e1", "Team standup", 360, 30, meetLink)});
    world.signIn();
    EXPECT_EQ(shown(), (StatusBarItemElements{"Team standup (in 7m)", StatusBarItemElements::wireIcon}));
    // Leaves exactly 180 seconds, the lead chosen above, so the icon turns coloured; the text
    // reads 3 + 1 minutes.
    world.clock->advance(180s);
    EXPECT_EQ(shown(), (StatusBarItemElements{"Team standup (in 4m)", StatusBarItemElements::colorIcon}));
    // The meeting is now exactly 120 seconds old, the last moment of the coloured span. Of its 30
    // minutes 28 are left, which read as 29m.
    world.clock->advance(300s);
    EXPECT_EQ(shown(), (StatusBarItemElements{"Team s... (29m left)", StatusBarItemElements::colorIcon}));
    world.clock->advance(20s);
    EXPECT_EQ(shown().image, StatusBarItemElements::wireIcon);
    // Worked out at the sign-in, at the reminder's lead, at the start and a moment after it, and
    // two minutes into it.
    EXPECT_EQ(world.reminder->scheduled.size(), 5u) << "armed again at every refresh while shown";
}

// Between two changes nothing is worked out: one timer waits for the next moment the item reads
// differently (here each minute's count), and the day is looked at again only where an event
// comes near, starts or ends.
TEST_F(StatusBarViewModelTest, NothingIsWorkedOutBetweenChanges) {
    world.preferences->display.send({true, 20, ShowUpcomingMeetingOptions::always});
    // The first meeting is 10830 seconds away, that is 180 whole minutes plus one, or 3h 1m. The
    // second takes over once the first has ended.
    world.show({world.event("e1", "Planning", 3 * 3600 + 30), world.event("e2", "Review", 5 * 3600)});
    world.signIn();
    ASSERT_EQ(title(), "Planning (in 3h 1m)");
    // A refresh that shows a meeting arms the join reminder once, while counting the title down
    // does not. The number of recorded reminders is therefore the number of refreshes.
    const auto refreshes = [&] { return world.reminder->scheduled.size(); };
    EXPECT_EQ(refreshes(), 1u);
    EXPECT_EQ(world.clock->pendingTimers(), 1u) << "a single timer";
    world.clock->advance(30s);
    EXPECT_EQ(title(), "Planning (in 3h 1m)") << "not before the minute";
    // At exactly 3 hours the text still counts 180 + 1 minutes; it changes one millisecond later,
    // when only 179 whole minutes remain.
    world.clock->advance(1ms);
    EXPECT_EQ(title(), "Planning (in 3h)") << "at the minute";
    world.clock->advance(2h + 49min);
    EXPECT_EQ(title(), "Planning (in 11m)");
    EXPECT_EQ(refreshes(), 1u) << "only the title's count went on for three hours";
    EXPECT_EQ(world.clock->pendingTimers(), 1u);
    // Takes the time left from just under 11 minutes to just under 10 and so crosses the
    // ten-minute mark, where the day is looked at again.
    world.clock->advance(1min);
    EXPECT_EQ(refreshes(), 2u) << "ten minutes before the start";

    // A jump of the wall clock, or a wake, looks again at once.
    world.clock->setWallClock(world.clock->now().addSecs(3600));
    EXPECT_EQ(title(), "Review (in 1h 10m)");
    EXPECT_EQ(refreshes(), 3u);
    // The wake and the direct call each cause one refresh, which takes the count from 3 to 5 and
    // still leaves a single timer.
    world.wakes->wake();
    viewModel->lookAgainNow();
    EXPECT_EQ(refreshes(), 5u);
    EXPECT_EQ(world.clock->pendingTimers(), 1u);
}

// The focus text as the focus subsystem counts it: on running time, which a step of the wall
// clock does not move.
class CountingFocusTitle final : public FocusStatusBarTitling {
public:
    // The end is fixed once, in elapsed time. It is computed from clock_ because the parameter has
    // already been moved from, which works only while clock_ is declared before endsAt_.
    CountingFocusTitle(std::shared_ptr<test::ManualClock> clock, std::chrono::seconds left)
        : clock_(std::move(clock))
        , endsAt_(clock_->elapsed() + left) {}
    // Takes the time left in milliseconds and passes it on as seconds with a fraction; the length
    // limit is ignored.
    QString statusBarTitle(qint64) const override {
        return FocusActionViewModel::timeLeftText(double((endsAt_ - clock_->elapsed()).count()) / 1000.0);
    }

private:
    std::shared_ptr<test::ManualClock> clock_;
    std::chrono::milliseconds endsAt_;
};

// The title waits for a moment on the wall clock. Set back, the clock moves that moment away:
// the title is worked out from the new time at once and counts on from there, a running focus
// session's as the card counts it, a meeting's from its end. Set forward, the same. Nothing
// more waits than before; signed out, a step does nothing.
TEST_F(StatusBarViewModelTest, AStepOfTheWallClockCountsTheTitleOnFromTheNewTime) {
    // The focus rows give the same text for both steps because running time does not move: 665
    // seconds stay 11m, and 21 seconds later 644 read as 10m. A meeting's time left does move: 625
    // seconds become 925 (16m) when the clock goes back five minutes and 325 (6m) when it goes
    // forward.
    const struct {
        const char* road;
        bool focus;
        std::chrono::minutes step;
        QString afterStep;
        std::chrono::seconds later;
        QString thenShown;
    } cases[] = {
        {"focus, set back", true, -5min, "(11m left)", 21s, "(10m left)"},
        {"focus, set forward", true, 10min, "(11m left)", 21s, "(10m left)"},
        {"meeting, set back", false, -5min, "Standup (16m left)", 31s, "Standup (15m left)"},
        {"meeting, set forward", false, 5min, "Standup (6m left)", 31s, "Standup (5m left)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.road);
        // Hides the fixture's world on purpose of a clean start: each row begins at 09:00 with a
        // clock that has not been stepped.
        test::StatusBarWorld world;
        auto dependencies = world.dependencies();
        const auto focusText = std::make_shared<CountingFocusTitle>(world.clock, 11min + 10s);
        // Replaces just the source of the focus text; the session status still comes from the
        // world's FakeFocus.
        dependencies.focusActionViewModel = [focusText] { return focusText; };
        const auto model = std::make_shared<StatusBarViewModel>(dependencies);
        const auto shownTitle = [&] {
            return model->barItemElementsSubject().value().title.value_or(QString());
        };
        world.preferences->display.send({true, 40, ShowUpcomingMeetingOptions::always});
        // The session has to be running for the focus text to show. Its goal does not appear,
        // since the text comes from the counting title.
        if (c.focus)
            world.focus->start(QStringLiteral("Report"));
        else
            world.show({world.event("e1", "Standup", -(30 * 60 - 630))}); // 10 min 30 s left
        world.signIn();
        ASSERT_EQ(shownTitle(), c.focus ? "(11m left)" : "Standup (11m left)");
        world.clock->advance(5s);

        world.clock->step(c.step);
        EXPECT_EQ(shownTitle(), c.afterStep) << "at the step";
        // The wait aimed at the old moment must be replaced and not joined by a second one.
        EXPECT_EQ(world.clock->pendingTimers(), 1u) << "one wait, armed anew";
        world.clock->advance(c.later);
        EXPECT_EQ(shownTitle(), c.thenShown) << "counting on";
        EXPECT_EQ(world.clock->pendingTimers(), 1u);

        // Signing out has to cancel the wait, and the step that follows must not arm a new one.
        world.user->profile.send(std::nullopt);
        world.clock->step(-5min);
        EXPECT_EQ(world.clock->pendingTimers(), 0u) << "signed out, nothing waits";
    }
}

// The manual clock, counting each wait the item arms; past `limit` it arms none, so that a wait
// armed again and again at the same moment ends instead of holding the test.
class ArmCountingClock final : public Clock {
public:
    ArmCountingClock(std::shared_ptr<test::ManualClock> inner, int limit)
        : inner_(std::move(inner))
        , limit_(limit) {}
    // Counts waits set through after() and at() together; repeating timers and posted calls are
    // left out.
    int arms = 0;

    QDateTime now() const override { return inner_->now(); }
    // Once the limit is passed, the callback is dropped and an empty handle returned, so an
    // endless chain of zero-length waits comes to a stop and the test can fail on the count.
    AnyCancellable after(std::chrono::milliseconds delay, std::function<void()> fn) override {
        return ++arms > limit_ ? AnyCancellable() : inner_->after(delay, std::move(fn));
    }
    AnyCancellable every(std::chrono::milliseconds interval, std::function<void()> fn) override {
        return inner_->every(interval, std::move(fn));
    }
    AnyCancellable at(const QDateTime& deadline, std::function<void()> fn) override {
        ++arms;
        return inner_->at(deadline, std::move(fn));
    }
    void post(std::function<void()> fn) override { inner_->post(std::move(fn)); }

private:
    std::shared_ptr<test::ManualClock> inner_;
    int limit_;
};

// Santiago's clocks go from 23:59:59 on 5 September 2026 straight to 01:00: the day the meetings
// of "until midnight" belong to starts at 01:00, and the evening before waits for that moment.
TEST_F(StatusBarViewModelTest, TheEveningBeforeASkippedMidnightWaitsForTheNextDaysStart) {
    // Needs the system's time zone data; without it the assertion below ends the test before any
    // time is computed.
    const QTimeZone santiago("America/Santiago");
    ASSERT_TRUE(santiago.isValid());
    // Sets the zone before the view model under test is built and signed in, so the day's bounds
    // are worked out for Santiago and not for UTC.
    world.i18n->zone = santiago;
    world.clock->advanceTo(QDateTime(QDate(2026, 9, 5), QTime(20, 0), santiago));
    // Wraps the world's own clock, so time still moves through world.clock while the waits are
    // counted here. The limit lies far above the few waits expected.
    auto counting = std::make_shared<ArmCountingClock>(world.clock, 1000);
    auto dependencies = world.dependencies();
    dependencies.clock = counting;
    // Takes the place of the fixture's view model, so shown() and title() read the one that runs
    // on the counting clock.
    viewModel = std::make_shared<StatusBarViewModel>(dependencies);
    ASSERT_EQ(world.preferences->display.value().upcomingMeetingTimeFilter,
              ShowUpcomingMeetingOptions::always_until_midnight);
    // 10:00 on Sunday, Santiago's summer time.
    world.show({world.event("e1", "Standup", 13 * 3600)});
    world.signIn();
    EXPECT_EQ(title(), "") << "tomorrow's meeting";
    EXPECT_LE(counting->arms, 2) << "worked out once, then waiting";

    // Stops one millisecond short of the skipped midnight. The meeting still belongs to tomorrow,
    // and the number of waits must not have grown during those four hours.
    world.clock->advance(4h - 1ms);
    EXPECT_EQ(title(), "") << "23:59:59.999";
    EXPECT_LE(counting->arms, 2) << "nothing worked out through the evening";
    // The next millisecond is 01:00 local time. Of the 13 hours to the meeting 9 are left, and the
    // extra minute of the count makes it 9h 1m.
    world.clock->advance(1ms);
    EXPECT_EQ(world.clock->now().toTimeZone(santiago).time(), QTime(1, 0));
    EXPECT_EQ(title(), "Standup (in 9h 1m)") << "the new day's first moment";
    EXPECT_LE(counting->arms, 4);
}

// The count goes on the moment the time text reads differently, not at the next refresh: the
// menu's card draws it anew at that moment too.
TEST_F(StatusBarViewModelTest, TheTitleCountsOnTheMomentItsTimeTextChanges) {
    // 430 seconds are 7 whole minutes plus one, so 8m. Ten seconds later exactly 420 remain and
    // the text is the same; the change comes with the next millisecond.
    world.show({world.event("e1", "Team standup", 430, 30, meetLink)});
    world.signIn();
    EXPECT_EQ(title(), "Team standup (in 8m)");
    world.clock->advance(10s);
    EXPECT_EQ(title(), "Team standup (in 8m)");
    world.clock->advance(1ms);
    EXPECT_EQ(title(), "Team standup (in 7m)") << "ten seconds before the next refresh";
    world.clock->advance(60s);
    EXPECT_EQ(title(), "Team standup (in 6m)");
    // At the start the item is worked out again, with the time left.
    world.clock->advance(360s);
    EXPECT_EQ(title(), "Team s... (30m left)");
}

// The focus text comes without an icon and is cut at 20 characters. While it holds the item, the
// refresh counts as one without a meeting, which is why one withdrawal is expected although a
// meeting is 11 minutes away.
TEST_F(StatusBarViewModelTest, RunningFocusKeepsTheItemUntilTenMinutesBeforeAMeeting) {
    world.focus->start("Write the quarterly report");
    world.show({world.event("e1", "Design review", 660, 30, meetLink)});
    world.signIn();
    EXPECT_EQ(shown(), (StatusBarItemElements{"Write the quarterly ", std::nullopt}));
    EXPECT_EQ(world.notifications->removals, 1);

    // The meeting stays the one a right click joins.
    viewModel->joinNextMeeting();
    ASSERT_EQ(world.links->opened.size(), 1u);
    EXPECT_EQ(world.links->opened[0].service, MeetingServices::meet);

    // Leaves 600.001 seconds, just outside the ten minutes. The millisecond after it reaches
    // exactly 600, where the meeting takes over and reads as 11m.
    world.clock->advance(59999ms);
    EXPECT_EQ(shown().title, "Write the quarterly ");
    world.clock->advance(1ms);
    EXPECT_EQ(shown(), (StatusBarItemElements{"Design r... (in 11m)", StatusBarItemElements::wireIcon}));
    EXPECT_EQ(world.notifications->removals, 1);
}

TEST_F(StatusBarViewModelTest, FinishedSessionShowsTheCompletedTextAndTellsOnce) {
    std::vector<bool> justEnded;
    // The handle has to be kept in a variable for the length of the test, because the subscription
    // ends when it is destroyed.
    const auto subscription =
        viewModel->focusJustEndedSubject().sink([&](bool value) { justEnded.push_back(value); });
    world.signIn();
    // Edits a copy of the current status and sends it, so that the flag is the one thing that
    // changes.
    auto status = world.focus->status.value();
    status.focusRecentlyFinished = true;
    world.focus->status.send(status);
    EXPECT_EQ(shown(), (StatusBarItemElements{"Focus session completed", std::nullopt}));
    world.clock->advance(60s);
    status.focusRecentlyFinished = false;
    world.focus->status.send(status);
    // One false from before the end, one true at the end and one false when the flag is cleared;
    // the minute in between must not add another true.
    EXPECT_EQ(justEnded, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(shown(), wireAndEmpty);
}

TEST_F(StatusBarViewModelTest, TheCompletedTextShowsWithALaterMeetingInTheDay) {
    world.show({world.event("e1", "Design review", 3600, 30, meetLink)});
    world.signIn();
    auto status = world.focus->status.value();
    status.focusRecentlyFinished = true;
    world.focus->status.send(status);
    // The text has 23 characters and is shown whole, so the default title length of 20 does not
    // apply to it.
    EXPECT_EQ(shown(), (StatusBarItemElements{"Focus session completed", std::nullopt}))
        << "a meeting an hour away does not hide the session's end";
}

// The ten-minute bound is included: 600 seconds ask for a snapshot and 601 do not.
TEST_F(StatusBarViewModelTest, AMeetingWithinTenMinutesHasItsSnapshotFetched) {
    world.signIn();
    world.show({world.event("soon", "Planning", 600)});
    world.show({world.event("later", "Planning", 601)});
    EXPECT_EQ(world.events->snapshotRequests, std::vector<QString>{"soon"});
}

// 4000 seconds lie outside the one-hour window and 3000 inside it. A meeting the filter keeps out
// of the item must not get a reminder either.
TEST_F(StatusBarViewModelTest, JoinReminderIsArmedOnlyWhileTheMeetingIsShown) {
    setFilter(ShowUpcomingMeetingOptions::one_hour_before);
    world.signIn();
    world.show({world.event("far", "Planning", 4000)});
    EXPECT_TRUE(world.reminder->scheduled.empty());
    world.show({world.event("near", "Planning", 3000)});
    EXPECT_EQ(world.reminder->scheduled, std::vector<QString>{"near"});
}

TEST_F(StatusBarViewModelTest, JoiningOpensTheNextMeetingsLinkAndSilencesUntilItEnds) {
    world.signIn();
    // Joining is tried first with an empty day and then with a meeting that has no link; both must
    // pass without opening a link or setting the preference.
    viewModel->joinNextMeeting();
    world.show({world.event("nolink", "Planning", 60)});
    viewModel->joinNextMeeting();
    EXPECT_TRUE(world.links->opened.empty());
    EXPECT_FALSE(Preferences::get(PreferenceKeys::focusBelatedTourUserInteracted));

    world.show({world.event("meet", "Standup", 60, 15, meetLink)});
    viewModel->joinNextMeeting();
    ASSERT_EQ(world.links->opened.size(), 1u);
    EXPECT_EQ(world.links->opened[0].service, MeetingServices::meet);
    EXPECT_EQ(world.links->opened[0].url.host(), "meet.google.com");
    // Holds the event's identifier, so it is the joined meeting itself that is silenced, and not
    // the earlier one without a link.
    EXPECT_EQ(world.links->silenced, std::vector<QString>{"meet"});
    EXPECT_TRUE(Preferences::get(PreferenceKeys::focusBelatedTourUserInteracted));
}

// The demo opens only while onboarding is unfinished and the demoEvent preference is still set;
// otherwise the hot key joins the next meeting.
TEST_F(StatusBarViewModelTest, JoinHotKeyOpensTheDemoMeetingOnceDuringOnboardingThenJoins) {
    world.show({world.event("meet", "Standup", 60, 15, meetLink)});
    world.signIn();
    // Another shortcut's key-up arrives on the same stream and must be passed over, without even a
    // log entry.
    world.shortcuts->press("openMenuShortcut");
    EXPECT_TRUE(world.loggedEvents.empty());

    world.shortcuts->press("joinEventShortcut");
    EXPECT_EQ(world.onboarding->demoMeetingWindowsOpened, 1);
    // Opening the demo clears the preference, and this is what makes the second press join the
    // real meeting.
    EXPECT_FALSE(Preferences::get(PreferenceKeys::demoEvent));
    EXPECT_TRUE(world.links->opened.empty());

    world.shortcuts->press("joinEventShortcut");
    EXPECT_EQ(world.onboarding->demoMeetingWindowsOpened, 1);
    EXPECT_EQ(world.links->opened.size(), 1u);
    // Both presses are logged under the same name, whether they opened the demo or the meeting.
    EXPECT_EQ(world.loggedEvents,
              (std::vector<QString>{"joinNextMeetingWithShortcut", "joinNextMeetingWithShortcut"}));

    // Sets demoEvent again so that finished onboarding is the sole reason left for not opening the
    // demo; the press must join and bring the opened links to two.
    Preferences::set(PreferenceKeys::onboardingCompleted, true);
    Preferences::set(PreferenceKeys::demoEvent, true);
    world.shortcuts->press("joinEventShortcut");
    EXPECT_EQ(world.onboarding->demoMeetingWindowsOpened, 1);
    EXPECT_EQ(world.links->opened.size(), 2u);
}

} // namespace
