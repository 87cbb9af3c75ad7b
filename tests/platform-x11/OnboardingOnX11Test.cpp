// The onboarding window on a real X server: its size at every step (also under a window
// manager), the events page's switch with real key grabs, and minimising the community screen.

#include "app/OnboardingRouter.h"
#include "design/buttons/StyledButton.h"
#include "design/controls/ColoredToggle.h"
#include "design/drawing/DrawingBlocks.h"
#include "onboarding/EventsWalkthroughView.h"
#include "onboarding/EventsWalkthroughViewModel.h"
#include "onboarding/OnboardingCommunityView.h"
#include "onboarding/OnboardingStepContainerView.h"
#include "onboarding/OnboardingTestKit.h"
#include "onboarding/WelcomeView.h"
#include "platform/hotkeys/HotKeySystem.h"
#include "platform/popover/PopoverWindow.h"
#include "support/OpenboxRun.h"
#include "support/ProcessRunner.h"
#include "support/TestDisplay.h"

#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

using namespace kavri;
using namespace kavri::test;

namespace {

constexpr int waitLimitMs = 5000;

// The menu as the status bar opens it: its real pop-up at the top of the screen.
class PopoverMenu final : public StatusBarControlling {
public:
    PopoverMenu() { popover.setContent(new ColorBox(NamedColor::backgroundPrimary)); }
    void showMenu() override {
        if (log)
            log->push_back(QStringLiteral("showMenu"));
        popover.show(QRect(640, 5, 1, 1), PopoverOpening::byItself);
    }
    void showMenuForUser() override {
        if (log)
            log->push_back(QStringLiteral("showMenuForUser"));
        popover.show(QRect(640, 5, 1, 1));
    }
    void showMenuAskedInOwnWindow() override {
        if (log)
            log->push_back(QStringLiteral("showMenuAskedInOwnWindow"));
        popover.showAskedInOwnWindow(QRect(640, 5, 1, 1));
    }
    void toggleMenu() override { popover.toggle(QRect(640, 5, 1, 1)); }
    void closeMenu() override { popover.close(); }
    void inputElsewhere() override { popover.inputElsewhere(); }
    bool isMenuShown() const override { return popover.isShown(); }
    bool isMenuOpenedByItself() const override {
        return popover.isShown() && popover.opening() == PopoverOpening::byItself;
    }
    PopoverWindow* menuWrapperViewPopover() const override { return const_cast<PopoverWindow*>(&popover); }

    PopoverWindow popover;
    std::shared_ptr<QStringList> log;
};

class OnboardingOnX11 : public OnboardingWorld {
protected:
    void SetUp() override {
        SKIP_WITHOUT_TEST_DISPLAY();
        OnboardingWorld::SetUp();
        popoverMenu->log = log;
        extraRegistrations = [this](Container& c) {
            c.add<OnboardingRouter>([this](Container& owner) {
                 Container* container = &owner;
                 windows = std::make_shared<OnboardingRouter>(
                     [container] { return new OnboardingStepContainerView(*container); },
                     [](OnboardingWindowRouting&) { return new QWidget; }, routerClock);
                 return windows;
             })
                .as<OnboardingWindowRouting>()
                .lifetime(Lifetime::process);
            c.add<PopoverMenu>([this](Container&) { return popoverMenu; })
                .as<StatusBarControlling>()
                .lifetime(Lifetime::process);
            c.add<HotKeyService>([this](Container&) { return realHotKeys; })
                .as<HotKeyServicing>()
                .lifetime(Lifetime::process);
            c.add<ShortcutNames>([this](Container&) { return realNames; }).lifetime(Lifetime::process);
            c.add<KeyboardShortcutObserver>([this](Container&) { return realShortcuts; })
                .as<ShortcutObservable>()
                .lifetime(Lifetime::process);
        };
    }
    void TearDown() override {
        if (windows)
            windows->closeOnboardingWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        OnboardingWorld::TearDown();
    }

    QWidget* openWindow() {
        container.resolve<OnboardingWindowRouting>()->showOnboardingIfNeeded();
        clock->runPending();
        QWidget* window = windows->window();
        EXPECT_TRUE(window && QTest::qWaitForWindowExposed(window, waitLimitMs));
        return window;
    }
    // The window's size once the router's deferred work ran and the server applied it.
    bool sizedTo(QSize expected) {
        clock->runPending();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QWidget* window = windows->window();
        return window && QTest::qWaitFor(
                             [&] {
                                 return window->size() == expected &&
                                        window->windowHandle()->geometry().size() == expected;
                             },
                             waitLimitMs);
    }
    static bool xdotool(const QStringList& arguments) { return runProcess("xdotool", arguments) == 0; }

    std::shared_ptr<PopoverMenu> popoverMenu = std::make_shared<PopoverMenu>();
    // The router's: the manual clock, whose posted work runs only when a test says so, or the
    // real one, whose posted work the event loop runs.
    std::shared_ptr<Clock> routerClock = clock;
    std::shared_ptr<OnboardingRouter> windows;
    std::shared_ptr<HotKeyService> realHotKeys = std::make_shared<HotKeyService>(makeSystemKeyGrabber());
    std::shared_ptr<ShortcutNames> realNames = std::make_shared<ShortcutNames>(realHotKeys);
    std::shared_ptr<KeyboardShortcutObserver> realShortcuts = std::make_shared<KeyboardShortcutObserver>(
        realHotKeys, realNames,
        [](const QString& name, const AnalyticsProperties& p) { logAnalyticsEvent(name, p); });
    Container container{[this](Container& c) { fill(c); }};
};

TEST_F(OnboardingOnX11, TheWindowFitsEveryStepAndMinimisingTheLastOneDoesNotComplete) {
    QWidget* window = openWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(sizedTo({560, 580})) << "welcome";
    auto* welcome = window->findChild<WelcomeView*>();
    ASSERT_NE(welcome, nullptr);
    welcome->setUpButton()->click();
    ASSERT_TRUE(sizedTo({560, 418})) << "sign-in";

    auto model = container.resolve<OnboardingViewModel>();
    // Every step keeps the window's centre where it was and the whole window on the screen: a
    // window manager's title bar must not push it down at each step.
    const QPoint centre = window->geometry().center();
    const QRect area = window->screen()->availableGeometry();
    const std::pair<qint64, QSize> steps[] = {{20, {560, 418}}, {21, {560, 580}}, {22, {560, 580}},
                                              {23, {560, 580}}, {24, {560, 580}}, {20, {560, 418}},
                                              {21, {560, 580}}, {22, {560, 580}}, {30, {560, 418}}};
    for (const auto& [code, size] : steps) {
        Preferences::set(PreferenceKeys::onboardingCurrentStep, code);
        EXPECT_TRUE(sizedTo(size)) << code;
        const bool placed = QTest::qWaitFor(
            [&] { return (window->geometry().center() - centre).manhattanLength() <= 2; }, 1000);
        EXPECT_TRUE(placed) << code << ": centre " << window->geometry().center().y() << " was "
                            << centre.y();
        EXPECT_TRUE(area.contains(window->frameGeometry())) << code;
    }

    // Minimised, the community screen is still there: onboarding is not completed.
    ASSERT_NE(window->findChild<OnboardingCommunityView*>(), nullptr);
    window->showMinimized();
    // Under a window manager the window leaves the screen; a bare server leaves it there.
    const bool minimised = QTest::qWaitFor([&] { return !window->windowHandle()->isExposed(); }, 2000);
    if (test::windowManagerRuns()) {
        EXPECT_TRUE(minimised);
    }
    EXPECT_FALSE(Preferences::get(PreferenceKeys::onboardingCompleted));
    window->showNormal();
    // Closing it completes onboarding.
    window->close();
    EXPECT_TRUE(Preferences::get(PreferenceKeys::onboardingCompleted));
    EXPECT_EQ(windows->window(), nullptr);
}

// The window manager must run before the application connects to the display, so the test above
// runs again in a child process under openbox.
TEST_F(OnboardingOnX11, TheWindowFitsEveryStepUnderAWindowManager) {
    if (!openboxInstalled())
        GTEST_SKIP() << "openbox is not installed";
    const ChildTestRun run =
        runUnderOpenbox("OnboardingOnX11.TheWindowFitsEveryStepAndMinimisingTheLastOneDoesNotComplete");
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

TEST_F(OnboardingOnX11, TheEventsPageSwitchGrabsTheOptionalKeysAndShowMenuOpensThePopover) {
    QStringList received;
    auto keyUps = realShortcuts->keyUpStream().sink([&](const HotKeyName& name) { received << name.text; });
    Preferences::set(PreferenceKeys::onboardingCurrentStep, qint64(22));
    QWidget* window = openWindow();
    ASSERT_NE(window, nullptr);
    auto* page = window->findChild<EventsWalkthroughView*>();
    ASSERT_NE(page, nullptr);

    QTest::mouseClick(page->optionalShortcutsSwitch(), Qt::LeftButton);
    EXPECT_EQ(realHotKeys->status(realNames->createMeetingShortcut()), HotKeyStatus::registered);
    EXPECT_EQ(realHotKeys->status(realNames->launchFocusMode()), HotKeyStatus::registered);
    ASSERT_FALSE(analytics->events.empty());
    EXPECT_EQ(analytics->events.back().name, "onboardingEnableAllShortcuts");
    EXPECT_EQ(own(analytics->events.back().properties), AnalyticsProperties({{"newValue", "true"}}));

    ASSERT_TRUE(xdotool({"key", "super+alt+m"}));
    ASSERT_TRUE(xdotool({"key", "super+alt+f"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return received.size() >= 2; }, waitLimitMs));
    EXPECT_EQ(received, QStringList({"createMeetingShortcut", "launchFocusMode"}));

    QTest::mouseClick(page->optionalShortcutsSwitch(), Qt::LeftButton);
    EXPECT_EQ(realHotKeys->status(realNames->createMeetingShortcut()), HotKeyStatus::unset);
    EXPECT_EQ(own(analytics->events.back().properties), AnalyticsProperties({{"newValue", "false"}}));
    received.clear();
    ASSERT_TRUE(xdotool({"key", "super+alt+m"}));
    QTest::qWait(300);
    EXPECT_TRUE(received.isEmpty());

    log->clear();
    QTest::mouseClick(page->showMenuButton(), Qt::LeftButton);
    EXPECT_EQ(*log, QStringList({"onboardingEventsShowKavriMenuClicked", "showMenuAskedInOwnWindow",
                                 "onboardingNextClicked"}));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(popoverMenu->popover.window(), waitLimitMs));
    EXPECT_EQ(container.resolve<OnboardingViewModel>()->currentStep(),
              OnboardingStep::featureWalkthrough(OnboardingFeatureWalkthroughStep::focus));
    popoverMenu->popover.close();
}

// "Show Kavri menu" opens the menu and moves the onboarding to the focus page, whose showing
// brings the onboarding's windows forward on the next turn of the event loop. That ordering
// closed every open menu, this one too, a moment after it opened. The click goes through the X
// server, and the real clock's posted work runs as the loop turns.
TEST_F(OnboardingOnX11, TheMenuTheEventsPageShowsStaysOpenThroughTheNextStepsOrdering) {
    routerClock = std::make_shared<SystemClock>();
    Preferences::set(PreferenceKeys::onboardingCurrentStep, qint64(22));
    QWidget* window = openWindow();
    ASSERT_NE(window, nullptr);
    auto* page = window->findChild<EventsWalkthroughView*>();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }, waitLimitMs));
    const auto model = container.resolve<OnboardingViewModel>();
    const QPoint button = page->showMenuButton()->mapToGlobal(page->showMenuButton()->rect().center());

    ASSERT_TRUE(
        xdotool({"mousemove", QString::number(button.x()), QString::number(button.y()), "click", "1"}));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return model->currentStep() ==
                   OnboardingStep::featureWalkthrough(OnboardingFeatureWalkthroughStep::focus);
        },
        waitLimitMs));
    // Shown; the step's ordering, and what the window manager does about it, come within this.
    const bool exposed = QTest::qWaitForWindowExposed(popoverMenu->popover.window(), waitLimitMs);
    QTest::qWait(500);
    EXPECT_TRUE(exposed);
    EXPECT_TRUE(popoverMenu->popover.isShown()) << "the step's own ordering closed the menu";
    EXPECT_EQ(popoverMenu->popover.phase(), MenuPhase::users);
    EXPECT_TRUE(window->isVisible());

    // Only that ordering: a later step's brings the window forward, and the menu makes way.
    Preferences::set(PreferenceKeys::onboardingCurrentStep, qint64(22));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !popoverMenu->popover.isShown(); }, waitLimitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }, waitLimitMs));
}

TEST_F(OnboardingOnX11, TheMenuTheEventsPageShowsStaysOpenUnderAWindowManager) {
    if (!openboxInstalled())
        GTEST_SKIP() << "openbox is not installed";
    const ChildTestRun run =
        runUnderOpenbox("OnboardingOnX11.TheMenuTheEventsPageShowsStaysOpenThroughTheNextStepsOrdering");
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

} // namespace
