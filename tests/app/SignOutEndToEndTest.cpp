// Signing out from the preferences page against the local back-end and the Secret Service: the request runs
// to its end although the page that started it is gone, and a failure still signs out here.

#include "SessionDoubles.h"
#include "account/UserService.h"
#include "api/HTTPService.h"
#include "api/TokenRefresher.h"
#include "api/TokenStorage.h"
#include "app/ApplicationStateObserver.h"
#include "app/PushRegistrationToken.h"
#include "core/PreferenceKeys.h"
#include "core/UrlSchemeObserver.h"
#include "local-backend/LocalBackend.h"
#include "platform/KeychainOperator.h"
#include "settings/PreferencesSettingsViewModel.h"
#include "settings/SignOutService.h"
#include "support/Await.h"
#include "support/ChildSession.h"
#include "support/CoreDoubles.h"
#include "support/LocalBackendApi.h"
#include "support/ManualClock.h"
#include "support/MemoryKeychain.h"
#include "support/RecordingAlertPresenter.h"
#include "support/RecordingUrlOpener.h"
#include "support/TestKeyring.h"

#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace kavri;
using namespace kavri::test;

namespace {

// Joins the application's token storage, HTTP and user services to a local back-end, with doubles
// for windows, alerts, analytics and the clock. Each test begins signed in, with the settings
// window showing, and drives sign-out through a page model.
class SignOutEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        setAnalyticsClients({analytics, nullptr, nullptr, nullptr});
        // Started before the API configuration is derived from it. A fatal failure in SetUp keeps
        // the test body from running, but TearDown still runs.
        ASSERT_GT(backend.start(), 0);
        ApiConfiguration api = apiConfigurationFor(backend);
        // The tokens live in the session's Secret Service when there is a session bus (the test
        // session unlocks gnome-keyring), else in memory.
        if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            keychain = std::make_shared<KeychainOperator>(QStringLiteral("kavri-test-sign-out"));
        else
            keychain = std::make_shared<MemoryKeychain>();
        tokens = std::make_shared<TokenStorage>(keychain);
        session = std::make_shared<HttpSession>(clock);
        refresher = std::make_shared<TokenRefresher>(session, tokens, api);
        http = std::make_shared<HTTPService>(session, tokens, refresher, api);
        users = std::make_shared<UserService>(
            http, tokens, clock, [] { return nullptr; }, [] { return nullptr; });
        // Loading completes asynchronously, so the tokens are saved only once it is over;
        // otherwise the starting state would depend on timing.
        ASSERT_TRUE(waitUntil([this] { return tokens->isLoaded(); }));
        // One recorder fills the login, onboarding, force-update, status bar and update roles, so
        // no real windows are opened for them.
        ApplicationStateObserver::Services s;
        s.eventsAggregator = std::make_shared<FakeEventsAggregator>();
        s.urlSchemeObserver = std::make_shared<URLSchemeObserver>(std::make_shared<URLSchemeParser>());
        s.userService = users;
        s.loginRouter = windows;
        s.tokenRefresher = refresher;
        s.tokenStorage = tokens;
        s.onboardingRouter = windows;
        s.forceUpdateRouter = windows;
        s.statusBar = windows;
        s.updateHandler = windows;
        s.alerts = alerts;
        s.pushToken = std::make_shared<PushRegistrationToken>();
        s.clock = clock;
        observer = std::make_shared<ApplicationStateObserver>(std::move(s));

        // Creates the session directly in the back-end's state, without a login request, so the
        // saved tokens are ones the back-end knows.
        const auto pair = backend.state().signIn();
        ASSERT_TRUE(await(tokens->saveTokens(QString::fromStdString(pair.accessToken),
                                             QString::fromStdString(pair.refreshToken)))
                        .finished);
        // The tokens and this flag are both in place before observe(), so the observer starts on a
        // signed-in session.
        Preferences::set(PreferenceKeys::loggedIn, true);
        observer->observe();
        settings->settingsWindow = std::make_unique<QWidget>();
        settings->settingsWindow->show();
        // Owned by the fixture and not by a page, so a running sign-out can outlast the page that
        // asked for it.
        signOut = std::make_shared<SignOutService>(
            SignOutService::Dependencies{users, tokens, settings, nullptr, alerts});
    }
    // Lets go of the objects in roughly the reverse order of their creation, users before what
    // they use. The analytics clients and the preference store are global, so they are reset last,
    // once the fixture has dropped its services.
    void TearDown() override {
        signOut.reset();
        observer.reset();
        users.reset();
        http.reset();
        refresher.reset();
        session.reset();
        setAnalyticsClients({});
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
    }
    // Every call gives a new page model over the same sign-out service. Destroying one and calling
    // this again is how the tests close and reopen the page.
    std::unique_ptr<PreferencesSettingsViewModel> page() {
        return std::make_unique<PreferencesSettingsViewModel>(PreferencesSettingsViewModel::Dependencies{
            windows, nullptr, tokens, signOut, std::make_shared<RecordingUrlOpener>(), nullptr});
    }
    // The clock is manual, so work scheduled on it runs only when runPending() is called. It is
    // called before each look at the condition; a plain waitUntil() would leave that work waiting.
    bool settleUntil(const std::function<bool()>& condition) {
        return waitUntil([&] {
            clock->runPending();
            return condition();
        });
    }
    // Asks for loaded storage first, so that a token not read yet does not pass for a removed one.
    // The settings window must exist, since it is dereferenced. Only this device's state is looked
    // at: a failed request to the back-end can still end in true.
    bool signedOut() {
        return tokens->isLoaded() && !tokens->refreshToken() && !Preferences::get(PreferenceKeys::loggedIn) &&
               !settings->settingsWindow->isVisible();
    }

    // Declared first and therefore destroyed last, after the members that send requests to it.
    backend::LocalBackend backend;
    std::shared_ptr<RecordingAnalyticsDestination> analytics =
        std::make_shared<RecordingAnalyticsDestination>();
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<KeychainOperating> keychain;
    std::shared_ptr<TokenStorage> tokens;
    std::shared_ptr<HttpSession> session;
    std::shared_ptr<TokenRefresher> refresher;
    std::shared_ptr<HTTPService> http;
    std::shared_ptr<UserService> users;
    std::shared_ptr<WindowsRecorder> windows = std::make_shared<WindowsRecorder>();
    std::shared_ptr<SettingsWindowDouble> settings = std::make_shared<SettingsWindowDouble>();
    std::shared_ptr<RecordingAlertPresenter> alerts = std::make_shared<RecordingAlertPresenter>();
    std::shared_ptr<ApplicationStateObserver> observer;
    std::shared_ptr<SignOutService> signOut;
};

} // namespace

TEST_F(SignOutEndToEndTest, LogoutCompletesAfterThePageWentAwayMidRequest) {
    // Copied now, because the sign-out clears it from the storage and the last check needs the old
    // value.
    const std::string refreshToken = tokens->refreshToken()->toStdString();
    // Holds the logout answer back for 300 ms, which leaves time to destroy the page while the
    // request is still open.
    backend.addFault(
        {backend::Fault::Kind::delay, 1, 200, {}, {}, std::chrono::milliseconds(300), "/auth/logout"});
    auto model = page();
    model->logout();
    EXPECT_TRUE(model->requestInProgress());
    model.reset(); // the page is rebuilt while the request runs
    ASSERT_TRUE(settleUntil([&] { return signedOut(); }));
    // Exactly one request: losing the page neither stopped the sign-out nor made it start again.
    EXPECT_EQ(backend.requests().forPath("/auth/logout").size(), 1u);
    // Gone from the store, not only from memory.
    TokenStorage reread(keychain);
    // A second storage over the same keychain shares no memory with the first, so what it loads
    // comes from the keychain itself.
    const auto reread_ = await(reread.load());
    ASSERT_TRUE(reread_.finished) << (reread_.error ? reread_.error->message.toStdString() : "no answer");
    EXPECT_FALSE(reread.refreshToken().has_value());
    EXPECT_TRUE(alerts->alerts.empty());
    // The back-end no longer takes the refresh token.
    EXPECT_FALSE(backend.state().refreshAccessToken(refreshToken).has_value());
}

TEST_F(SignOutEndToEndTest, AFailedLogoutEverywhereSignsOutHereAndSaysOtherSessionsMayRemain) {
    // The back-end answers the sign-out everywhere with a 500 at once, yet the wait below still
    // expects this device to end up signed out.
    backend.addFault({backend::Fault::Kind::respond, 1, 500, R"({"message":""})", "application/json",
                      std::chrono::milliseconds(0), "/auth/logout-all"});
    auto model = page();
    model->logoutFromAllSessions();
    ASSERT_TRUE(settleUntil([&] { return signedOut(); }));
    EXPECT_FALSE(model->requestInProgress());
    ASSERT_EQ(alerts->alerts.size(), 1u);
    EXPECT_EQ(alerts->alerts[0].title, "Other sessions may still be signed in");
    bool logged = false;
    // Searches all recorded events, since others may have been recorded before or after this one.
    for (const auto& event : analytics->events)
        logged = logged || event.name == "logoutAllFailed";
    EXPECT_TRUE(logged);
}

TEST_F(SignOutEndToEndTest, APageReopenedDuringASignOutStartsNoSecondButSignOutEverywhereIsSent) {
    // A second session opened straight in the back-end. Whether its refresh token still works at
    // the end tells a sign-out everywhere from a plain one.
    const auto otherDevice = backend.state().signIn();
    // The delay keeps the first sign-out running while the second and third pages make their
    // requests.
    backend.addFault(
        {backend::Fault::Kind::delay, 1, 200, {}, {}, std::chrono::milliseconds(300), "/auth/logout"});
    auto first = page();
    first->logout();
    first.reset();
    // The reopened page asks again: the running sign-out answers it.
    auto second = page();
    second->logout();
    EXPECT_TRUE(second->requestInProgress());
    // A sign-out everywhere asked meanwhile is not dropped: the plain one leaves the other device in.
    auto third = page();
    third->logoutFromAllSessions();
    EXPECT_TRUE(third->requestInProgress());
    // Waits for both pages as well, because this device can count as signed out while the request
    // for all sessions is still under way.
    ASSERT_TRUE(settleUntil(
        [&] { return signedOut() && !second->requestInProgress() && !third->requestInProgress(); }));
    // Three pages asked but two requests went out: the two plain sign-outs shared one, and the
    // sign-out everywhere got its own.
    EXPECT_EQ(backend.requests().forPath("/auth/logout").size(), 1u);
    EXPECT_EQ(backend.requests().forPath("/auth/logout-all").size(), 1u);
    EXPECT_FALSE(backend.state().refreshAccessToken(otherDevice.refreshToken).has_value())
        << "the other device is signed out too";
    EXPECT_TRUE(alerts->alerts.empty());
}

TEST_F(SignOutEndToEndTest, ASignOutEverywhereThatFailsDuringAPlainOneIsReportedNotDone) {
    // The faults are matched by path: the plain logout stays open for 300 ms, while the one for
    // all sessions fails with a 500.
    backend.addFault(
        {backend::Fault::Kind::delay, 1, 200, {}, {}, std::chrono::milliseconds(300), "/auth/logout"});
    backend.addFault({backend::Fault::Kind::respond, 1, 500, R"({"message":""})", "application/json",
                      std::chrono::milliseconds(0), "/auth/logout-all"});
    auto first = page();
    first->logout();
    first.reset();
    auto second = page();
    second->logoutFromAllSessions();
    // The plain sign-out alone could satisfy signedOut(), so the second page's request must end
    // too before the alerts are counted.
    ASSERT_TRUE(settleUntil([&] { return signedOut() && !second->requestInProgress(); }));
    ASSERT_EQ(alerts->alerts.size(), 1u);
    EXPECT_EQ(alerts->alerts[0].title, "Other sessions may still be signed in");
}

namespace {

// On a session bus of its own, with gnome-keyring: the keyring is locked when the user signs out,
// and unlocked again at the next log-in.
class SignOutKeyringTest : public SignOutEndToEndTest {
protected:
    // The test runs in two processes: the parent only launches the child, and this variable, set
    // for the child, tells them apart and stops the child from launching another.
    static bool inChild() { return qEnvironmentVariableIsSet("KAVRI_SIGN_OUT_KEYRING_CHILD"); }
    // The keyring must be running and unlocked before the base SetUp, which opens the keychain and
    // saves tokens in it. The assertion also ends this function if the helper fails fatally.
    void SetUp() override {
        if (inChild()) {
            ASSERT_NO_FATAL_FAILURE(startUnlockedKeyring());
        }
        SignOutEndToEndTest::SetUp();
    }
};

} // namespace

// The keyring did not let the sign-out remove the tokens (locked, its prompt closed): the user is
// told, and the next start, with the keyring unlocked, shows the signed-out app, not an expired
// session; the tokens the keyring kept are removed then.
TEST_F(SignOutKeyringTest, ASignOutTheKeyringDidNotCarryOutHoldsAtTheNextStart) {
    if (!inChild()) {
        if (QStandardPaths::findExecutable("dbus-run-session").isEmpty() ||
            QStandardPaths::findExecutable("gnome-keyring-daemon").isEmpty())
            GTEST_SKIP() << "needs dbus-run-session and gnome-keyring-daemon";
        runInChildSession("SignOutKeyringTest.*", {{"KAVRI_SIGN_OUT_KEYRING_CHILD", "1"}});
        return;
    }
    // Locked only now, after SetUp stored the tokens, so there is something in the keyring that
    // the sign-out cannot remove.
    lockKeyring();
    auto model = page();
    model->logout();
    // The alert is waited for separately, as signedOut() sees only the storage's own view of the
    // token, not what the keyring still holds.
    ASSERT_TRUE(settleUntil([&] { return signedOut() && !alerts->alerts.empty(); }));
    EXPECT_EQ(alerts->alerts[0].title, "Your sign-in is still in the keyring");
    // Emptied so that the later check counts only alerts raised by the next start.
    alerts->alerts.clear();
    // Dropping the page, the service and the observer stands for quitting. The preference store is
    // left in place, so what the sign-out recorded there carries over to the next start.
    model.reset();
    signOut.reset();
    observer.reset();

    // The next log-in: the keyring opens with it, and the application starts anew.
    ASSERT_NO_FATAL_FAILURE(startUnlockedKeyring(true));
    // The new operator uses the same name and so reaches the same entries, while the new storage
    // remembers nothing of the earlier run.
    keychain = std::make_shared<KeychainOperator>(QStringLiteral("kavri-test-sign-out"));
    tokens = std::make_shared<TokenStorage>(keychain);
    ApplicationStateObserver::Services s;
    s.userService = std::make_shared<UserService>(
        std::make_shared<HTTPService>(session, tokens, refresher, apiConfigurationFor(backend)), tokens,
        clock, [] { return nullptr; }, [] { return nullptr; });
    s.tokenStorage = tokens;
    s.loginRouter = windows;
    s.alerts = alerts;
    s.clock = clock;
    observer = std::make_shared<ApplicationStateObserver>(std::move(s));
    observer->observe();
    ASSERT_TRUE(settleUntil([&] { return tokens->isLoaded(); }));
    // The condition never holds, so this runs for the full 500 ms and keeps the clock's work
    // going. A late expired-session alert thus gets time to appear before the checks below.
    waitUntil(
        [&] {
            clock->runPending();
            return false;
        },
        std::chrono::milliseconds(500));
    EXPECT_FALSE(Preferences::get(PreferenceKeys::loggedIn));
    EXPECT_FALSE(tokens->refreshToken().has_value());
    // The message reads the first alert, which is fine because it is evaluated only when the check
    // fails, that is, when there is one.
    EXPECT_TRUE(alerts->alerts.empty()) << alerts->alerts[0].title.toStdString();
    // The keyring no longer holds them.
    ASSERT_TRUE(settleUntil([&] { return !Preferences::get(PreferenceKeys::tokensWipePending); }));
    // An empty preference store for the reread, so no flag left by the sign-out can account for a
    // missing token.
    Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
    TokenStorage reread(keychain);
    ASSERT_TRUE(await(reread.load()).finished);
    EXPECT_FALSE(reread.refreshToken().has_value());
}
