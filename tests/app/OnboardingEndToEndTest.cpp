// Onboarding with the application's own registrations against the local back-end: a fresh
// profile from the welcome screen through the printed sign-in link to the accounts page, and
// the menu's sign-in prompt with its quit while signed out.

#include "SessionDoubles.h"
#include "api/ApiRegistrations.h"
#include "app/AppDelegate.h"
#include "app/AppRegistrations.h"
#include "app/ApplicationStateObserving.h"
#include "core/PreferenceKeys.h"
#include "core/routing/OnboardingWindowRouting.h"
#include "design/buttons/StyledButton.h"
#include "focus/GoalSettingReminding.h"
#include "local-backend/LocalBackend.h"
#include "menu/MenuWrapperView.h"
#include "onboarding/LoginView.h"
#include "onboarding/LoginViewModel.h"
#include "onboarding/MenuEmbeddedLoginView.h"
#include "onboarding/OnboardingFeatureSkeletonView.h"
#include "onboarding/OnboardingStepContainerView.h"
#include "onboarding/OnboardingViewModel.h"
#include "onboarding/WelcomeView.h"
#include "platform/PreferenceStore.h"
#include "support/AppOnLocalBackend.h"
#include "support/Await.h"
#include "support/CoreDoubles.h"
#include "support/FakeNetworkReachability.h"
#include "support/FakeTimeZoneSource.h"
#include "support/LocalBackendApi.h"
#include "support/ManualClock.h"
#include "support/MemoryKeychain.h"

#include <QLineEdit>
#include <QTest>
#include <QTimeZone>
#include <QTimer>

#include <gtest/gtest.h>

#include <mutex>

using namespace kavri;
using namespace kavri::test;

namespace {

// Runs the application's registrations against a local back-end to follow a user from signed out
// to signed in, and to quit from the menu while signed out. The back-end hands each sign-in link
// to a callback that stores it, and a test opens it through the application delegate as the
// desktop would. Time is manual, so work queued on the clock runs only when a test asks for it;
// settleUntil does that while it waits. The recorders for analytics and windows replace the real
// destinations.
class OnboardingEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        // Only the first client is given, a recorder, so a test can read what was logged.
        setAnalyticsClients({analytics, nullptr, nullptr, nullptr});
        ASSERT_GT(backend.start(), 0);
        registerAppOnLocalBackend(container, backend, clock, keychain,
                                  QStringLiteral("onboarding-end-to-end-key"));
        // The menu's status item stays off the session bus.
        container.add<WindowsRecorder>([w = menu](Container&) { return w; })
            .as<StatusBarControlling>()
            .lifetime(Lifetime::process);
    }
    void TearDown() override {
        // Closing the window only schedules its deletion. The posted deletions are then carried
        // out by hand, as no event loop runs between tests, so the widgets are gone before the
        // store is replaced and the container is destroyed.
        if (const auto router = container.resolve<OnboardingWindowRouting>())
            router->closeOnboardingWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setAnalyticsClients({});
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
    }

    // Each poll runs the clock's due work and carries out deferred deletions before asking the
    // condition. Without the first, queued steps would never happen; without the second, findChild
    // could still find a page that has already been replaced.
    bool settleUntil(const std::function<bool()>& condition) {
        return waitUntil([&] {
            clock->runPending();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return condition();
        });
    }

    // Returns a copy made under the lock, so callers can read it while the back-end adds another
    // link.
    std::vector<std::string> printedLinks() {
        std::lock_guard lock(linksMutex);
        return links;
    }

    // The mutex and the list are declared before the back-end because its callback uses both: they
    // exist before it is built and outlive it when the fixture is destroyed.
    std::mutex linksMutex;
    std::vector<std::string> links;
    backend::LocalBackend backend{{[this](const std::string& link) {
        std::lock_guard lock(linksMutex);
        links.push_back(link);
    }}};
    std::shared_ptr<RecordingAnalyticsDestination> analytics =
        std::make_shared<RecordingAnalyticsDestination>();
    std::shared_ptr<ManualClock> clock =
        std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 10), QTime(9, 5), QTimeZone::utc()));
    std::shared_ptr<MemoryKeychain> keychain = std::make_shared<MemoryKeychain>();
    std::shared_ptr<WindowsRecorder> menu = std::make_shared<WindowsRecorder>();
    Container container;
};

TEST_F(OnboardingEndToEndTest, AFreshProfileSignsInThroughThePrintedLinkAndLandsOnTheAccountsPage) {
    // Observing starts before the sign-in, so the application is already listening when the
    // session changes.
    container.resolve<ApplicationStateObserving>()->observe();
    const auto router = container.resolve<OnboardingWindowRouting>();
    router->showOnboardingIfNeeded();
    clock->runPending();
    // Kept for the whole test and compared again after the sign-in, which shows that the pages
    // change inside one window.
    QWidget* window = router->window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->size(), QSize(560, 580));
    auto* welcome = window->findChild<WelcomeView*>();
    ASSERT_NE(welcome, nullptr);

    QTest::mouseClick(welcome->setUpButton(), Qt::LeftButton);
    // The page is swapped asynchronously, so the form is looked up only after it has appeared.
    ASSERT_TRUE(settleUntil([&] { return window->findChild<LoginView*>() != nullptr; }));
    EXPECT_EQ(window->size(), QSize(560, 418));
    auto* login = window->findChild<LoginView*>();
    // The address must be that of the back-end's own user, for whom the link is then printed.
    QTest::keyClicks(login->emailField(), backend.state().email());
    QTest::keyClick(login->emailField(), Qt::Key_Return);
    ASSERT_TRUE(settleUntil([&] { return !printedLinks().empty(); }));

    AppDelegate delegate(container);
    delegate.openURLs({QUrl(QString::fromStdString(printedLinks().front()))});
    // The skeleton view belongs to the steps after the login, so its appearance marks the end of
    // the sign-in.
    ASSERT_TRUE(settleUntil([&] { return window->findChild<OnboardingFeatureSkeletonView*>() != nullptr; }));
    EXPECT_TRUE(Preferences::get(PreferenceKeys::loggedIn));
    // The stored step number and the model's step are checked separately: the number is what a
    // later start would resume from.
    EXPECT_EQ(Preferences::get(PreferenceKeys::onboardingCurrentStep), 20);
    EXPECT_EQ(container.resolve<OnboardingViewModel>()->currentStep(),
              OnboardingStep::featureWalkthrough(OnboardingFeatureWalkthroughStep::accounts));
    EXPECT_EQ(window->size(), QSize(560, 418));
    EXPECT_EQ(router->window(), window) << "onboarding goes on in the same window";

    // Completed, a later start opens no onboarding window.
    router->closeOnboardingWindow();
    // The window is closed first, so a null window below can only mean that the second request to
    // show onboarding opened none.
    Preferences::set(PreferenceKeys::onboardingCompleted, true);
    router->showOnboardingIfNeeded();
    EXPECT_EQ(router->window(), nullptr);
}

// The day's goals are held from the start (the goal reminder keeps them) and were fetched then,
// signed out; a sign-in from the menu fetches them with the rest of a signed-in start's loads.
TEST_F(OnboardingEndToEndTest, ASignInLoadsTheDaysGoalsAsASignedInStartDoes) {
    // Held in a local to keep the goals alive from before the sign-in; made only afterwards, they
    // would be fetched anyway and the test would prove nothing.
    const auto reminder = container.resolve<GoalSettingReminding>();
    container.resolve<ApplicationStateObserving>()->observe();
    clock->runPending();
    // The baseline: signed out, no goals request has reached the back-end, so one seen later comes
    // from the sign-in.
    ASSERT_TRUE(backend.requests().forPath("/me/goals").empty());

    // The token is taken straight from the back-end's state, which skips the email form; only the
    // opening of the link is under test here.
    const auto link = backend.state().createSignInToken(backend.state().email().toStdString());
    AppDelegate delegate(container);
    delegate.openURLs({QUrl(QString::fromStdString("kavri://signin?token=" + *link))});
    ASSERT_TRUE(settleUntil([&] { return !backend.requests().forPath("/me/goals").empty(); }));
    EXPECT_TRUE(Preferences::get(PreferenceKeys::loggedIn));
    EXPECT_FALSE(backend.requests().forPath("/auth/profile").empty());
}

TEST_F(OnboardingEndToEndTest, SignedOutTheMenuShowsTheSignInFormAndItsQuitEndsTheApplication) {
    // No one has signed in on this container, so the menu is built in its signed-out state.
    MenuWrapperView view(container);
    view.resize(392, 520);
    view.show();
    auto* prompt = view.findChild<MenuEmbeddedLoginView*>();
    ASSERT_NE(prompt, nullptr);
    ASSERT_NE(prompt->loginView(), nullptr);
    EXPECT_TRUE(prompt->loginView()->emailField()->isVisible());

    // The quit runs the application's quit sequence: with no focus session it quits at once.
    bool timedOut = false;
    // The click is queued to run once exec has started, because asking an event loop to quit
    // before it runs has no effect.
    QTimer::singleShot(0, prompt->quitButton(), [prompt] { prompt->quitButton()->click(); });
    // Ends the loop with code 1 after ten seconds, so a quit that never comes fails the test and
    // does not hang it.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        timedOut = true;
        QCoreApplication::exit(1);
    });
    watchdog.start(10000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_FALSE(timedOut);
    ASSERT_FALSE(analytics->events.empty());
    // The quit must be the last event logged, and its page property tells this button from a quit
    // elsewhere.
    EXPECT_EQ(analytics->events.back().name, "quitClicked");
    EXPECT_EQ(analytics->events.back().properties.value("page"), "menuloginview");
}

} // namespace
