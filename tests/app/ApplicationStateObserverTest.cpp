/*
 * Drives an ApplicationStateObserver through doubles and checks what it does to windows, alerts,
 * tokens, preferences and analytics. A test sets up the preferences and the token store first,
 * then starts the observer, sends it an input such as a link, a push, a timer tick or a wipe, and
 * answers the requests it made by their index in the fakes. Work that the observer leaves for the
 * next turn of the loop or for a later time happens only when the test moves the manual clock.
 * Preferences and analytics clients are process-wide, so the fixture replaces them around each
 * test.
 */
#include "app/ApplicationStateObserver.h"
#include "SessionDoubles.h"
#include "account/UserProfilePreference.h"
#include "app/PushRegistrationToken.h"
#include "calendar/events/DayFetchOutcomes.h"
#include "core/Analytics.h"
#include "core/PreferenceKeys.h"
#include "core/UrlSchemeObserver.h"
#include "onboarding/LoginViewStatus.h"
#include "support/CoreDoubles.h"
#include "support/ManualClock.h"
#include "support/RecordingAlertPresenter.h"
#include "support/UnwritableConfig.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kavri;
using namespace kavri::test;

namespace {

UserProfile profileOf(const QString& email) {
    UserProfile profile;
    profile.id = "6520f1c9a4b3e2d1c0f9e8d7";
    profile.email = email;
    return profile;
}

class ApplicationStateObserverTest : public ::testing::Test {
protected:
    // The member initializers below have run before this body, so the recording destination
    // already exists when it is registered. The empty store gives each test default preferences.
    ApplicationStateObserverTest() {
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        setAnalyticsClients({analytics, nullptr, nullptr, nullptr});
    }
    // Puts the global state back: no client keeps recording into this test's destination, and
    // values set here don't reach the next test. It also lets go of a store whose file lay in a
    // temporary directory that ended with the test body.
    ~ApplicationStateObserverTest() override {
        setAnalyticsClients({});
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
    }

    // Reads the fixture's members at the moment of the call, so a test that replaces one, such as
    // users, must do so before it makes the observer. The windows recorder fills five roles at
    // once; their calls therefore land in one list, in the order they were made.
    std::shared_ptr<ApplicationStateObserver> makeObserver() {
        ApplicationStateObserver::Services s;
        s.remoteNotificationObserving = pushes;
        s.eventsAggregator = events;
        s.urlSchemeObserver = urlScheme;
        s.userService = users;
        s.metaService = meta;
        s.loginRouter = windows;
        s.tokenRefresher = refresher;
        s.tokenStorage = tokens;
        s.timerScheduler = timer;
        s.onboardingRouter = windows;
        s.forceUpdateRouter = windows;
        s.statusBar = windows;
        s.updateHandler = windows;
        s.alerts = alerts;
        s.pushToken = pushToken;
        s.clock = clock;
        s.dayFetchOutcomes = dayFetches;
        return std::make_shared<ApplicationStateObserver>(std::move(s));
    }

    // Window calls from construction and start are dropped, so tests compare only what their own
    // input caused. Nothing else is cleared: the profile fetch made at start stays at index 0 of
    // profileFetches, which is why the fetch after a sign-in is answered at index 1.
    std::shared_ptr<ApplicationStateObserver> startObserving() {
        auto observer = makeObserver();
        observer->observe();
        windows->calls.clear();
        return observer;
    }

    // Sends a ready-made action on the payload subject, so the parsing of a link's text is not
    // part of these tests.
    void openSignInLink(const QString& token) {
        urlScheme->urlSchemePayload().send({URLSchemeAction::loggedIn(token)});
    }

    // Keeps the order in which events were recorded, which lets a test compare the whole sequence.
    Calls eventNames() const {
        Calls names;
        for (const auto& event : analytics->events)
            names.push_back(event.name);
        return names;
    }

    std::shared_ptr<RecordingAnalyticsDestination> analytics =
        std::make_shared<RecordingAnalyticsDestination>();
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<FakeUserService> users = std::make_shared<FakeUserService>();
    std::shared_ptr<FakeMetaService> meta = std::make_shared<FakeMetaService>();
    std::shared_ptr<WindowsRecorder> windows = std::make_shared<WindowsRecorder>();
    std::shared_ptr<FakeTokenStore> tokens = std::make_shared<FakeTokenStore>();
    std::shared_ptr<FakeTokenRefresher> refresher = std::make_shared<FakeTokenRefresher>();
    std::shared_ptr<FakeTimerScheduler> timer = std::make_shared<FakeTimerScheduler>();
    std::shared_ptr<FakeRemoteNotifications> pushes = std::make_shared<FakeRemoteNotifications>();
    std::shared_ptr<FakeEventsAggregator> events = std::make_shared<FakeEventsAggregator>();
    // The real observer with a real parser, shared by each observer a test makes.
    std::shared_ptr<URLSchemeObserver> urlScheme =
        std::make_shared<URLSchemeObserver>(std::make_shared<URLSchemeParser>());
    std::shared_ptr<RecordingAlertPresenter> alerts = std::make_shared<RecordingAlertPresenter>();
    std::shared_ptr<PushRegistrationToken> pushToken = std::make_shared<PushRegistrationToken>();
    std::shared_ptr<DayFetchOutcomes> dayFetches = std::make_shared<DayFetchOutcomes>();
};

} // namespace

// The decision is taken while the observer is constructed; observe() is not called here.
TEST_F(ApplicationStateObserverTest, TheUpdateDecisionForcesBlocksOrOffersAnUpdate) {
    struct Case {
        qint64 build, mandatory, latest;
        bool automatically;
        Calls expected;
    };
    // A build below the mandatory one opens the force window whatever the automatic setting: 83 is
    // below 84 in rows two and three. Otherwise a newer latest build, 84 against 83, leads to an
    // update check only when automatic updates are on. Equal numbers count as up to date, as the
    // last row shows.
    const Case cases[] = {
        {83, 20, 83, true, {}},
        {83, 84, 90, false, {"openForceUpdateWindow"}},
        {83, 84, 90, true, {"openForceUpdateWindow"}},
        {83, 20, 84, true, {"checkForUpdates"}},
        {83, 20, 84, false, {}},
        {83, 83, 83, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.build << " " << c.mandatory << " " << c.latest << " " << c.automatically);
        Preferences::set(PreferenceKeys::buildVersion, c.build);
        Preferences::set(PreferenceKeys::mandatoryAppBuild, c.mandatory);
        Preferences::set(PreferenceKeys::latestBuild, c.latest);
        Preferences::set(PreferenceKeys::automaticallyUpdate, c.automatically);
        windows->calls.clear();
        // The preferences must be in place by now, since the constructor reads them. The returned
        // pointer isn't kept, because no later input is sent.
        makeObserver();
        EXPECT_EQ(windows->calls, c.expected);
    }
}

// A tick records the ping and starts a version check; the update decision is repeated when that
// check completes, not when the tick arrives.
TEST_F(ApplicationStateObserverTest, TheDailyPingDecidesAgainAfterTheVersionCheckWhateverItsOutcome) {
    auto observer = startObserving();
    timer->ticks.send({});
    EXPECT_EQ(eventNames(), Calls{"dailyPing"});
    ASSERT_EQ(meta->versionChecks.count(), 1u);
    Preferences::set(PreferenceKeys::mandatoryAppBuild, qint64(200)); // the check stored a new floor
    // The new floor was stored after the tick but before this answer, so a decision taken on the
    // tick would have missed it.
    meta->versionChecks.succeed(0, {});
    EXPECT_EQ(windows->calls, Calls{"openForceUpdateWindow"});

    timer->ticks.send({});
    // A failed check brings no new numbers, yet the floor of 200 is still stored, so deciding
    // again opens the window a second time.
    meta->versionChecks.fail(1, NetworkingError(APIErrorCode::unspecified));
    EXPECT_EQ(windows->calls, (Calls{"openForceUpdateWindow", "openForceUpdateWindow"}));
}

// The context must match exactly, including case. Of the three pushes only the first asks for the
// profile, so with the start's fetch there are two in all. The argument is a label that tells
// which path asked.
TEST_F(ApplicationStateObserverTest, FetchesTheProfileAtStartAndWhenAPushAsksForIt) {
    auto observer = startObserving();
    for (const char* context :
         {"/calendar/updates/refresh-user-profile", "/calendar/updates/refresh-calendar",
          "/calendar/updates/Refresh-User-Profile"})
        pushes->receive({{"context", context}});
    EXPECT_EQ(users->profileFetches.arguments,
              (QStringList{"ApplicationStateObserver-observe", "ApplicationStateObserver-observe-2"}));
}

// Follows the whole chain: the link's token is exchanged, success leads to a profile fetch, and
// the profile leads to an events refresh, the push registration and the stored onboarding step.
// The empty store means onboarding counts as not completed.
TEST_F(ApplicationStateObserverTest, ASignInBeforeOnboardingEndsMovesOnboardingToTheWalkthrough) {
    pushToken->set(QString("fcm-registration-1"));
    auto observer = startObserving();
    openSignInLink("mlt_4f9a2c");
    ASSERT_EQ(users->authentications.arguments, QStringList{"mlt_4f9a2c"});
    users->authentications.succeed(0, RequestResult<AuthenticationResponse>::success({"acc", "ref"}));
    ASSERT_EQ(users->profileFetches.arguments.last(), "ApplicationStateObserver-observeDeeplinks");
    // Index 0 is the start's fetch, still unanswered; index 1 belongs to the sign-in.
    users->profileFetches.succeed(1, RequestResult<UserProfile>::success(profileOf("ada@example.com")));

    EXPECT_EQ(events->refreshes, (std::vector<std::pair<bool, bool>>{{false, false}}));
    EXPECT_EQ(meta->pushTokens.arguments, QStringList{"fcm-registration-1"});
    EXPECT_EQ(Preferences::get(PreferenceKeys::onboardingCurrentStep), 20);
    EXPECT_TRUE(windows->calls.empty()) << "the onboarding window stays and the menu stays closed";
}

// The same chain with onboarding completed. The lists are compared whole, so the onboarding window
// has to close before the menu opens.
TEST_F(ApplicationStateObserverTest, ASignInAfterOnboardingClosesItsWindowAndOpensTheMenu) {
    Preferences::set(PreferenceKeys::onboardingCompleted, true);
    auto observer = startObserving();
    openSignInLink("mlt_4f9a2c");
    users->authentications.succeed(0, RequestResult<AuthenticationResponse>::success({"acc", "ref"}));
    users->profileFetches.succeed(1, RequestResult<UserProfile>::success(profileOf("ada@example.com")));
    EXPECT_EQ(windows->calls, (Calls{"closeOnboardingWindow", "showMenu"}));
    EXPECT_TRUE(meta->pushTokens.arguments.isEmpty()) << "no registration token, no registration";
}

// A refused exchange touches neither an existing session nor the profile. The two rounds differ in
// the window: a signed-in user sees none, a signed-out user gets the login window.
TEST_F(ApplicationStateObserverTest, ALinkThatCannotBeExchangedKeepsTheSessionAndSaysSo) {
    for (const bool signedIn : {true, false}) {
        SCOPED_TRACE(signedIn);
        // Set before the observer starts, because it looks at the stored pair at start.
        tokens->access = signedIn ? std::optional<QString>("acc-old") : std::nullopt;
        tokens->refresh = signedIn ? std::optional<QString>("ref-old") : std::nullopt;
        analytics->events.clear();
        alerts->alerts.clear();
        auto observer = startObserving();
        openSignInLink("mlt_used");
        const NetworkingError refused(APIErrorCode::unspecified, std::nullopt,
                                      QString("The sign-in link is invalid"));
        // Both rounds share one user service, so the exchange to answer is at index 0 in the first
        // round and 1 in the second.
        users->authentications.succeed(users->authentications.count() - 1,
                                       RequestResult<AuthenticationResponse>::failure(refused));

        EXPECT_EQ(tokens->wipes, 0);
        EXPECT_EQ(tokens->access.has_value(), signedIn);
        EXPECT_EQ(users->profileFetches.arguments.filter("observeDeeplinks").size(), 0);
        EXPECT_EQ(windows->calls, signedIn ? Calls{} : Calls{"openLoginWindow"});
        EXPECT_TRUE(alerts->alerts.empty()) << "the alert follows on the next turn of the loop";
        clock->runPending();
        ASSERT_EQ(alerts->alerts.size(), 1u);
        EXPECT_EQ(alerts->alerts[0].title, "Login Failed");
        EXPECT_TRUE(alerts->alerts[0].message.startsWith("This sign-in link has already been used"));
        EXPECT_EQ(alerts->alerts[0].buttons, QStringList{"OK"});
        ASSERT_FALSE(analytics->events.empty());
        EXPECT_EQ(analytics->events.back().name, "getAccessTokenFailed");
        // The event carries the description of the very error that the exchange returned.
        EXPECT_EQ(analytics->events.back().properties.value("value"), errorDescription(refused));
    }
}

// A failure alert never follows a success of the same sign-in: the same link opened twice is
// exchanged once. Links are exchanged one at a time; of those that arrive meanwhile only the
// newest is exchanged next.
TEST_F(ApplicationStateObserverTest, LinksAreExchangedOneAtATimeAndOnlyOnce) {
    const auto ok = RequestResult<AuthenticationResponse>::success({"acc", "ref"});
    const auto refused = RequestResult<AuthenticationResponse>::failure(
        NetworkingError(APIErrorCode::unspecified, std::nullopt, QString("already used")));
    const auto profile = RequestResult<UserProfile>::success(profileOf("ada@example.com"));

    {
        // The second opening is ignored because the same link is in flight, the third because it
        // has already succeeded. The count stays at 1 throughout.
        SCOPED_TRACE("one link opened again while its exchange runs, and after it succeeded");
        auto observer = startObserving();
        openSignInLink("mlt_a");
        openSignInLink("mlt_a");
        EXPECT_EQ(users->authentications.count(), 1u);
        users->authentications.succeed(0, ok);
        users->profileFetches.succeed(users->profileFetches.count() - 1, profile);
        openSignInLink("mlt_a");
        EXPECT_EQ(users->authentications.count(), 1u);
    }
    {
        SCOPED_TRACE("links that arrive during an exchange wait; the newest goes next");
        // A new fake makes the counts start from zero again; it has to be in place before the
        // observer takes its copy of the pointer.
        users = std::make_shared<FakeUserService>();
        auto observer = startObserving();
        openSignInLink("mlt_old");
        openSignInLink("mlt_between");
        openSignInLink("mlt_new");
        ASSERT_EQ(users->authentications.count(), 1u);
        // An exchange ends only with the profile, so a successful token answer alone doesn't let
        // the next link go.
        users->authentications.succeed(0, ok);
        EXPECT_EQ(users->authentications.count(), 1u) << "not before the profile came";
        users->profileFetches.succeed(users->profileFetches.count() - 1, profile);
        // Three links give two exchanges: the first ran at once, the middle one was replaced while
        // it waited, and the newest followed.
        ASSERT_EQ(users->authentications.count(), 2u);
        EXPECT_EQ(users->authentications.arguments.back(), "mlt_new");
    }
    clock->runPending();
    EXPECT_TRUE(alerts->alerts.empty());
    EXPECT_EQ(std::count(windows->calls.begin(), windows->calls.end(), "openLoginWindow"), 0);

    // A link that failed may be tried again; while its alert is up, no second one stacks on it.
    users = std::make_shared<FakeUserService>();
    auto observer = startObserving();
    openSignInLink("mlt_b");
    users->authentications.succeed(0, refused);
    // A refusal clears the way for the same token, so this starts a second exchange where a
    // success would have blocked it.
    openSignInLink("mlt_b");
    ASSERT_EQ(users->authentications.count(), 2u);
    users->authentications.succeed(1, refused);
    // Both refusals arrived before the loop turned, so two alerts could be due here; one is shown.
    clock->runPending();
    EXPECT_EQ(alerts->alerts.size(), 1u);
    // Answering the alert makes room for another. The recorder keeps the answered one in its list,
    // so the count goes from 1 to 2 after the next refusal.
    alerts->choose(0);
    openSignInLink("mlt_b");
    users->authentications.succeed(2, refused);
    clock->runPending();
    EXPECT_EQ(alerts->alerts.size(), 2u);
}

// Unlike a refused exchange, this one has already produced a new session. When its profile fails,
// the tokens are wiped and the login window opens at once, while the alert waits for the next turn
// and no events are refreshed.
TEST_F(ApplicationStateObserverTest, ANewSessionWithoutItsProfileIsDroppedAndTheUserAskedToLogInAgain) {
    auto observer = startObserving();
    openSignInLink("mlt_4f9a2c");
    tokens->access = "acc-new";
    tokens->refresh = "ref-new";
    users->authentications.succeed(0, RequestResult<AuthenticationResponse>::success({"acc-new", "ref-new"}));
    users->profileFetches.succeed(
        1, RequestResult<UserProfile>::failure(NetworkingError(APIErrorCode::unspecified)));
    EXPECT_EQ(tokens->wipes, 1);
    EXPECT_EQ(windows->calls, Calls{"openLoginWindow"});
    clock->runPending();
    ASSERT_EQ(alerts->alerts.size(), 1u);
    EXPECT_EQ(alerts->alerts[0].title, "Login Failed");
    EXPECT_TRUE(events->refreshes.empty());
}

TEST_F(ApplicationStateObserverTest, SignInTokensNeverReachAnalytics) {
    auto observer = startObserving();
    openSignInLink("mlt_secret_4f9a2c");
    // The client error's text holds the full request with the token in it. Since the failure event
    // reports an error description, the token has to be removed before that text is recorded or
    // shown.
    users->authentications.succeed(
        0, RequestResult<AuthenticationResponse>::failure(
               NetworkingError(APIErrorCode::unspecified,
                               ClientError{ClientError::Kind::transport,
                                           "GET /magiclink/verify-refresh?token=mlt_secret_4f9a2c failed"})));
    clock->runPending();
    // Without this check the loop below would pass on an empty list and prove nothing.
    ASSERT_FALSE(analytics->events.empty());
    for (const auto& event : analytics->events)
        for (const auto& value : event.properties)
            EXPECT_FALSE(value.contains("mlt_secret")) << event.name.toStdString();
    for (const auto& alert : alerts->alerts)
        EXPECT_FALSE(alert.message.contains("mlt_secret"));
}

TEST_F(ApplicationStateObserverTest, IntegrationsRefreshTheProfileAndSayWhichOne) {
    auto observer = startObserving();
    urlScheme->urlSchemePayload().send({URLSchemeAction::slackIntegrationSuccessful()});
    urlScheme->urlSchemePayload().send({URLSchemeAction::googleIntegrationSuccessful()});
    // mid(1) skips the start's fetch and leaves the two that the integrations caused.
    EXPECT_EQ(users->profileFetches.arguments.mid(1),
              (QStringList{"ApplicationStateObserver-slackIntegrated",
                           "ApplicationStateObserver-googleIntegrated"}));
    // The answers come in reverse order, the later request first and with a failure. The events
    // follow the order of the answers, and a failed fetch still reports its integration.
    users->profileFetches.succeed(
        2, RequestResult<UserProfile>::failure(NetworkingError(APIErrorCode::unspecified)));
    users->profileFetches.succeed(1, RequestResult<UserProfile>::success(profileOf("ada@example.com")));
    EXPECT_EQ(eventNames(), (Calls{"googleIntegrated", "slackIntegrated"}));
}

// The wipe and the alert come together on the next turn; the login window waits until the alert's
// button is chosen.
TEST_F(ApplicationStateObserverTest, ARefusedRefreshSignsOutWithTheSessionExpiredAlert) {
    struct Case {
        std::optional<QString> access, refresh;
        int chosen;
        bool alert;
        Calls expected;
    };
    // A refresh token alone is enough of a session to expire, as in row two. In row three -1 picks
    // no button: the tokens are still wiped, but no window opens. With neither token there is
    // nothing to expire, so the failure passes silently.
    const Case cases[] = {
        {"acc", "ref", 0, true, {"openLoginWindow"}},
        {std::nullopt, "ref", 0, true, {"openLoginWindow"}},
        {"acc", "ref", -1, true, {}},
        {std::nullopt, std::nullopt, 0, false, {}},
    };
    for (const Case& c : cases) {
        tokens->access = c.access;
        tokens->refresh = c.refresh;
        tokens->wipes = 0;
        alerts->alerts.clear();
        auto observer = startObserving();
        refresher->failures.send({});
        EXPECT_EQ(tokens->wipes, 0) << "on the next turn of the loop";
        clock->runPending();
        EXPECT_EQ(tokens->wipes, c.alert ? 1 : 0);
        ASSERT_EQ(alerts->alerts.size(), c.alert ? 1u : 0u);
        if (c.alert) {
            EXPECT_EQ(alerts->alerts[0].title, "Your session is expired");
            EXPECT_EQ(alerts->alerts[0].message, "Please login again");
            EXPECT_EQ(alerts->alerts[0].buttons, QStringList{"Login"});
            alerts->choose(c.chosen);
        }
        EXPECT_EQ(windows->calls, c.expected);
    }
}

// The wipe is made directly on the store, not through the observer, to show that its source
// doesn't matter. The flag is still true right after it and falls on the next turn, together with
// the profile and the analytics email.
TEST_F(ApplicationStateObserverTest, EveryWipeSignsTheUserOutOnTheNextTurn) {
    Preferences::set(PreferenceKeys::loggedIn, true);
    Preferences::set(PreferenceKeys::userProfile, std::optional<UserProfile>(profileOf("ada@example.com")));
    setAnalyticsUserProperty("emailAddress", QString("ada@example.com"));
    auto observer = startObserving();
    tokens->wipeTokens();
    EXPECT_TRUE(Preferences::get(PreferenceKeys::loggedIn));
    clock->runPending();
    EXPECT_FALSE(Preferences::get(PreferenceKeys::loggedIn));
    EXPECT_FALSE(Preferences::get(PreferenceKeys::userProfile).has_value());
    EXPECT_FALSE(analytics->userProperties.contains("emailAddress"));
}

// The stored pair outweighs the flag. The repair happens within observe(), before the clock moves,
// and the events refresh doesn't wait for a profile, since no fetch has been answered here.
TEST_F(ApplicationStateObserverTest, APairInTheKeyringSignsInAgainWhenTheFlagWasLost) {
    // "loggedIn" could not be saved last time; the keyring still holds the session.
    tokens->access = "access";
    tokens->refresh = "refresh";
    auto observer = startObserving();
    EXPECT_TRUE(Preferences::get(PreferenceKeys::loggedIn));
    EXPECT_EQ(users->profileFetches.arguments.size(), 2) << "the start's fetch, then one with the session";
    EXPECT_FALSE(events->refreshes.empty());
    EXPECT_TRUE(alerts->alerts.empty());
}

TEST_F(ApplicationStateObserverTest, AnEmptyKeyringLeavesASignedOutUserSignedOutSilently) {
    auto observer = startObserving();
    // Gives a deferred alert or sign-out the chance to appear before the checks.
    clock->runPending();
    EXPECT_FALSE(Preferences::get(PreferenceKeys::loggedIn));
    EXPECT_TRUE(events->refreshes.empty());
    EXPECT_TRUE(alerts->alerts.empty());
}

TEST_F(ApplicationStateObserverTest, SettingsThatCannotBeSavedAreSaidOnce) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Installed before the observer starts, so the failed writes that follow are the ones it hears
    // about.
    Preferences::setStore(std::make_shared<SettingsPreferenceStore>(unwritableConfigFile(dir)));
    auto observer = startObserving();
    Preferences::set(PreferenceKeys::loggedIn, true);
    Preferences::set(PreferenceKeys::automaticallyUpdate, false);
    // Two writes have failed by now but lead to one alert. It is not modal, and the later failed
    // write adds none.
    clock->runPending();
    ASSERT_EQ(alerts->alerts.size(), 1u);
    EXPECT_EQ(alerts->alerts[0].title, "Settings cannot be saved");
    EXPECT_FALSE(alerts->alerts[0].modal);
    Preferences::set(PreferenceKeys::automaticallyUpdate, true);
    clock->runPending();
    EXPECT_EQ(alerts->alerts.size(), 1u);
}

// The start's profile that did not come is asked for again until it comes: at once when the day's
// fetch succeeds, else after the day fetches' waits. A refusal, or a session that is gone or
// unreadable, is not.
TEST_F(ApplicationStateObserverTest, AStartsProfileThatDidNotComeIsAskedForAgainUntilItComes) {
    using namespace std::chrono_literals;
    // Builds errors that have no HTTP status. With a kind the error comes from the client side and
    // the code argument is ignored; without one only the code is set.
    const auto failure = [](std::optional<ClientError::Kind> kind,
                            APIErrorCode code = APIErrorCode::unspecified) {
        return RequestResult<UserProfile>::failure(kind ? NetworkingError::fromClientError({*kind, "no"})
                                                        : NetworkingError(code));
    };
    // Builds an error that carries the status of an answer, which is what separates a back-end
    // failure from a refusal.
    const auto refusal = [](int status, APIErrorCode code = APIErrorCode::unspecified) {
        NetworkingError error(code);
        error.status = status;
        return RequestResult<UserProfile>::failure(error);
    };
    struct Case {
        RequestResult<UserProfile> first;
        bool signedIn;
        bool askedAgain;
        const char* why;
    };
    // Asked again: no connection, no answer in time, status 500 or 503, or an unreadable answer,
    // since these may pass. Not asked again: the 4xx refusals and the cases where the session is
    // missing, expired or locked away. The same transport error appears twice, and only the
    // loggedIn flag decides between the two.
    const Case cases[] = {
        {failure(ClientError::Kind::transport), true, true, "no network"},
        {failure(ClientError::Kind::timeout), true, true, "no answer in time"},
        {refusal(500), true, true, "the back-end failed"},
        {refusal(503, APIErrorCode::invalidErrorBody), true, true,
         "the back-end is away, its body no error body"},
        {failure(ClientError::Kind::responseSerialization), true, true, "an answer that could not be read"},
        {refusal(400), true, false, "refused"},
        {refusal(401, APIErrorCode::authorizationError), true, false, "refused: not signed in"},
        {refusal(403), true, false, "refused: not allowed"},
        {refusal(404, APIErrorCode::userNotFound), true, false, "refused: no such user"},
        {failure(ClientError::Kind::transport), false, false, "signed out meanwhile"},
        {failure(std::nullopt, APIErrorCode::authorizationError), true, false, "no session"},
        {failure(ClientError::Kind::refreshFailed), true, false, "the session expired"},
        {failure(ClientError::Kind::tokenStoreUnavailable), true, false, "the keyring is locked"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        users = std::make_shared<FakeUserService>();
        Preferences::set(PreferenceKeys::loggedIn, true);
        auto observer = startObserving();
        ASSERT_EQ(users->profileFetches.count(), 1u);
        // Changed while the request is in flight, so the flag has to be read when the answer
        // arrives, not when the request was made.
        Preferences::set(PreferenceKeys::loggedIn, c.signedIn);
        users->profileFetches.succeed(0, c.first);
        // The first wait is 15 seconds: nothing happens at 14, even when a day fetch reports
        // failure, and the request goes out one second later.
        clock->advance(14s);
        dayFetches->report(false);
        EXPECT_EQ(users->profileFetches.count(), 1u) << "nothing came back yet";
        clock->advance(1s);
        if (!c.askedAgain) {
            // Neither of the two triggers, a successful day fetch or the passing of time, may
            // start a request in these cases.
            dayFetches->report(true);
            clock->advance(1h);
            EXPECT_EQ(users->profileFetches.count(), 1u);
            continue;
        }
        ASSERT_EQ(users->profileFetches.count(), 2u) << "after the first wait";
        EXPECT_EQ(users->profileFetches.arguments.last(), "ApplicationStateObserver-observe");
        // The repeated request is still unanswered, so a success of the day's fetch must not start
        // another beside it.
        dayFetches->report(true);
        EXPECT_EQ(users->profileFetches.count(), 2u) << "one at a time";
        users->profileFetches.succeed(1, failure(ClientError::Kind::transport));
        // The second wait is longer than the first: 29 seconds pass without a request. The day's
        // success then cuts the wait short and asks at once.
        clock->advance(29s);
        EXPECT_EQ(users->profileFetches.count(), 2u);
        dayFetches->report(true);
        ASSERT_EQ(users->profileFetches.count(), 3u) << "the day came: the back-end answers again";
        users->profileFetches.succeed(2, RequestResult<UserProfile>::success(profileOf("ada@example.com")));
        // With the profile here, both triggers are tried once more to show that neither is still
        // armed.
        dayFetches->report(true);
        clock->advance(1h);
        EXPECT_EQ(users->profileFetches.count(), 3u) << "no more once it came";
    }
}
