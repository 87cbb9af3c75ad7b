/*
 * Drives AppDelegate through what happens after launch: activation, wake from sleep, opened links,
 * pushes and registration tokens. The fixture puts doubles into a container, launches the delegate
 * and clears what the launch recorded. Each test then triggers an event through a double or a
 * delegate method and reads the effect from the recorders. Work that the delegate puts off runs
 * when the manual clock is told to run it.
 */
#include "SessionDoubles.h"
#include "account/UserProfilePreference.h"
#include "app/AppDelegate.h"
#include "app/PushRegistrationToken.h"
#include "core/PreferenceKeys.h"
#include "core/UrlSchemeObserver.h"
#include "support/FakeGlobalInputMonitor.h"
#include "support/FakeLaunchAtLogin.h"
#include "support/FakeSystemWakeMonitor.h"
#include "support/ManualClock.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace kavri;
using namespace kavri::test;

namespace {

// The delegate with the session's collaborators; everything else of the launch is absent.
class AppDelegateSessionTest : public ::testing::Test {
protected:
    // Preferences are global, so a fresh in-memory store is set before each test and again after
    // it. Nothing set here reaches another test or the user's real settings.
    AppDelegateSessionTest() { Preferences::setStore(std::make_shared<MemoryPreferenceStore>()); }
    ~AppDelegateSessionTest() override { Preferences::setStore(std::make_shared<MemoryPreferenceStore>()); }

    // Registers an existing object under its own type and one interface. The factory hands out the
    // captured pointer, so the delegate works on the very object the test inspects.
    template <class T, class I> static void add(Container& c, std::shared_ptr<T> instance) {
        c.add<T>([instance](Container&) { return instance; }).template as<I>().lifetime(Lifetime::process);
    }

    void registerCollaborators(Container& c) {
        add<ManualClock, Clock>(c, clock);
        add<WindowsRecorder, StatusBarControlling>(c, windows);
        // One recorder answers for both the menu and the toasts, so a test can set toastShown and
        // see its effect on the menu calls.
        c.add<WindowsRecorder>([w = windows](Container&) { return w; })
            .as<StatusBarControlling>()
            .as<ToastDispatching>()
            .lifetime(Lifetime::process);
        add<SettingsWindowDouble, SettingsWindowRouting>(c, settings);
        add<FakeSystemWakeMonitor, SystemWakeMonitoring>(c, wake);
        add<FakeGlobalInputMonitor, GlobalInputMonitoring>(c, input);
        add<FakeLaunchAtLogin, LaunchAtLoginRegistering>(c, launchAtLogin);
        // This is the real observer with the real parser, so the link test covers parsing as well
        // as delivery.
        add<URLSchemeObserver, URLSchemeObserving>(c, urlScheme);
        add<FakeRemoteNotifications, RemoteNotificationObserving>(c, pushes);
        add<RecordingNonFatalErrors, NonFatalErrorLogging>(c, errors);
        add<FakeMetaService, MetaServicing>(c, meta);
        c.add<PushRegistrationToken>([t = pushToken](Container&) { return t; }).lifetime(Lifetime::process);
    }

    std::unique_ptr<AppDelegate> launch() {
        AppDelegateEnvironment environment;
        // Answers no although this is a test, because the delegate otherwise cuts its launch
        // short.
        environment.isRunningUnitTests = [] { return false; };
        environment.terminate = [] {};
        environment.logEvent = [this](const QString& name, const AnalyticsProperties&) {
            events.push_back(name);
        };
        environment.print = [this](const QString& line) { printed.push_back(line); };
        // The address whose user gets pushes reported as non-fatal errors.
        environment.diagnosticEmails = {"diagnostics@example.com"};
        auto delegate = std::make_unique<AppDelegate>(container, environment);
        delegate->applicationDidFinishLaunching();
        // Runs what the launch queued for now, then drops the recorded menu calls and events so
        // that tests start from empty lists. Printed lines are kept, since one test reads a line
        // written during the launch.
        clock->runPending();
        windows->calls.clear();
        events.clear();
        return delegate;
    }

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<WindowsRecorder> windows = std::make_shared<WindowsRecorder>();
    std::shared_ptr<SettingsWindowDouble> settings = std::make_shared<SettingsWindowDouble>();
    std::shared_ptr<FakeSystemWakeMonitor> wake = std::make_shared<FakeSystemWakeMonitor>();
    std::shared_ptr<FakeGlobalInputMonitor> input = std::make_shared<FakeGlobalInputMonitor>();
    std::shared_ptr<FakeLaunchAtLogin> launchAtLogin = std::make_shared<FakeLaunchAtLogin>();
    std::shared_ptr<URLSchemeObserver> urlScheme =
        std::make_shared<URLSchemeObserver>(std::make_shared<URLSchemeParser>());
    std::shared_ptr<FakeRemoteNotifications> pushes = std::make_shared<FakeRemoteNotifications>();
    std::shared_ptr<RecordingNonFatalErrors> errors = std::make_shared<RecordingNonFatalErrors>();
    std::shared_ptr<FakeMetaService> meta = std::make_shared<FakeMetaService>();
    std::shared_ptr<PushRegistrationToken> pushToken = std::make_shared<PushRegistrationToken>();
    // Declared after the doubles, because the registration callback reads those members and they
    // must exist whenever it runs.
    Container container{[this](Container& c) { registerCollaborators(c); }};
    Calls events;
    Calls printed;
};

} // namespace

TEST_F(AppDelegateSessionTest, BecomingActiveKeepsAToastRaisesSettingsOrShowsTheMenu) {
    auto delegate = launch();
    // While a toast shows, activation must neither open the menu over it nor log an event.
    windows->toastShown = true;
    delegate->applicationDidBecomeActive();
    EXPECT_TRUE(windows->calls.empty());
    EXPECT_TRUE(events.empty());

    windows->toastShown = false;
    // The window exists but was never shown, so its being visible afterwards is the work of the
    // activation.
    settings->settingsWindow = std::make_unique<QWidget>();
    delegate->applicationDidBecomeActive();
    EXPECT_TRUE(settings->settingsWindow->isVisible());
    EXPECT_TRUE(windows->calls.empty());

    // With neither a toast nor a settings window left, activation falls through to the menu.
    settings->settingsWindow.reset();
    delegate->applicationDidBecomeActive();
    EXPECT_EQ(windows->calls, Calls{"showMenuForUser"}) << "the user started it: the menu takes the keys";
    EXPECT_EQ(events, Calls{"applicationDidBecomeActiveShowMenu"});
}

TEST_F(AppDelegateSessionTest, AWakeShowsTheMenuAndTheNextInputElsewhereClosesItOnce) {
    auto delegate = launch();
    // Two wakes before the loop turns ask for the menu twice, yet must install a single input
    // monitor. A second one would report the same input twice.
    wake->wake();
    wake->wake();
    clock->runPending();
    EXPECT_EQ(windows->calls, (Calls{"showMenu", "showMenu"}));
    EXPECT_EQ(input->monitorCount(), 1u) << "one monitor however many wakes";

    input->input();
    EXPECT_EQ(windows->calls.back(), "inputElsewhere");
    EXPECT_FALSE(windows->menuShown);
    // The monitor is removed after its first input, so it does not go on watching what the user
    // does in other programs.
    EXPECT_EQ(input->monitorCount(), 0u);

    // The menu is open again, this time without a wake. The calls are cleared after opening it, so
    // the list shows what the input alone caused.
    windows->showMenu();
    windows->calls.clear();
    input->input();
    EXPECT_TRUE(windows->calls.empty()) << "only the first input after a wake";

    wake->wake();
    clock->runPending();
    EXPECT_EQ(input->monitorCount(), 1u) << "the next wake installs it again";
}

TEST_F(AppDelegateSessionTest, AWakeDoesNothingWhenTheUserDoesNotWantTheMenu) {
    // The same preference governs both the menu and the monitor: without a menu to close, no input
    // is watched.
    Preferences::set(PreferenceKeys::openWhenComputerWakesUp, false);
    auto delegate = launch();
    wake->wake();
    clock->runPending();
    EXPECT_TRUE(windows->calls.empty());
    EXPECT_EQ(input->monitorCount(), 0u);
}

TEST_F(AppDelegateSessionTest, OpenedLinksReachTheUrlSchemeSubscribers) {
    auto delegate = launch();
    std::vector<URLSchemePayload> payloads;
    auto subscription =
        urlScheme->urlSchemePayload().sink([&](const URLSchemePayload& p) { payloads.push_back(p); });
    // The sign-in link needs a token with a value, while the integration links count by the
    // presence of their key. Of the five links, the first and the last give a payload, because
    // slackIntegrationSuccessful yields none here.
    delegate->openURLs(
        {QUrl("kavri://signin?token=mlt_4f9a2c"), QUrl("kavri://x?slackIntegrationSuccessful")});
    delegate->openURLs({QUrl("kavri://signin")});
    delegate->openURLs({QUrl("kavri://signin?token=")});
    delegate->openURLs({QUrl("kavri://integrations?googleIntegrationSuccessful=1")});
    EXPECT_EQ(payloads, (std::vector<URLSchemePayload>{{URLSchemeAction::loggedIn("mlt_4f9a2c")},
                                                       {URLSchemeAction::googleIntegrationSuccessful()}}));
    EXPECT_TRUE(printed.empty());
}

TEST_F(AppDelegateSessionTest, PushesReachTheirSubscribersAndAreReportedForDiagnosticUsersOnly) {
    auto delegate = launch();
    std::vector<RemoteNotificationPayload> payloads;
    auto subscription =
        pushes->payloads.sink([&](const RemoteNotificationPayload& p) { payloads.push_back(p); });
    // QVariantMap keeps its keys sorted, which is why code is printed before context in the texts
    // expected below.
    const QVariantMap push{{"context", "/calendar/updates/refresh-calendar"}, {"code", 7}};

    // The second address differs from the diagnostic one by its capital letter alone. The
    // comparison is exact, so neither user produces a report, though both pushes reach the
    // subscriber.
    for (const char* email : {"someone@example.com", "Diagnostics@example.com"}) {
        UserProfile profile;
        profile.email = email;
        Preferences::set(PreferenceKeys::userProfile, std::optional<UserProfile>(profile));
        delegate->didReceiveRemoteNotification(push);
    }
    EXPECT_TRUE(errors->reports.empty());
    EXPECT_EQ(payloads.size(), 2u);
    EXPECT_EQ(
        printed.front(),
        "didReceiveRemoteNotification: [\"code\": 7, \"context\": \"/calendar/updates/refresh-calendar\"]");

    UserProfile diagnostic;
    diagnostic.email = "diagnostics@example.com";
    Preferences::set(PreferenceKeys::userProfile, std::optional<UserProfile>(diagnostic));
    delegate->didReceiveRemoteNotification(push);
    // A push without any known field is still reported, with nothing but its raw content.
    delegate->didReceiveRemoteNotification({{"unknown", "x"}});
    ASSERT_EQ(errors->reports.size(), 2u);
    EXPECT_EQ(errors->reports[0].code, NonFatalErrorCode::fcmNotificationReceived);
    // Once a push has known fields, the absent ones are written as nil, so the line keeps its
    // shape.
    EXPECT_EQ(
        errors->reports[0].detail,
        "context: /calendar/updates/refresh-calendar code: 7, message: nil, integration: nil, userInfo: "
        "[\"code\": 7, \"context\": \"/calendar/updates/refresh-calendar\"]");
    EXPECT_EQ(errors->reports[1].detail, "userInfo: [\"unknown\": \"x\"]");
}

TEST_F(AppDelegateSessionTest, ARegistrationTokenIsKeptAndSentToTheBackEnd) {
    auto delegate = launch();
    // An absent token must not be sent, as the back end could do nothing with it.
    delegate->didReceiveRegistrationToken(std::nullopt);
    EXPECT_EQ(meta->pushTokens.count(), 0u);
    delegate->didReceiveRegistrationToken(QString("fcm-registration-1"));
    EXPECT_EQ(meta->pushTokens.arguments, QStringList{"fcm-registration-1"});
    EXPECT_EQ(pushToken->current(), QString("fcm-registration-1"));
}

TEST_F(AppDelegateSessionTest, AFailedStartAtLoginRegistrationWritesOneLine) {
    // Set before launching, because the registration is attempted during the launch.
    launchAtLogin->failure = "cannot write ~/.config/autostart/kavri.desktop";
    auto delegate = launch();
    EXPECT_EQ(launchAtLogin->registrations, 1);
    // The reason given by the registration is printed once behind the word error, and the launch
    // goes on.
    EXPECT_EQ(printed, Calls{"error cannot write ~/.config/autostart/kavri.desktop"});
}
