// The sign-in road against the local back-end, in-process: the sign-in screen asks for a link,
// a second start of the application hands the printed link to the running one, and the running
// one signs in. Also the session ending when the back-end refuses to refresh it.

#include "SessionDoubles.h"
#include "account/UserProfilePreference.h"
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
#include "platform/KeychainOperator.h"
#include "platform/session/MessageBoxAlertPresenter.h"
#include "platform/session/SingleInstance.h"
#include "support/Await.h"
#include "support/ChildSession.h"
#include "support/LocalBackendApi.h"
#include "support/ManualClock.h"
#include "support/MemoryKeychain.h"
#include "support/RecordingAlertPresenter.h"
#include "support/RecordingMailComposer.h"
#include "support/RecordingUrlOpener.h"
#include "support/TestKeyring.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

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
        tokens = std::make_shared<TokenStorage>(keychainForTest());
        session = std::make_shared<HttpSession>(clock);
        refresher = std::make_shared<TokenRefresher>(session, tokens, api);
        http = std::make_shared<HTTPService>(session, tokens, refresher, api);
        users = std::make_shared<UserService>(
            http, tokens, clock, [] { return nullptr; }, [] { return nullptr; });
        // A store that cannot be read answers too.
        await(tokens->load());

        makeObserver();
    }

    // The observer a start makes.
    void makeObserver() {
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

    virtual std::shared_ptr<KeychainOperating> keychainForTest() { return keychain; }

    // Signed in, and the back-end then refuses to refresh the session.
    void startWithASessionTheBackEndForgets() {
        const auto pair = backend.state().signIn();
        ASSERT_TRUE(await(tokens->saveTokens(QString::fromStdString(pair.accessToken),
                                             QString::fromStdString(pair.refreshToken)))
                        .finished);
        Preferences::set(PreferenceKeys::loggedIn, true);
        observer->observe();
        backend.state().revokeAllRefreshTokens();
    }

    // Hands links to the running application as a second start does.
    void handOver(const QList<QUrl>& links) {
        Container container([this](Container& c) {
            c.add<URLSchemeObserver>([o = urlScheme](Container&) { return o; })
                .as<URLSchemeObserving>()
                .lifetime(Lifetime::process);
        });
        AppDelegate delegate(container);
        for (const auto& link : links)
            delegate.openURLs({link});
    }

    QUrl freshLink() {
        return QUrl(QString::fromStdString(
            "kavri://signin?token=" +
            *backend.state().createSignInToken(backend.state().email().toStdString())));
    }

    std::size_t exchanges() { return backend.requests().forPath("/magiclink/verify-refresh").size(); }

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

// The running instance listens before its launch is done; a link a second start hands over in
// between (the e-mailed link clicked while the app starts at login) is used once the launch
// takes the links, as runApplication does.
TEST_F(SignInEndToEndTest, ALinkHandedOverWhileTheAppStartsSignsInOnceTheLaunchIsDone) {
    observer->observe();
    QTemporaryDir runtime;
    SingleInstance running(clock, runtime.path());
    std::optional<InstanceRole> runningRole;
    running.start({}, [&](InstanceRole role) { runningRole = role; });
    ASSERT_EQ(runningRole, InstanceRole::primary);

    SingleInstance secondStart(clock, runtime.path());
    std::optional<InstanceRole> secondRole;
    secondStart.start({QString::fromUtf8(freshLink().toEncoded())},
                      [&](InstanceRole role) { secondRole = role; });
    ASSERT_TRUE(waitUntil([&] { return secondRole.has_value(); }));
    EXPECT_EQ(secondRole, InstanceRole::handedOver);

    Container container([this](Container& c) {
        c.add<URLSchemeObserver>([o = urlScheme](Container&) { return o; })
            .as<URLSchemeObserving>()
            .lifetime(Lifetime::process);
    });
    AppDelegate delegate(container);
    auto handOvers = running.urlOpenedPublisher().sink([&](const QUrl& url) { delegate.openURLs({url}); });
    ASSERT_TRUE(settleUntil([&] { return !events->refreshes.empty(); }));
    EXPECT_EQ(exchanges(), 1u);
    EXPECT_TRUE(tokens->accessToken().has_value());
    EXPECT_TRUE(Preferences::get(PreferenceKeys::loggedIn));
    EXPECT_TRUE(alerts->alerts.empty());
}

TEST_F(SignInEndToEndTest, ARefreshTheBackEndRefusesEndsTheSessionWithTheExpiredAlert) {
    startWithASessionTheBackEndForgets();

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

// The start's profile request meets a 401: one refresh and one more profile request, whether the
// refreshed token is taken (the profile comes) or refused too (the start's fetch ends refused and
// is not asked for again in a loop, nor later).
TEST_F(SignInEndToEndTest, AStartsProfileRefusedWith401RefreshesOnceAndAsksOnceMore) {
    struct Case {
        const char* name;
        bool refusedAfterRefresh;
    };
    for (const Case& c :
         {Case{"the access token expired", false}, Case{"refused whatever the token", true}}) {
        SCOPED_TRACE(c.name);
        backend.clearFaults();
        backend.requests().clear();
        Preferences::remove(PreferenceKeys::userProfile);
        const auto pair = backend.state().signIn();
        ASSERT_TRUE(await(tokens->saveTokens(QString::fromStdString(pair.accessToken),
                                             QString::fromStdString(pair.refreshToken)))
                        .finished);
        Preferences::set(PreferenceKeys::loggedIn, true);
        makeObserver();
        if (c.refusedAfterRefresh)
            backend.rejectNext(100, "/auth/profile");
        else
            backend.state().expireAccessTokens();
        const auto asked = [&](const std::string& path) { return backend.requests().forPath(path).size(); };

        // Whatever else would follow has time to reach the back-end.
        const auto settle = [&] {
            waitUntil(
                [&] {
                    clock->runPending();
                    return false;
                },
                std::chrono::milliseconds(300));
        };

        observer->observe();
        ASSERT_TRUE(settleUntil([&] { return asked("/auth/profile") >= 2; }));
        settle();
        clock->advance(std::chrono::hours(1));
        settle();
        EXPECT_EQ(asked("/auth/refresh"), 1u);
        EXPECT_EQ(asked("/auth/profile"), 2u);
        EXPECT_EQ(Preferences::get(PreferenceKeys::userProfile).has_value(), !c.refusedAfterRefresh);
        EXPECT_TRUE(Preferences::get(PreferenceKeys::loggedIn));
        EXPECT_TRUE(alerts->alerts.empty());
    }
}

// 500 links with tokens the back-end never issued, handed over as fast as a script can, and
// one token far longer than any the back-end issues: one exchange at a time, only the newest
// waiting link after the first (here the good one handed over last), one alert, and the long
// token never sent.
TEST_F(SignInEndToEndTest, AFloodOfLinksExchangesOneAtATimeAndShowsOneAlert) {
    observer->observe();
    QList<QUrl> links;
    for (int i = 0; i < 500; ++i)
        links.append(QUrl(QStringLiteral("kavri://signin?token=sl_unknown%1").arg(i)));
    links.append(QUrl(QStringLiteral("kavri://signin?token=") + QString(4000, QLatin1Char('a'))));
    handOver(links);
    // A good link after them, to know when the flood has run its course.
    const QUrl good = freshLink();
    handOver({good});
    ASSERT_TRUE(settleUntil([&] { return !events->refreshes.empty(); }));
    clock->runPending();

    const auto sent = backend.requests().forPath("/magiclink/verify-refresh");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].query.find("token")->second, "sl_unknown0");
    EXPECT_EQ(sent[1].query.find("token")->second, QUrlQuery(good).queryItemValue("token").toStdString());
    ASSERT_EQ(alerts->alerts.size(), 1u);
    EXPECT_EQ(alerts->alerts[0].title, "Login Failed");
    EXPECT_TRUE(Preferences::get(PreferenceKeys::loggedIn));
}

// The back-end refuses a link that was used already (on another machine, or opened before).
TEST_F(SignInEndToEndTest, ALinkUsedBeforeSaysSoInsteadOfTheGenericError) {
    observer->observe();
    const QUrl link = freshLink();
    ASSERT_TRUE(
        backend.state().redeemSignInToken(QUrlQuery(link).queryItemValue("token").toStdString()).has_value());
    handOver({link});
    ASSERT_TRUE(settleUntil([&] { return !alerts->alerts.empty(); }));
    EXPECT_EQ(alerts->alerts[0].title, "Login Failed");
    EXPECT_TRUE(alerts->alerts[0].message.contains("already been used"))
        << alerts->alerts[0].message.toStdString();
    EXPECT_FALSE(alerts->alerts[0].message.contains("9000"));
}

// The keyring took the check and then refused the new session: the alert speaks of the keyring
// and of the link, which is spent.
TEST_F(SignInEndToEndTest, AKeyringThatRefusesTheNewSessionIsToldAsAKeyringFailure) {
    observer->observe();
    keychain->failWrites = true;
    handOver({freshLink()});
    ASSERT_TRUE(settleUntil([&] { return !alerts->alerts.empty(); }));
    EXPECT_EQ(alerts->alerts[0].title, "The sign-in could not be saved");
    EXPECT_TRUE(alerts->alerts[0].message.contains("keyring")) << alerts->alerts[0].message.toStdString();
    EXPECT_TRUE(alerts->alerts[0].message.contains("ask for a new sign-in link"));
    EXPECT_FALSE(alerts->alerts[0].message.contains("9000"));
    EXPECT_FALSE(Preferences::get(PreferenceKeys::loggedIn));
}

// Starting on a back-end that forgot the stored session: the notice blocks nothing, and a
// sign-in from another window takes it down and leaves no sign-in window behind.
TEST_F(SignInEndToEndTest, TheExpiredNoticeBlocksNothingAndASignInTakesItDown) {
    startWithASessionTheBackEndForgets();
    await(users->fetchProfile("a page of the menu"));
    ASSERT_TRUE(settleUntil([&] { return !alerts->alerts.empty(); }));
    EXPECT_EQ(alerts->alerts[0].title, "Your session is expired");
    EXPECT_FALSE(alerts->alerts[0].modal);

    handOver({freshLink()});
    ASSERT_TRUE(settleUntil([&] { return !events->refreshes.empty(); }));
    EXPECT_EQ(alerts->dismissed, std::vector<QString>{"Your session is expired"});
    EXPECT_GE(windows->loginWindowClosings, 1);
    EXPECT_TRUE(Preferences::get(PreferenceKeys::loggedIn));
}

// The real token store on a session bus of its own: one with no Secret Service at all (no
// daemon, nothing to activate), one whose keyring is locked and whose unlock prompt cannot be
// shown. The link must stay unspent and the alert say what is needed.
class SignInKeyringTest : public SignInEndToEndTest {
protected:
    static QString mode() { return qEnvironmentVariable("KAVRI_KEYRING_CHILD"); }

    std::shared_ptr<KeychainOperating> keychainForTest() override {
        if (mode() == QLatin1String("locked"))
            startLockedKeyring();
        if (mode() == QLatin1String("restarted")) {
            EXPECT_NO_FATAL_FAILURE(startUnlockedKeyring());
        }
        return std::make_shared<KeychainOperator>(QStringLiteral("kavri-test-sign-in"));
    }

    static void startLockedKeyring() {
        ASSERT_NO_FATAL_FAILURE(startUnlockedKeyring());
        lockKeyring();
    }

    // Runs this test again in a child on a bus that activates nothing.
    static void runOnPrivateBus(const QString& childMode) {
        runInChildSession("SignInKeyringTest.*", {{"KAVRI_KEYRING_CHILD", childMode}});
    }
};

// The keyring restarted after the application read its session, as the alert above tells the
// user to do: the same link, opened again, signs in.
TEST_F(SignInKeyringTest, AKeyringRestartedSinceTheStartKeepsTheNewSession) {
    if (mode().isEmpty()) {
        if (QStandardPaths::findExecutable("dbus-run-session").isEmpty() ||
            QStandardPaths::findExecutable("gnome-keyring-daemon").isEmpty())
            GTEST_SKIP() << "needs dbus-run-session and gnome-keyring-daemon";
        runInChildSession("SignInKeyringTest.AKeyringRestartedSinceTheStartKeepsTheNewSession",
                          {{"KAVRI_KEYRING_CHILD", "restarted"}});
        return;
    }
    if (mode() != QLatin1String("restarted"))
        GTEST_SKIP() << "run by its parent";
    observer->observe();
    ASSERT_NO_FATAL_FAILURE(startUnlockedKeyring(true));
    handOver({freshLink()});
    ASSERT_TRUE(settleUntil([&] { return !events->refreshes.empty() || !alerts->alerts.empty(); }));
    EXPECT_TRUE(alerts->alerts.empty())
        << alerts->alerts[0].title.toStdString() << ": " << alerts->alerts[0].message.toStdString();
    EXPECT_EQ(exchanges(), 1u);
    EXPECT_TRUE(Preferences::get(PreferenceKeys::loggedIn));

    // What the keyring holds now is the new session.
    TokenStorage later(std::make_shared<KeychainOperator>(QStringLiteral("kavri-test-sign-in")));
    ASSERT_TRUE(await(later.load()).finished);
    EXPECT_EQ(later.accessToken(), tokens->accessToken());
}

TEST_F(SignInKeyringTest, WithoutAUsableKeyringALinkStaysUnspentAndTheAlertSaysWhatIsNeeded) {
    if (mode().isEmpty()) {
        if (QStandardPaths::findExecutable("dbus-run-session").isEmpty() ||
            QStandardPaths::findExecutable("gnome-keyring-daemon").isEmpty())
            GTEST_SKIP() << "needs dbus-run-session and gnome-keyring-daemon";
        runOnPrivateBus(QStringLiteral("none"));
        runOnPrivateBus(QStringLiteral("locked"));
        return;
    }
    observer->observe();
    const QUrl link = freshLink();
    handOver({link});
    ASSERT_TRUE(settleUntil([&] { return !alerts->alerts.empty(); }));
    const bool locked = mode() == QLatin1String("locked");
    EXPECT_EQ(alerts->alerts[0].title, locked ? "Your keyring is locked" : "A keyring is needed to sign in");
    EXPECT_TRUE(alerts->alerts[0].message.contains(locked ? "Unlock it" : "gnome-keyring"));
    EXPECT_TRUE(alerts->alerts[0].message.contains("The link has not been used"));
    EXPECT_EQ(exchanges(), 0u);
    EXPECT_FALSE(Preferences::get(PreferenceKeys::loggedIn));
    // Unspent: the back-end still exchanges it.
    EXPECT_TRUE(
        backend.state().redeemSignInToken(QUrlQuery(link).queryItemValue("token").toStdString()).has_value());

    // With KAVRI_SCREENSHOT_DIR set, the alert as the desktop shows it is drawn there.
    const QString directory = qEnvironmentVariable("KAVRI_SCREENSHOT_DIR");
    if (directory.isEmpty())
        return;
    MessageBoxAlertPresenter presenter;
    presenter.present(alerts->alerts[0], nullptr);
    for (auto* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box && box->isVisible()) {
            EXPECT_TRUE(box->grab().save(QDir(directory).filePath("keyring-" + mode() + ".png")));
        }
    }
    presenter.dismiss(alerts->alerts[0].title);
}
