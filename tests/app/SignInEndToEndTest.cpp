// The sign-in road against the local back-end, in-process: the sign-in screen asks for a link,
// a second start of the application hands the printed link to the running one, and the running
// one signs in. Also the session ending when the back-end refuses to refresh it.

#include "SessionDoubles.h"
#include "account/UserService.h"
#include "api/HTTPService.h"
#include "api/TokenRefresher.h"
#include "api/TokenStorage.h"
#include "app/AppDelegate.h"
#include "app/ApplicationStateObserver.h"
#include "app/PushRegistrationToken.h"
#include "core/PreferenceKeys.h"
#include "core/UrlSchemeObserver.h"
#include "local-backend/LocalBackend.h"
#include "onboarding/LoginView.h"
#include "onboarding/LoginViewModel.h"
#include "platform/session/SingleInstance.h"
#include "support/Await.h"
#include "support/LocalBackendApi.h"
#include "support/ManualClock.h"
#include "support/MemoryKeychain.h"
#include "support/RecordingAlertPresenter.h"
#include "support/RecordingMailComposer.h"
#include "support/RecordingUrlOpener.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <mutex>

using namespace kavri;
using namespace kavri::test;

namespace {

class SignInEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        ASSERT_GT(backend.start(), 0);
        ApiConfiguration api = apiConfigurationFor(backend);
        api.apiKey = QStringLiteral("end-to-end-key");
        tokens = std::make_shared<TokenStorage>(keychain);
        session = std::make_shared<HttpSession>(clock);
        refresher = std::make_shared<TokenRefresher>(session, tokens, api);
        http = std::make_shared<HTTPService>(session, tokens, refresher, clock, api);
        users = std::make_shared<UserService>(
            http, tokens, clock, [] { return nullptr; }, [] { return nullptr; });
        ASSERT_TRUE(waitUntil([this] { return tokens->isLoaded(); }));

        ApplicationStateObserver::Services s;
        s.eventsAggregator = events;
        s.urlSchemeObserver = urlScheme;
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
    }

    // Clients keep connections open: they go before the back-end stops.
    void TearDown() override {
        observer.reset();
        users.reset();
        http.reset();
        refresher.reset();
        session.reset();
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
    }

    // Runs the main loop (and what the observer put on it) until `condition` holds.
    bool settleUntil(const std::function<bool()>& condition) {
        return waitUntil([&] {
            clock->runPending();
            return condition();
        });
    }

    std::vector<std::string> printedLinks() {
        std::lock_guard lock(linksMutex);
        return links;
    }

    std::mutex linksMutex;
    std::vector<std::string> links;
    backend::LocalBackend backend{{[this](const std::string& link) {
        std::lock_guard lock(linksMutex);
        links.push_back(link);
    }}};
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<MemoryKeychain> keychain = std::make_shared<MemoryKeychain>();
    std::shared_ptr<TokenStorage> tokens;
    std::shared_ptr<HttpSession> session;
    std::shared_ptr<TokenRefresher> refresher;
    std::shared_ptr<HTTPService> http;
    std::shared_ptr<UserService> users;
    std::shared_ptr<FakeEventsAggregator> events = std::make_shared<FakeEventsAggregator>();
    std::shared_ptr<URLSchemeObserver> urlScheme =
        std::make_shared<URLSchemeObserver>(std::make_shared<URLSchemeParser>());
    std::shared_ptr<WindowsRecorder> windows = std::make_shared<WindowsRecorder>();
    std::shared_ptr<RecordingAlertPresenter> alerts = std::make_shared<RecordingAlertPresenter>();
    std::shared_ptr<ApplicationStateObserver> observer;
};

} // namespace

TEST_F(SignInEndToEndTest, ANewUserAsksForALinkOpensItAndIsSignedIn) {
    observer->observe();

    // The sign-in screen sends the link; the back-end prints it instead of e-mailing it.
    auto model = std::make_shared<LoginViewModel>(users, std::make_shared<RecordingMailComposer>(), clock);
    LoginView screen(model, std::make_shared<RecordingUrlOpener>());
    QTest::keyClicks(screen.emailField(), backend.state().email().toUpper());
    QTest::keyClick(screen.emailField(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return model->state().kind != LoginViewStatus::Kind::inProgress; }));
    ASSERT_EQ(model->state().kind, LoginViewStatus::Kind::successful);
    ASSERT_EQ(printedLinks().size(), 1u);
    const QString link = QString::fromStdString(printedLinks().front());

    // The running instance, and a second start of the application with the link.
    QTemporaryDir runtime;
    Container container([this](Container& c) {
        c.add<URLSchemeObserver>([o = urlScheme](Container&) { return o; })
            .as<URLSchemeObserving>()
            .lifetime(Lifetime::process);
    });
    AppDelegate delegate(container);
    SingleInstance running(clock, runtime.path());
    std::optional<InstanceRole> runningRole;
    running.start({}, [&](InstanceRole role) { runningRole = role; });
    ASSERT_EQ(runningRole, InstanceRole::primary);
    auto handOvers = running.urlOpenedPublisher().sink([&](const QUrl& url) { delegate.openURLs({url}); });

    SingleInstance secondStart(clock, runtime.path());
    std::optional<InstanceRole> secondRole;
    secondStart.start({link}, [&](InstanceRole role) { secondRole = role; });
    ASSERT_TRUE(waitUntil([&] { return secondRole.has_value(); }));
    EXPECT_EQ(secondRole, InstanceRole::handedOver);

    ASSERT_TRUE(settleUntil([&] { return !events->refreshes.empty(); }));
    EXPECT_TRUE(tokens->accessToken().has_value());
    EXPECT_TRUE(tokens->refreshToken().has_value());
    EXPECT_TRUE(Preferences::get(PreferenceKeys::loggedIn));
    ASSERT_TRUE(users->currentUserProfile().has_value());
    EXPECT_EQ(users->currentUserProfile()->email, "ada.lindqvist@example.com");
    EXPECT_EQ(Preferences::get(PreferenceKeys::onboardingCurrentStep), 20);
    EXPECT_TRUE(alerts->alerts.empty());
    EXPECT_EQ(backend.requests().forPath("/magiclink/send").front().body,
              R"({"email":"ada.lindqvist@example.com"})");

    // The same link handed over again (the desktop opening it twice): it works once, so it is not
    // exchanged again, and no refusal turns up as a failed sign-in after the success.
    secondRole.reset();
    SingleInstance thirdStart(clock, runtime.path());
    thirdStart.start({link}, [&](InstanceRole role) { secondRole = role; });
    ASSERT_TRUE(settleUntil([&] { return secondRole.has_value(); }));
    EXPECT_EQ(secondRole, InstanceRole::handedOver);
    // A fresh link after it, to know that whatever the repeated one started has run its course.
    delegate.openURLs(
        {QUrl(QString::fromStdString("kavri://signin?token=" + *backend.state().createSignInToken(
                                                                   backend.state().email().toStdString())))});
    ASSERT_TRUE(settleUntil([&] { return events->refreshes.size() >= 2; }));
    clock->runPending();
    EXPECT_EQ(backend.requests().forPath("/magiclink/verify-refresh").size(), 2u);
    EXPECT_TRUE(alerts->alerts.empty());
    EXPECT_TRUE(tokens->accessToken().has_value());
    EXPECT_TRUE(Preferences::get(PreferenceKeys::loggedIn));
}

// One link opened twice at once, both before the first exchange is answered: against the
// back-end, where a link works once, the second exchange would be refused after the success.
TEST_F(SignInEndToEndTest, ALinkOpenedTwiceAtOnceSignsInOnceWithoutAFailure) {
    observer->observe();
    const auto link = QUrl(QString::fromStdString(
        "kavri://signin?token=" + *backend.state().createSignInToken(backend.state().email().toStdString())));
    Container container([this](Container& c) {
        c.add<URLSchemeObserver>([o = urlScheme](Container&) { return o; })
            .as<URLSchemeObserving>()
            .lifetime(Lifetime::process);
    });
    AppDelegate delegate(container);
    delegate.openURLs({link});
    delegate.openURLs({link});

    ASSERT_TRUE(settleUntil([&] { return !events->refreshes.empty(); }));
    clock->runPending();
    EXPECT_EQ(backend.requests().forPath("/magiclink/verify-refresh").size(), 1u);
    EXPECT_TRUE(alerts->alerts.empty());
    EXPECT_TRUE(Preferences::get(PreferenceKeys::loggedIn));
}

TEST_F(SignInEndToEndTest, ARefreshTheBackEndRefusesEndsTheSessionWithTheExpiredAlert) {
    const auto pair = backend.state().signIn();
    ASSERT_TRUE(await(tokens->saveTokens(QString::fromStdString(pair.accessToken),
                                         QString::fromStdString(pair.refreshToken)))
                    .finished);
    Preferences::set(PreferenceKeys::loggedIn, true);
    observer->observe();
    backend.state().revokeAllRefreshTokens();

    // Any signed-in request now meets a 401, and the refresh after it is refused.
    const auto fetched = await(users->fetchProfile("a page of the menu"));
    ASSERT_EQ(fetched.values.size(), 1u);
    EXPECT_TRUE(fetched.values[0].isFailure());
    ASSERT_TRUE(settleUntil([&] { return !alerts->alerts.empty(); }));
    EXPECT_EQ(alerts->alerts[0].title, "Your session is expired");
    EXPECT_FALSE(tokens->accessToken().has_value());

    alerts->choose(0);
    EXPECT_EQ(windows->calls.back(), "openLoginWindow");
    ASSERT_TRUE(settleUntil([] { return !Preferences::get(PreferenceKeys::loggedIn); }));
}
