/*
 * Tests the launch sequence of AppDelegate and what it leaves running: the delayed menu, the daily
 * goal reminder, the hot keys, the wake handling and quitting. One Recorder stands behind nearly
 * every collaborator, so calls to different subsystems land in one list and their order can be
 * compared. Time is a ManualClock, and delayed work runs when a test advances it or runs what is
 * pending. Tests usually launch, clear the list, trigger something and compare what was added.
 */
#include "app/AppDelegate.h"
#include "account/FocusSessionRegistering.h"
#include "app/ApplicationStateObserving.h"
#include "app/LaunchServices.h"
#include "calendar/AdhocMeetingCreation.h"
#include "core/Internationalizing.h"
#include "core/PreferenceKeys.h"
#include "core/ShortcutObservable.h"
#include "core/routing/ActivationPolicySetting.h"
#include "core/routing/AppUpdateHandling.h"
#include "core/routing/OnboardingWindowRouting.h"
#include "core/routing/StatusBarControlling.h"
#include "focus/GoalSettingReminding.h"
#include "notifications/UserNotificationsEventPrompting.h"
#include "notifications/UserNotificationsFocusPrompting.h"
#include "platform/session/LaunchAtLoginRegistering.h"
#include "platform/session/SystemWakeMonitoring.h"
#include "support/InertFocusSessions.h"
#include "support/ManualClock.h"

#include <QWidget>

#include <gtest/gtest.h>

// GoogleTest finds this by argument-dependent lookup, so it has to sit in the global namespace,
// where QDateTime is. Without it a failed comparison would print raw bytes.
void PrintTo(const QDateTime& time, std::ostream* os) {
    *os << time.toString(Qt::ISODate).toStdString();
}

using namespace kavri;
using namespace std::chrono_literals;
using kavri::test::ManualClock;

namespace {

using Calls = std::vector<QString>;

// One fake behind every collaborator; each call is written down in order.
class Recorder final : public ActivationPolicySetting,
                       public AppUpdateHandling,
                       public SystemWakeMonitoring,
                       public LaunchServicing,
                       public UserNotificationsEventPrompting,
                       public UserNotificationsFocusPrompting,
                       public ShortcutObservable,
                       public ApplicationStateObserving,
                       public LaunchAtLoginRegistering,
                       public OnboardingWindowRouting,
                       public StatusBarControlling,
                       public AdhocMeetingCreation,
                       public GoalSettingReminding,
                       public test::InertFocusSessions {
public:
    explicit Recorder(std::shared_ptr<Clock> clock)
        : clock_(std::move(clock)) {}

    // Mutable because wakePublisher is const and still has to record the subscription.
    mutable Calls calls;
    // Reminders are kept as times and not in calls, so the launch tests can compare their lists
    // without them.
    std::vector<QDateTime> reminders;
    bool menuShown = false;
    // Null means there is no onboarding window. The test owns the widget.
    QWidget* onboardingWindow = nullptr;
    PassthroughSubject<SystemWake> wake;
    PassthroughSubject<HotKeyName> keyUps;
    // The callbacks of the last end request, kept so that a test chooses when it is answered and
    // how.
    std::function<void()> endSucceeded, endFailed;

    void setActivationPolicy(ActivationPolicy policy) override {
        calls.push_back(policy == ActivationPolicy::regular ? "activationPolicy regular"
                                                            : "activationPolicy accessory");
    }
    void startUpdater() override { calls.push_back("startUpdater"); }
    void checkForUpdates() override { calls.push_back("checkForUpdates"); }
    Publisher<SystemWake> wakePublisher() const override {
        // The entry is written when someone subscribes, not when the publisher is fetched, so
        // observeWake marks the moment the delegate really starts listening.
        return Publisher<SystemWake>([this](Subscriber<SystemWake> s) {
            calls.push_back("observeWake");
            return wake.publisher().subscribe(std::move(s));
        });
    }
    void startReportingServices() override { calls.push_back("startReportingServices"); }
    void storeAppVersionAndMigrateBrowsers() override {
        calls.push_back("storeAppVersionAndMigrateBrowsers");
    }
    void discoverInstalledBrowsers() override { calls.push_back("discoverInstalledBrowsers"); }
    void registerEventCategory() override { calls.push_back("registerEventCategory"); }
    void registerFocusCategory() override { calls.push_back("registerFocusCategory"); }
    void sendFocusNotification(const QString&, const QString&, std::function<void()>) override {}
    void startObserving() override { calls.push_back("startObserving"); }
    Publisher<HotKeyName> keyUpStream() const override { return keyUps.publisher(); }
    void enableAllShortcuts() override {}
    void disableAllShortcuts() override {}
    void observe() override { calls.push_back("observe"); }
    std::optional<QString> registerLaunchAtLogin() override {
        calls.push_back("registerLaunchAtLogin");
        // No value means that registering worked. Text here would be the reason for a failure.
        return std::nullopt;
    }
    void showOnboardingIfNeeded() override { calls.push_back("showOnboardingIfNeeded"); }
    void showOnboarding(std::optional<OnboardingStep>) override {}
    void openDemoMeetingWindow() override {}
    QWidget* window() const override { return onboardingWindow; }
    QWidget* demoMeetingWindow() const override { return nullptr; }
    void closeOnboardingWindow() override {}
    void showMenu() override {
        calls.push_back("showMenu");
        menuShown = true;
    }
    // Recorded under another name than showMenu, so that tests can tell a menu the user asked for
    // from one that opens by itself.
    void showMenuForUser() override {
        calls.push_back("showMenuForUser");
        menuShown = true;
    }
    void toggleMenu() override {
        calls.push_back("toggleMenu");
        // The state really flips, because the delegate logs an open or a close event depending on
        // it.
        menuShown = !menuShown;
    }
    void closeMenu() override {
        calls.push_back("closeMenu");
        menuShown = false;
    }
    void inputElsewhere() override { calls.push_back("inputElsewhere"); }
    bool isMenuShown() const override { return menuShown; }
    bool isMenuOpenedByItself() const override { return false; }
    PopoverWindow* menuWrapperViewPopover() const override { return nullptr; }
    void createMeeting() override { calls.push_back("createMeeting"); }
    // Stamped with the manual clock, so the reminder tests compare exact times.
    void remindIfNeeded() override { reminders.push_back(clock_->now()); }
    void endFocusSession(bool completed, std::function<void()> onSuccess,
                         std::function<void()> onFailure) override {
        calls.push_back(completed ? "endFocusSession completed" : "endFocusSession");
        // Neither callback is run here. Quitting has to wait until the test calls one of them.
        endSucceeded = std::move(onSuccess);
        endFailed = std::move(onFailure);
    }
    const CurrentValueSubject<FocusSessionStatus>& focusSessionStatusSubject() const override {
        return focusStatus;
    }
    void startFocusSession(const QString& goal, qint64 minutes, const std::vector<FocusTimeFrame>& frames,
                           std::function<void(FocusStartOutcome)> outcome) override {
        // As the repository: a start is not taken while a session shows.
        if (session_.value()) {
            // A refused start is answered at once and leaves no entry in calls.
            outcome(FocusStartOutcome::sessionShows);
            return;
        }
        // Records goal, total minutes and number of frames, for example "startFocusSession Ship it
        // 70 4".
        calls.push_back(
            QStringLiteral("startFocusSession %1 %2 %3").arg(goal).arg(minutes).arg(frames.size()));
        // A copy of the callback is kept, so the test can report the start as done after this call
        // has returned.
        startSucceeded = [outcome] { outcome(FocusStartOutcome::started); };
    }
    // Makes a session show, so the next start takes the refusing branch above.
    void holdSession() { session_.send(ProfileActiveFocusSession{}); }
    std::function<void()> startSucceeded;
    CurrentValueSubject<FocusSessionStatus> focusStatus{FocusSessionStatus{}};

private:
    std::shared_ptr<Clock> clock_;
};

// Pins the user's zone, so the reminder times do not depend on the zone of the machine running the
// tests.
class FixedZone final : public Internationalizing {
public:
    explicit FixedZone(QTimeZone zone)
        : zone_(std::move(zone)) {}
    QLocale locale() const override { return QLocale("en_US"); }
    QTimeZone timeZone() const override { return zone_; }
    Publisher<QTimeZone> timeZoneChanges() const override { return {}; }
    QDateTime startOfNextDay() const override { return {}; }

private:
    QTimeZone zone_;
};

const QTimeZone newYork("America/New_York");

class AppDelegateTest : public ::testing::Test {
protected:
    // The default start of 9:00 lies before the 10:30 reminder. The clock is initialised first
    // because the recorder takes a copy of its pointer.
    explicit AppDelegateTest(QDateTime start = QDateTime(QDate(2026, 3, 10), QTime(9, 0), newYork))
        : clock(std::make_shared<ManualClock>(start))
        , fake(std::make_shared<Recorder>(clock)) {
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
    }
    ~AppDelegateTest() override { Preferences::setStore(std::make_shared<MemoryPreferenceStore>()); }

    // Every subsystem registered, or only the clock.
    void registerEverything(Container& c) {
        c.add<ManualClock>([clock = clock](Container&) { return clock; })
            .as<Clock>()
            .lifetime(Lifetime::process);
        c.add<FixedZone>([](Container&) { return std::make_shared<FixedZone>(newYork); })
            .as<Internationalizing>()
            .lifetime(Lifetime::process);
        // The flag is read when the container runs this callback, so a test has to clear it before
        // it makes the delegate.
        if (!withSubsystems)
            return;
        const auto f = fake;
        // One object is registered under every interface, which is what brings all the calls into
        // one ordered list.
        c.add<Recorder>([f](Container&) { return f; })
            .as<ActivationPolicySetting>()
            .as<AppUpdateHandling>()
            .as<SystemWakeMonitoring>()
            .as<LaunchServicing>()
            .as<UserNotificationsEventPrompting>()
            .as<UserNotificationsFocusPrompting>()
            .as<ShortcutObservable>()
            .as<ApplicationStateObserving>()
            .as<LaunchAtLoginRegistering>()
            .as<OnboardingWindowRouting>()
            .as<StatusBarControlling>()
            .as<AdhocMeetingCreation>()
            .as<GoalSettingReminding>()
            .as<FocusSessionRegistering>()
            .lifetime(Lifetime::process);
    }

    std::unique_ptr<AppDelegate> makeDelegate(bool underTestHost = false) {
        AppDelegateEnvironment environment;
        // Tests get the full launch by default. Passing true gives the shortened one that applies
        // under a test host.
        environment.isRunningUnitTests = [underTestHost] { return underTestHost; };
        environment.terminate = [this] { ++terminated; };
        environment.logEvent = [this](const QString& name, const AnalyticsProperties& properties) {
            // An event with properties is written as its name, a space and its page. Without a
            // page property the space stays at the end, and expected values have to include it.
            events.push_back(properties.isEmpty() ? name : name + " " + properties.value("page"));
            lastProperties = properties;
        };
        return std::make_unique<AppDelegate>(container, environment);
    }

    std::shared_ptr<ManualClock> clock;
    std::shared_ptr<Recorder> fake;
    bool withSubsystems = true;
    // Its callback reads clock and fake, so it is declared after them.
    Container container{[this](Container& c) { registerEverything(c); }};
    Calls events;
    AnalyticsProperties lastProperties;
    int terminated = 0;
};

} // namespace

TEST_F(AppDelegateTest, LaunchRunsEveryStepInOrderAndOpensTheMenuASecondLater) {
    auto delegate = makeDelegate();
    delegate->applicationDidFinishLaunching();
    // Runs what is due now without moving the time, so the list holds the launch steps but not yet
    // the menu.
    clock->runPending();
    EXPECT_EQ(fake->calls,
              (Calls{"activationPolicy regular", "startUpdater", "observeWake", "startReportingServices",
                     "storeAppVersionAndMigrateBrowsers", "registerEventCategory", "registerFocusCategory",
                     "discoverInstalledBrowsers", "startObserving", "observe", "registerLaunchAtLogin",
                     "showOnboardingIfNeeded"}));
    fake->calls.clear();
    // 999 ms and then 1 ms pin the delay to exactly one second: nothing just before it, the menu
    // on it.
    clock->advance(999ms);
    EXPECT_TRUE(fake->calls.empty());
    clock->advance(1ms);
    EXPECT_EQ(fake->calls, Calls{"showMenu"});
}

TEST_F(AppDelegateTest, UnderTheTestHostLaunchStopsAfterStartingTheUpdater) {
    // Hiding the Dock icon turns the activation policy from regular to accessory. This step still
    // runs under the test host.
    Preferences::set(PreferenceKeys::showKavriInDock, false);
    auto delegate = makeDelegate(true);
    delegate->applicationDidFinishLaunching();
    // Well past the one-second delay, so the missing showMenu shows that no menu was scheduled.
    clock->advance(5s);
    EXPECT_EQ(fake->calls, (Calls{"activationPolicy accessory", "startUpdater"}));
    clock->advanceTo(QDateTime(QDate(2026, 3, 10), QTime(10, 30), newYork));
    EXPECT_EQ(fake->reminders.size(), 1u) << "the daily reminder is still scheduled";
}

TEST_F(AppDelegateTest, SubsystemsThatAreNotThereYetAreSkipped) {
    withSubsystems = false;
    auto delegate = makeDelegate();
    delegate->applicationDidFinishLaunching();
    // From 9:00 on March 10 this passes 10:30 twice, so the reminder comes due with nobody there
    // to show it, and that must do no harm.
    clock->advance(48h);
    // With no focus session service to wait for, quitting terminates at once.
    delegate->quit();
    EXPECT_EQ(terminated, 1);
}

TEST_F(AppDelegateTest, MenuAtLaunchFollowsWakeOnboardingAndSignIn) {
    struct Case {
        bool openWhenComputerWakesUp, onboardingCompleted, loggedIn, opens;
    };
    // The rows fit one rule: the menu opens if the wake preference is on, or if onboarding is
    // completed and the user is not logged in. The third row is off because the user is logged in,
    // the fourth because onboarding is not completed.
    for (const Case c : {Case{true, false, true, true}, Case{false, true, false, true},
                         Case{false, true, true, false}, Case{false, false, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.openWhenComputerWakesUp << c.onboardingCompleted << c.loggedIn);
        Preferences::set(PreferenceKeys::openWhenComputerWakesUp, c.openWhenComputerWakesUp);
        Preferences::set(PreferenceKeys::onboardingCompleted, c.onboardingCompleted);
        Preferences::set(PreferenceKeys::loggedIn, c.loggedIn);
        fake->calls.clear();
        auto delegate = makeDelegate();
        delegate->applicationDidFinishLaunching();
        clock->advance(1s);
        // The emptiness check comes first because back() on an empty vector is undefined.
        EXPECT_EQ(!fake->calls.empty() && fake->calls.back() == "showMenu", c.opens);
    }
}

// Opened by itself, the menu would take the pointer and keyboard from the sign-in form.
TEST_F(AppDelegateTest, TheMenuDoesNotOpenByItselfOverTheOnboardingWindow) {
    QWidget onboarding;
    // Shown for real, since it is the visibility of the window that counts, as the second half of
    // the test proves.
    onboarding.show();
    fake->onboardingWindow = &onboarding;
    auto delegate = makeDelegate();
    delegate->applicationDidFinishLaunching();
    fake->calls.clear();
    // Covers both ways the menu opens by itself: the delay after the launch has passed, and then a
    // wake arrives.
    clock->advance(2s);
    fake->wake.send({});
    clock->runPending();
    EXPECT_TRUE(fake->calls.empty());

    // The window still exists and is merely hidden. The next wake opens the menu once, and the
    // openings held back earlier are not made up for.
    onboarding.hide();
    fake->wake.send({});
    clock->runPending();
    EXPECT_EQ(fake->calls, Calls{"showMenu"});
}

TEST_F(AppDelegateTest, TheDelayedMenuNeedsTheDelegateAlive) {
    auto delegate = makeDelegate();
    delegate->applicationDidFinishLaunching();
    // The delayed call is still waiting in the clock, which outlives the delegate. When it comes
    // due it must notice that and do nothing.
    delegate.reset();
    fake->calls.clear();
    clock->advance(2s);
    EXPECT_TRUE(fake->calls.empty());
}

namespace {
// A launch time on March 10 and the moment the first reminder must come.
struct ReminderCase {
    QTime launch;
    QDateTime firstReminder;
};
class GoalReminderTest : public AppDelegateTest, public testing::WithParamInterface<ReminderCase> {
protected:
    // The base class gets the launch time from the parameter, so the clock already stands there
    // when the delegate is made.
    GoalReminderTest()
        : AppDelegateTest(QDateTime(QDate(2026, 3, 10), GetParam().launch, newYork)) {}
};
QDateTime on(int day, QTime time) {
    return QDateTime(QDate(2026, 3, day), time, newYork);
}
} // namespace

TEST_P(GoalReminderTest, FiresAtHalfPastTenInTheUsersZoneThenDaily) {
    // Under the test host the launch stops early but still schedules the reminder, which keeps
    // this test to the reminder alone.
    auto delegate = makeDelegate(true);
    delegate->applicationDidFinishLaunching();
    // Runs a reminder due right at the launch before the clock moves, so that it is stamped with
    // the launch time.
    clock->advance(0ms);
    clock->advanceTo(on(13, QTime(12, 0)));
    const QDateTime first = GetParam().firstReminder;
    // After the first reminder one is expected at 10:30 on each following day up to March 13, as
    // the clock stops at noon that day. A launch at 9:00 gives four, on the 10th to the 13th; one
    // at 23:59 gives three, starting on the 11th.
    std::vector<QDateTime> expected{first};
    for (QDate day = first.date().addDays(1); day <= QDate(2026, 3, 13); day = day.addDays(1))
        expected.push_back(QDateTime(day, QTime(10, 30), newYork));
    EXPECT_EQ(fake->reminders, expected);
}

// The limit is the minute, not the second: 10:30:40 still counts as half past ten and fires at
// once, while 10:31 waits for the next day.
INSTANTIATE_TEST_SUITE_P(LaunchTimes, GoalReminderTest,
                         testing::Values(ReminderCase{QTime(9, 0), on(10, QTime(10, 30))},
                                         ReminderCase{QTime(10, 30), on(10, QTime(10, 30))},
                                         // already past: runs at once, at the launch
                                         ReminderCase{QTime(10, 30, 40), on(10, QTime(10, 30, 40))},
                                         ReminderCase{QTime(10, 31), on(11, QTime(10, 30))},
                                         ReminderCase{QTime(23, 59), on(11, QTime(10, 30))}));

TEST_F(AppDelegateTest, QuitEndsTheRunningSessionBeforeTerminating) {
    // A failed end request must not keep the program open, so both answers lead to one
    // termination.
    for (const bool endSucceeds : {true, false}) {
        SCOPED_TRACE(endSucceeds);
        terminated = 0;
        events.clear();
        fake->calls.clear();
        auto delegate = makeDelegate();
        // Called without a launch before it: quitting does not depend on what the launch sets up.
        delegate->quit();
        EXPECT_EQ(events, Calls{"quitClicked appMenu"});
        EXPECT_EQ(fake->calls, Calls{"endFocusSession completed"});
        EXPECT_EQ(terminated, 0) << "not before the end request answered";
        (endSucceeds ? fake->endSucceeded : fake->endFailed)();
        EXPECT_EQ(terminated, 1);
    }
}

TEST_F(AppDelegateTest, HotKeysToggleTheMenuAndCreateAMeeting) {
    auto delegate = makeDelegate();
    delegate->applicationDidFinishLaunching();
    fake->calls.clear();
    fake->keyUps.send(HotKeyName{"openMenuShortcut", std::nullopt});
    fake->keyUps.send(HotKeyName{"openMenuShortcut", std::nullopt});
    fake->keyUps.send(HotKeyName{"joinEventShortcut", std::nullopt}); // handled by the status item's model
    fake->keyUps.send(HotKeyName{"createMeetingShortcut", std::nullopt});
    EXPECT_EQ(fake->calls, (Calls{"toggleMenu", "toggleMenu", "createMeeting"}));
    // The same hot key logs different events, since the first press finds the menu closed and the
    // second finds it open. Each press logs two, one naming the shortcut and one for the menu
    // itself.
    EXPECT_EQ(events, (Calls{"openMenuWithShortcut", "openMenu", "closeMenuWithShortcut", "closeMenu",
                             "createMeetingWithShortcut"}));
    // The subject outlives the delegate, so a key press afterwards must no longer reach it.
    delegate.reset();
    fake->calls.clear();
    fake->keyUps.send(HotKeyName{"createMeetingShortcut", std::nullopt});
    EXPECT_TRUE(fake->calls.empty());
}

TEST_F(AppDelegateTest, InstantFocusHotKeyStartsTheStoredPlanOrShowsTheRunningSession) {
    // Two cycles of 30 minutes of focus and 5 of break make 2 × 35 = 70 minutes in four frames, a
    // break following the last focus time too.
    Preferences::set(PreferenceKeys::focusFullTime, qint64(30));
    Preferences::set(PreferenceKeys::focusFulBreakTime, qint64(5));
    Preferences::set(PreferenceKeys::focusCycle, qint64(2));
    Preferences::set(PreferenceKeys::focusWithBreaks, true);
    Preferences::set(PreferenceKeys::currentGoal, QStringLiteral("Ship it"));
    auto delegate = makeDelegate();
    delegate->applicationDidFinishLaunching();
    fake->calls.clear();
    events.clear();

    fake->keyUps.send(HotKeyName{"launchFocusMode", std::nullopt});
    EXPECT_EQ(fake->calls, Calls{"startFocusSession Ship it 70 4"});
    // The event carries no page property, hence the space at the end.
    EXPECT_EQ(events, Calls{"startInstantFocusSessionWithShortcut "});
    EXPECT_EQ(lastProperties, (AnalyticsProperties{{"currentGoal", "Ship it"},
                                                   {"totalDuration", "70"},
                                                   {"focusDuration", "30"},
                                                   {"breakDuration", "5"},
                                                   {"focusCycle", "2"}}));
    // The menu waits for the start to be confirmed. Up to here startFocusSession was the one
    // recorded call.
    fake->startSucceeded();
    EXPECT_EQ(fake->calls.back(), "showMenuForUser") << "the user's hot key: the menu takes the keys";

    // Without breaks the break length counts as 0; with a session running only the menu shows.
    Preferences::set(PreferenceKeys::focusWithBreaks, false);
    // From now on the fake answers sessionShows, which the delegate takes as a reason to show the
    // menu.
    fake->holdSession();
    fake->calls.clear();
    fake->keyUps.send(HotKeyName{"launchFocusMode", std::nullopt});
    EXPECT_EQ(fake->calls, Calls{"showMenuForUser"});
    // 2 × 30 minutes without breaks. The event is logged with the stored plan even though no new
    // session starts.
    EXPECT_EQ(lastProperties.value("totalDuration"), "60");
    EXPECT_EQ(lastProperties.value("breakDuration"), "0");
}

TEST_F(AppDelegateTest, WakeOpensTheMenuWhenTheUserWantsIt) {
    // Switched off before the launch and on again after it: the preference is read at each wake,
    // so a change counts without a restart.
    Preferences::set(PreferenceKeys::openWhenComputerWakesUp, false);
    auto delegate = makeDelegate();
    delegate->applicationDidFinishLaunching();
    fake->calls.clear();
    fake->wake.send({});
    clock->runPending();
    EXPECT_TRUE(fake->calls.empty());
    Preferences::set(PreferenceKeys::openWhenComputerWakesUp, true);
    fake->wake.send({});
    // The wake is not handled inside send. The menu is asked for once the clock runs its pending
    // work.
    EXPECT_TRUE(fake->calls.empty()) << "on the next turn of the loop";
    clock->runPending();
    EXPECT_EQ(fake->calls, Calls{"showMenu"});
}
