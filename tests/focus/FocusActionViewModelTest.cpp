// The running-session model over a scripted session owner: frames and breaks with their sounds
// and notifications, the status-bar title, the timer texts and the skip.

#include "focus/FocusActionViewModel.h"
#include "FocusDoubles.h"
#include "core/Localization.h"
#include "core/PreferenceKeys.h"
#include "notifications/UserNotificationCenter.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"
#include "platform/notifications/FreedesktopNotificationCenter.h"
#include "support/Await.h"
#include "support/InertFocusSessions.h"
#include "support/ManualClock.h"
#include "support/QtPrinters.h"
#include "support/TestNotificationServer.h"

#include <QDBusConnection>

#include <gtest/gtest.h>

using namespace kavri;

namespace {

// A session owner that the test plays by hand. It sends through the subjects inherited from
// InertFocusSessions and writes the two requests overridden here into calls as text. Neither
// request changes the session or runs its callbacks, so what the model sees next is still decided
// by the test's next tick(), restore() or end().
class ScriptedFocusSessions final : public test::InertFocusSessions {
public:
    // The countdown as the model asks for it through timeRemaining(). A test may set it without
    // tick(), which stands for time passing while nothing is sent to the model.
    qint64 remaining = 0;
    QStringList calls;

    qint64 timeRemaining() const override { return remaining; }
    // Stores the value before sending it, so a subscriber that asks timeRemaining() while handling
    // the tick gets the same number.
    void tick(qint64 seconds) {
        remaining = seconds;
        time_.send(seconds);
    }
    // Starts with the whole length left, so the elapsed time is durationInSeconds minus the next
    // tick's value: tick(2100) on a 3600 s session means 1500 s have passed.
    void run(const ProfileActiveFocusSession& session, std::vector<FocusTimeFrame> frames) {
        restore(session, std::move(frames), session.durationInSeconds);
    }
    // As the repository hands over a session after a restart: its kept frames, then the session.
    void restore(const ProfileActiveFocusSession& session, std::vector<FocusTimeFrame> frames, qint64 left) {
        // The order matters: the remaining time and the frames must be in place when the session
        // arrives. The test of a restored session expects its break to be active right after this
        // call, with no tick in between.
        remaining = left;
        frames_.send(frames);
        session_.send(session);
    }
    void setPaused(bool paused) { paused_.send(paused); }
    // Sends an empty session with no last tick before it, so whatever the model does at the end
    // must hang on the session going away.
    void end() { session_.send(std::nullopt); }
    void endFocusSession(bool completed, std::function<void()>, std::function<void()>) override {
        // The flag is formatted as a number, so a completed session is recorded as "end 1".
        calls << QStringLiteral("end %1").arg(completed);
    }
    void updateTimeFrame(int index, qint64 skipped, qint64 elapsed, std::function<void()>,
                         std::function<void(const NetworkingError&)>) override {
        // Frame index, seconds skipped, seconds elapsed. The frames stay as they were, so later
        // ticks in a test still count against the original plan.
        calls << QStringLiteral("skip %1 %2 %3").arg(index).arg(skipped).arg(elapsed);
    }
};

// Turns a notice into one string, so a test compares title, category and urgency in a single list.
// Its callbacks run before the call returns, so no test has to wait for them.
class RecordingNotifications final : public UserNotificationsHandling {
public:
    void send(const QString& title, const QString& body,
              const std::optional<UserNotificationMetadata>& metadata,
              std::function<void()> completion) override {
        bodies << body;
        // The brackets appear for a critical notice even when it has no category, which gives
        // "Break is over [] critical". A notice with neither is recorded as its bare title.
        const bool marked = metadata && (!metadata->categoryIdentifier.isEmpty() || metadata->critical);
        sent << title +
                    (marked ? QStringLiteral(" [") + metadata->categoryIdentifier + QLatin1Char(']')
                            : QString()) +
                    (metadata && metadata->critical ? QStringLiteral(" critical") : QString());
        // The callback may be empty, and calling an empty std::function throws.
        if (completion)
            completion();
    }
    void requestAuthorization(std::function<void(bool)> completion) override { completion(true); }
    // With serverAnswers false this plays a desktop where no notification server responds, and the
    // model has to reach the user another way.
    void getNotificationSettings(std::function<void(bool)> completion) override { completion(serverAnswers); }
    void removeAllPendingNotificationRequests() override {}
    void removeAllDeliveredNotifications() override {}
    void removeNotifications(const QStringList& identifiers) override { removed << identifiers; }
    QStringList sent;
    QStringList removed;
    QStringList bodies;
    bool serverAnswers = true;
};

// A desktop switch that does or does not show critical notices while silenced.
class FixedSwitch final : public DoNotDisturbSwitching {
public:
    explicit FixedSwitch(bool showsCritical)
        : showsCritical_(showsCritical) {}
    // Reports a switch as found before returning, so a model given this double never waits for a
    // look at the desktop.
    void detect(std::function<void(bool)> done) override { done(true); }
    void redetect(std::function<void(bool)> done) override { done(true); }
    QString desktop() const override { return QStringLiteral("xfce"); }
    bool showsCriticalWhileSilenced() const override { return showsCritical_; }
    // Switches nothing. Whether a silence of ours is in force is told to the model through the
    // macDNDAutomationState preference instead.
    void setSilenced(bool) override {}
    void keepAsItIs() override {}
    bool isBusy() const override { return false; }
    void whenIdle(std::function<void()> done) override { done(); }

private:
    bool showsCritical_;
};

// An events repository that has not fetched anything yet.
class SilentEvents final : public EventsAggregating {
public:
    // Sends no list at all, which differs from sending an empty one: a model that waited for a
    // first list before counting would stand still.
    Publisher<std::vector<AnyEventPtr>> events() const override {
        return empty<std::vector<AnyEventPtr>>(false);
    }
    const CurrentValueSubject<std::vector<EventSnapshot>>& inMemoryEventSnapshots() const override {
        return snapshots;
    }
    bool eventSnapshotRequestInProgress() const override { return false; }
    Publisher<bool> eventSnapshotRequestInProgressPublisher() const override { return just(false); }
    bool eventsFetchedOnce() const override { return false; }
    void refreshEvents(bool, bool) override {}
    void reevaluateEvents() override {}
    void fetchEventSnapshot(const AnyEventPtr&) override {}
    void pruneEventSnapshots() override {}
    void updateEvent(const AnyEventPtr&) override {}
    CurrentValueSubject<std::vector<EventSnapshot>> snapshots{std::vector<EventSnapshot>{}};
};

// The start time is fixed because the tests move time through the remaining seconds, not through
// this date. Passing std::nullopt as the goal makes the model fall back to "Focus Time".
ProfileActiveFocusSession sessionOf(qint64 seconds, std::optional<QString> goal = QStringLiteral("Report")) {
    ProfileActiveFocusSession s;
    s.id = QStringLiteral("fs_1");
    s.startTime = QStringLiteral("2026-03-10T09:00:00.000Z");
    s.durationInSeconds = seconds;
    s.goal = std::move(goal);
    return s;
}

// The doubles are shared by all models a test makes, so two models alive at once hear the same
// session and write to the same records. Time and titles are read right after a tick, while
// sounds, notices and menus are read after clock->runPending().
class FocusActionViewModelTest : public ::testing::Test {
protected:
    // A fresh store in memory for each test keeps a preference such as playsound=false from
    // reaching the next one. Within a test, preferences last until they are set again.
    void SetUp() override { Preferences::setStore(std::make_shared<MemoryPreferenceStore>()); }

    // Leaving out notifications gives a model with no way to send a notice; leaving out desktop
    // gives one that knows no do-not-disturb switch. The menu callback captures the fixture, so
    // the model must not outlive the test.
    std::unique_ptr<FocusActionViewModel>
    makeModel(bool withNotifications = true, std::shared_ptr<DoNotDisturbSwitching> desktop = nullptr) {
        return std::make_unique<FocusActionViewModel>(FocusActionViewModel::Dependencies{
            sessions, nullptr, nullptr, withNotifications ? notifications : nullptr, sound, clock,
            [this] { ++menusShown; }, std::move(desktop)});
    }

    std::shared_ptr<ScriptedFocusSessions> sessions = std::make_shared<ScriptedFocusSessions>();
    std::shared_ptr<RecordingNotifications> notifications = std::make_shared<RecordingNotifications>();
    std::shared_ptr<test::RecordingSound> sound = std::make_shared<test::RecordingSound>();
    std::shared_ptr<test::ManualClock> clock = std::make_shared<test::ManualClock>();
    int menusShown = 0;
};

// Two rounds of 25 + 5 minutes fill the 3600 s: focus from 0 to 1500, break to 1800, focus to
// 3300, break to 3600. The ticks give the time left, so 2101 is the last second of the first focus
// frame.
TEST_F(FocusActionViewModelTest, BreaksTurnAtTheirBoundsWithSoundAndNotification) {
    auto model = makeModel();
    sessions->run(sessionOf(3600), makeFocusTimeFrames(2, 25, 5, true));
    EXPECT_TRUE(sessions->calls.isEmpty()) << "do-not-disturb follows the session in its repository";

    sessions->tick(2101);
    clock->runPending();
    EXPECT_FALSE(model->currentlyInBreakSession());
    EXPECT_EQ(model->currentTimeRemaining(), 2101) << "a focus frame shows the session's time";

    sessions->tick(2100); // 1500 s elapsed
    clock->runPending();
    EXPECT_TRUE(model->currentlyInBreakSession());
    EXPECT_TRUE(sessions->isBreakActive().value());
    // In a break the model shows the time to the break's end, not the session's: 1800 - 1500 =
    // 300, and 299 one tick later.
    EXPECT_EQ(model->currentTimeRemaining(), 300);
    EXPECT_EQ(sound->played, QStringList{"break_chime"});
    EXPECT_EQ(notifications->sent, QStringList{"Time for a break [FOCUS]"});
    sessions->tick(2099);
    EXPECT_EQ(model->currentTimeRemaining(), 299);

    sessions->tick(1800); // the second focus frame
    clock->runPending();
    EXPECT_FALSE(model->currentlyInBreakSession());
    // At 1800 s elapsed the display returns to the session's own time, which happens to be 1800 as
    // well.
    EXPECT_EQ(model->currentTimeRemaining(), 1800);
    EXPECT_EQ(sound->played, (QStringList{"break_chime", "startdong"}));
    EXPECT_EQ(notifications->sent, (QStringList{"Time for a break [FOCUS]", "Break is over"}));

    sessions->tick(200); // the last break
    sessions->tick(0);   // its end passes silently
    clock->runPending();
    EXPECT_FALSE(model->currentlyInBreakSession());
    EXPECT_EQ(sound->played, (QStringList{"break_chime", "startdong", "break_chime"}));
    EXPECT_EQ(notifications->sent.size(), 3);
    // The first break has a focus frame after it and the last one has not, so the two break
    // notices share a title but differ in their text.
    EXPECT_TRUE(notifications->bodies.first().contains("goes on after the break"));
    EXPECT_EQ(notifications->bodies.last(), localized("focus_last_break_start_notification_description"))
        << "the last break ends the session";
}

// A session restored in the middle of its break (the process ended during it): that break was
// announced by the run before, and is not again; its end is.
TEST_F(FocusActionViewModelTest, ARestoredSessionTakesTheBreakItIsInWithoutAnnouncingIt) {
    auto model = makeModel();
    sessions->restore(sessionOf(3600), makeFocusTimeFrames(2, 25, 5, true), 1900); // 200 s into the break
    EXPECT_TRUE(model->currentlyInBreakSession());
    EXPECT_TRUE(sessions->isBreakActive().value());
    // A further tick inside the same break must not count as a turn either.
    sessions->tick(1899);
    clock->runPending();
    EXPECT_TRUE(sound->played.isEmpty());
    EXPECT_TRUE(notifications->sent.isEmpty());
    sessions->tick(1800);
    clock->runPending();
    EXPECT_EQ(notifications->sent, QStringList{"Break is over"});
}

TEST_F(FocusActionViewModelTest, WithoutNotificationsTheBreakOpensTheMenuAndPreferencesSilence) {
    // No notification centre at all: the break at 1500 s elapsed opens the menu instead.
    auto model = makeModel(false);
    sessions->run(sessionOf(1800), makeFocusTimeFrames(1, 25, 5, true));
    sessions->tick(300);
    clock->runPending();
    EXPECT_EQ(menusShown, 1);

    Preferences::set(PreferenceKeys::playsound, false);
    Preferences::set(PreferenceKeys::shownotifications, false);
    // The first model is still alive and hears the second run too, although it was made before the
    // preferences changed. The unchanged counts of chimes and menus therefore show that both
    // models follow the preferences as they stand at the break.
    auto quiet = makeModel();
    sessions->run(sessionOf(1800, std::nullopt), makeFocusTimeFrames(1, 25, 5, true));
    sessions->tick(1500);
    sessions->tick(300);
    clock->runPending();
    EXPECT_EQ(sound->played, QStringList{"break_chime"}) << "only the first model's break played";
    EXPECT_TRUE(notifications->sent.isEmpty());
    EXPECT_EQ(menusShown, 1);
}

TEST_F(FocusActionViewModelTest, BreakNoticesReachTheUserWithoutAServerAndThroughOurOwnSilence) {
    struct Case {
        bool serverAnswers;
        DNDShortcutState dnd;
        // Whether the silenced desktop shows critical notices; none when no switch is known.
        std::optional<bool> showsCritical;
        QStringList sent;
        // Two turns happen in each row, into the break and out of it, so a model that opens the
        // menu does so twice.
        int menus;
        const char* why;
    };
    // The rows cover the three ways to reach the user: a plain banner, a critical notice that gets
    // through our silence, and the menu when neither can be counted on. The last two rows differ
    // in the second flag of the state alone, and that decides whether the notice is raised to
    // critical.
    const std::vector<Case> cases{
        {false, {true, true, true}, true, {}, 2, "no server: both break turns open the menu, no alert"},
        {true,
         {true, true, true},
         false,
         {"Time for a break [FOCUS]", "Break is over"},
         2,
         "our do-not-disturb hides banners (dunst, mako): sent for the list, and the menu opens"},
        {true,
         {true, true, true},
         std::nullopt,
         {"Time for a break [FOCUS]", "Break is over"},
         2,
         "no switch known: as where banners are hidden"},
        {true,
         {true, true, true},
         true,
         {"Time for a break [FOCUS] critical", "Break is over [] critical"},
         0,
         "the desktop shows critical notices through our silence (Xfce, GNOME, Plasma): no menu"},
        {true,
         {true, false, true},
         true,
         {"Time for a break [FOCUS]", "Break is over"},
         0,
         "no silence of ours: the banner is enough"},
    };
    for (const auto& c : cases) {
        Preferences::set(PreferenceKeys::macDNDAutomationState, c.dnd);
        notifications->serverAnswers = c.serverAnswers;
        // The recorder and the menu counter belong to the fixture and would otherwise carry the
        // previous row's entries.
        notifications->sent.clear();
        menusShown = 0;
        // The model lives for one row. One left over from the row before would answer the same
        // session and double the counts.
        auto model =
            makeModel(true, c.showsCritical ? std::make_shared<FixedSwitch>(*c.showsCritical) : nullptr);
        sessions->run(sessionOf(3600), makeFocusTimeFrames(2, 25, 5, true));
        // Both turns pass before the pending work is run, and both notices are still expected, in
        // order.
        sessions->tick(2100); // the first break
        sessions->tick(1800); // the second focus frame
        clock->runPending();
        EXPECT_EQ(notifications->sent, c.sent) << c.why;
        EXPECT_EQ(menusShown, c.menus) << c.why;
    }
}

// The break's notification as the desktop's notification server receives it: the focus
// notification with its skip action, and one sound at the break's start, not two.
TEST_F(FocusActionViewModelTest, BreakStartReachesTheServerAsTheFocusNotificationWithOneSound) {
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "needs the private session bus (scripts/test)";
    struct Case {
        bool playsound;
        QStringList chimes;
        bool desktopSound;
        const char* why;
    };
    const std::vector<Case> cases{
        {false, {}, true, "no chime of ours: the desktop's default sound"},
        {true, {"break_chime"}, false, "our chime plays at that moment: the notification stays silent"},
    };
    for (const auto& c : cases) {
        // The server owns the name before the first call, so no installed daemon starts.
        test::TestNotificationServer server;
        // The server is made anew for each row, so its list starts empty. Being declared first in
        // the loop, it is also destroyed last, after the model and the centre that talk to it.
        ASSERT_TRUE(server.registered());
        auto center = std::make_shared<UserNotificationCenter>(UserNotificationCenter::Dependencies{
            std::make_shared<FreedesktopNotificationCenter>(QDBusConnection::sessionBus(),
                                                            QStringLiteral("org.freedesktop.Notifications")),
            clock, nullptr, nullptr, nullptr});
        center->start();
        // Must come before the break: the category gives the notice its skip action, which is
        // checked below.
        center->registerFocusCategory();
        Preferences::set(PreferenceKeys::playsound, c.playsound);
        sound->played.clear();
        auto model = std::make_unique<FocusActionViewModel>(FocusActionViewModel::Dependencies{
            sessions, nullptr, nullptr, center, sound, clock, [this] { ++menusShown; }});
        sessions->run(sessionOf(3600), makeFocusTimeFrames(2, 25, 5, true));
        sessions->tick(2100); // the first break
        clock->runPending();
        // The notice crosses the bus, so it arrives some time after runPending() and has to be
        // waited for.
        ASSERT_TRUE(test::waitUntil([&] { return !server.notifications.empty(); }, std::chrono::seconds(5)))
            << c.why;
        const auto& sent = server.notifications.front();
        EXPECT_EQ(sent.summary, localized("focus_break_start_notification_title"));
        // The protocol sends actions as one flat list of key and label in turn, so these two
        // strings are a single button.
        EXPECT_EQ(sent.actions, (QStringList{"FOCUS_JOIN_ACTION", "Skip break"})) << c.why;
        EXPECT_EQ(sent.hints.value("desktop-entry").toString(), "kavri");
        EXPECT_EQ(sent.hints.contains("sound-name"), c.desktopSound) << c.why;
        // A hint that is absent reads as false here, so the row without our chime passes whether
        // the hint is missing or set to false.
        EXPECT_EQ(sent.hints.value("suppress-sound").toBool(), !c.desktopSound) << c.why;
        EXPECT_EQ(sound->played, c.chimes) << c.why;
    }
}

// A server that holds notices back while silenced (paused dunst, mako's do-not-disturb) shows
// them when it speaks again, at the session's end: what no longer applies is withdrawn first.
TEST_F(FocusActionViewModelTest, BreakNoticesThatNoLongerApplyAreWithdrawnFromTheServer) {
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "needs the private session bus (scripts/test)";
    test::TestNotificationServer server;
    ASSERT_TRUE(server.registered());
    server.signalClosedOnRequest = false; // held back, never shown: no closed signal
    auto center = std::make_shared<UserNotificationCenter>(UserNotificationCenter::Dependencies{
        std::make_shared<FreedesktopNotificationCenter>(QDBusConnection::sessionBus(),
                                                        QStringLiteral("org.freedesktop.Notifications")),
        clock, nullptr, nullptr, nullptr});
    center->start();
    center->registerFocusCategory();
    // Our silence is in force and the desktop hides even critical notices, which is the state in
    // which a server would hold them back.
    Preferences::set(PreferenceKeys::macDNDAutomationState, DNDShortcutState{true, true, true});
    auto model = std::make_unique<FocusActionViewModel>(
        FocusActionViewModel::Dependencies{sessions, nullptr, nullptr, center, sound, clock,
                                           [this] { ++menusShown; }, std::make_shared<FixedSwitch>(false)});
    // Waits for at least this many notices. The test calls it before indexing the list, since an
    // entry that has not arrived cannot be read.
    const auto delivered = [&](std::size_t count) {
        return test::waitUntil([&] { return server.notifications.size() >= count; }, std::chrono::seconds(5));
    };
    // Looks at the close requests the server received, because this server sends no closed signal
    // that could confirm them.
    const auto closed = [&](uint id) {
        return test::waitUntil(
            [&] {
                return std::find(server.closeRequests.begin(), server.closeRequests.end(), id) !=
                       server.closeRequests.end();
            },
            std::chrono::seconds(5));
    };

    sessions->run(sessionOf(3600), makeFocusTimeFrames(2, 25, 5, true));
    sessions->tick(2100); // the first break
    clock->runPending();
    ASSERT_TRUE(delivered(1));
    // The server's id is kept for the later check that this very notice, and not some other, was
    // asked to close.
    const uint breakStarted = server.notifications[0].id;
    sessions->tick(1800); // back to focus
    clock->runPending();
    ASSERT_TRUE(delivered(2));
    EXPECT_TRUE(closed(breakStarted)) << "the break is over";
    const uint breakEnded = server.notifications[1].id;

    sessions->tick(200); // the last break
    clock->runPending();
    ASSERT_TRUE(delivered(3));
    EXPECT_TRUE(closed(breakEnded)) << "another break began";
    // Zero means a new notice rather than the replacement of an earlier one. No closed signal came
    // for the first break's notice, so its id must have been dropped when it was withdrawn.
    EXPECT_EQ(server.notifications[2].replacesId, 0u) << "the first break's notice is gone already";
    const uint lastBreak = server.notifications[2].id;
    // The last break is still running, 3400 s in, so its notice is withdrawn because of the
    // session's end and not because of a turn.
    sessions->end();
    EXPECT_TRUE(closed(lastBreak)) << "the session ended";
    // Ending the session withdraws a notice but sends none.
    EXPECT_EQ(server.notifications.size(), 3u);
}

TEST_F(FocusActionViewModelTest, CountsDownBeforeTheFirstEventsList) {
    // The empty menu callback is acceptable here: the session has no frames, so no break can call
    // for it.
    FocusActionViewModel model(
        {sessions, std::make_shared<SilentEvents>(), nullptr, notifications, sound, clock, {}});
    sessions->run(sessionOf(1500), {});
    sessions->tick(1499);
    EXPECT_EQ(model.currentTimeRemaining(), 1499);
    // With no events known there is nothing to conflict with, so the answer starts out favourable.
    EXPECT_TRUE(model.noMeetingConflict());
    // Minutes are rounded down: 1499 s is one second short of 25 minutes and shows as 24.
    EXPECT_EQ(model.statusBarTitle(30), "☂️ Report (24m left)");
}

TEST_F(FocusActionViewModelTest, RestoredSessionWithoutFramesNeverBreaks) {
    auto model = makeModel();
    // Without frames there is no index and no break, so the model falls back to the session's own
    // time: 600 of 1200 s left gives a progress of one half.
    sessions->run(sessionOf(1200), {});
    sessions->tick(600);
    EXPECT_FALSE(model->currentTimeFrameIndex());
    EXPECT_EQ(model->currentTimeRemaining(), 600);
    EXPECT_FLOAT_EQ(model->progressValue(), 0.5f);
    EXPECT_FALSE(model->currentlyInBreakSession());
}

TEST_F(FocusActionViewModelTest, StatusBarTitle) {
    auto model = makeModel();
    // Before a session arrives there is no title at all, not even the umbrella.
    EXPECT_EQ(model->statusBarTitle(20), "");
    struct Case {
        std::optional<QString> goal;
        qint64 remaining;
        bool paused;
        // The limit for the whole title, with the umbrella counted as one character. "Writ..."
        // makes exactly 20: 1 + 1 + 4 + 3 + 1 + 10 for umbrella, space, letters, dots, space and
        // time text. The time text is not cut, so at a limit of 10 the title runs over it. When
        // the time is zero its text is empty, which leaves the trailing space in "Report ".
        qint64 length;
        QString title;
    };
    const std::vector<Case> cases{
        {"Write the report", 1500, false, 20, "☂️ Writ... (25m left)"},
        {"Report", 600, true, 35, "☂️ Paused - Report (10m left)"},
        {"Report", 0, false, 20, "☂️ Report "},
        {std::nullopt, 3600, false, 30, "☂️ Focus Time (1h left)"},
        {"Report", 5400, false, 10, "☂️... (1h 30m left)"}, // no room: one character and the dots
        // Paused, the state word stays whole: the goal is cut, or left out when it cannot fit.
        {std::nullopt, 1500, true, 20, "☂️ Paused (25m left)"},
        {"Write the report", 1500, true, 27, "☂️ Paused - Wr... (25m left)"},
    };
    for (const auto& c : cases) {
        // Set in each row, because one model serves the whole table and would otherwise stay
        // paused from the row before.
        sessions->setPaused(c.paused);
        // The session is longer than any row's remaining time and has no frames, so no break can
        // change the title.
        sessions->run(sessionOf(7200, c.goal), {});
        sessions->tick(c.remaining);
        EXPECT_EQ(model->statusBarTitle(c.length), c.title) << c.title.toStdString();
    }
    // The last row left the session paused.
    sessions->setPaused(false);
    sessions->run(sessionOf(1800), makeFocusTimeFrames(1, 25, 5, true));
    // 1530 s elapsed is 30 s into the break, with 270 s or 4.5 minutes to go. A break shows the
    // cup and its own time, without the goal.
    sessions->tick(270);
    EXPECT_EQ(model->statusBarTitle(20), "☕️ (4m left)");
    sessions->tick(30);
    EXPECT_EQ(model->statusBarTitle(20), "☕️ (<1m left)");
}

TEST_F(FocusActionViewModelTest, TheTitleCountsTheMinutesThatPassedWithoutAWake) {
    auto model = makeModel();
    sessions->run(sessionOf(1800), makeFocusTimeFrames(1, 25, 5, true));
    sessions->tick(1800);
    // Nothing shows the seconds: the countdown has not woken for five minutes.
    sessions->remaining = 1501;
    // Nothing was sent for the 1501, so the title must ask timeRemaining(). The last value sent,
    // 1800, would give 30 minutes. 1501 s rounds down to 25.
    EXPECT_EQ(model->statusBarTitle(30), "☂️ Report (25m left)");
    // It wakes for the break, which counts its own minutes between wakes as well.
    sessions->tick(300);
    sessions->remaining = 150;
    // The same within the break: 150 s rounds down to 2 minutes, where the last tick of 300 would
    // give 5.
    EXPECT_EQ(model->statusBarTitle(20), "☕️ (2m left)");
}

TEST_F(FocusActionViewModelTest, TimeTexts) {
    const std::vector<std::pair<double, QString>> left{
        {59, "(<1m left)"}, {60, "(1m left)"}, {3600, "(1h left)"}, {5460, "(1h 31m left)"}, {0, ""}};
    // The bounds of the text: below a minute it says so, at whole hours the minutes are dropped,
    // and at zero it is empty rather than "<1m".
    for (const auto& [seconds, text] : left)
        EXPECT_EQ(FocusActionViewModel::timeLeftText(seconds), text) << seconds;
    // 65 s shows minutes and seconds; the hours field appears with 3725 s, which is 1 h, 2 min and
    // 5 s.
    EXPECT_EQ(FocusActionViewModel::timerText(65), "01:05");
    EXPECT_EQ(FocusActionViewModel::timerText(3725), "01:02:05");
}

TEST_F(FocusActionViewModelTest, SkipInWholeSecondsAndEndOnTheLastFrame) {
    auto model = makeModel();
    sessions->run(sessionOf(3600), makeFocusTimeFrames(2, 25, 5, true));
    // 1400 s elapsed is still the first focus frame, so the call leaves no entry in calls.
    sessions->tick(2200); // in focus: nothing to skip
    model->skipBreakOrEndSession();
    // 1620 s elapsed is 120 s into frame 1, the break that began at 1500. Of its 300 s, 180 are
    // left to skip, hence "skip 1 180 120".
    sessions->tick(1980); // 120 s into the first break
    model->skipBreakOrEndSession();
    // At 3500 s elapsed the break is the last frame and nothing follows it, so skipping it ends
    // the session as completed.
    sessions->tick(100); // the last frame
    model->skipBreakOrEndSession();
    EXPECT_EQ(sessions->calls, (QStringList{"skip 1 180 120", "end 1"}));
}

TEST_F(FocusActionViewModelTest, GoalEditsFollowTheOutcome) {
    auto model = makeModel();
    sessions->run(sessionOf(1800, QStringLiteral("  ")), {});
    EXPECT_EQ(model->focusGoal(), "☂️   ") << "spaces count as a goal";
    // The edit stays open after the failed update, so the typed goal can be tried again.
    model->setEditMode(FocusActionViewModel::FocusGoalEditMode::editing);
    model->updateGoal(); // the inert owner fails every goal update
    EXPECT_EQ(model->editMode(), FocusActionViewModel::FocusGoalEditMode::editing);
    // The session carries the same id but another goal. Its arrival is what closes the edit, even
    // though no update of ours succeeded.
    sessions->run(sessionOf(1800, std::nullopt), {});
    EXPECT_EQ(model->focusGoal(), "☂️ Focus Time");
    EXPECT_EQ(model->editMode(), FocusActionViewModel::FocusGoalEditMode::idle);
}

} // namespace
