/*
 * Checks the windows that the login, forced-update, onboarding and settings routers build: size,
 * title, flags, reuse and release, plus the arithmetic that keeps a frame on the screen. The
 * router tests hand over a factory that counts its builds, drive the router through its open and
 * close calls, and read the result back from window(). Preferences sit in a static store shared by
 * all code, so the fixture swaps in an empty one before and after a test. Onboarding and the
 * popover also take a manual clock, whose queued work runs when a test calls runPending().
 */
#include "app/ForceUpdateRouter.h"
#include "app/LoginRouter.h"
#include "app/OnboardingRouter.h"
#include "app/SettingsRouter.h"
#include "core/Localization.h"
#include "core/PreferenceKeys.h"
#include "platform/popover/PopoverWindow.h"
#include "support/ManualClock.h"
#include "support/QtPrinters.h"

#include <QCoreApplication>
#include <QEvent>

#include <gtest/gtest.h>

using namespace kavri;
using namespace kavri::test;

namespace {

// Counts the root views the routers build.
struct Views {
    int built = 0;
    QWidget* make() {
        ++built;
        // Handed out without a parent, so the caller of the factory has to take it over.
        return new QWidget;
    }
};

// A widget released with deleteLater() waits for an event loop that these tests do not run;
// sending the posted DeferredDelete events by hand destroys it now.
void runDeferredDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class RoutersTest : public ::testing::Test {
protected:
    RoutersTest() { Preferences::setStore(std::make_shared<MemoryPreferenceStore>()); }
    // The body runs before the members are destroyed, so widgets still waiting for deletion go
    // while clock and views exist, and while the test's own preferences are in place.
    ~RoutersTest() override {
        runDeferredDeletes();
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
    }

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    Views views;
};

} // namespace

TEST_F(RoutersTest, EachLoginWindowReplacesTheLastWithAFreshScreen) {
    LoginRouter router([this] { return views.make(); });
    router.openLoginWindow();
    // A QPointer turns null once its window is destroyed, which tells a deleted window from one
    // the router has merely let go of.
    QPointer<RouterWindow> first = router.window();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->size(), QSize(450, 412));
    // Untitled windows carry the product's name under a window manager.
    EXPECT_EQ(first->windowTitle(), "Kavri");

    router.openLoginWindow();
    EXPECT_NE(router.window(), first.data());
    EXPECT_TRUE(router.window()->isVisible());
    EXPECT_EQ(views.built, 2);
    runDeferredDeletes();
    EXPECT_FALSE(first) << "the first window is gone";

    // A sign-in that succeeded leaves no sign-in window behind.
    QPointer<RouterWindow> second = router.window();
    router.closeLoginWindow();
    EXPECT_EQ(router.window(), nullptr);
    runDeferredDeletes();
    EXPECT_FALSE(second);
    // Closing with no window open has to do nothing.
    router.closeLoginWindow();
}

TEST_F(RoutersTest, TheForcedUpdateWindowFloatsAndCannotBeClosed) {
    ForceUpdateRouter router([this] { return views.make(); });
    router.openForceUpdateWindow();
    RouterWindow* window = router.window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->size(), QSize(430, 310));
    EXPECT_EQ(window->windowTitle(), localized("window_title_force_update"));
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowCloseButtonHint);
    // close() returns false when the window refuses the close event, so it must still be visible
    // afterwards.
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());

    router.openForceUpdateWindow();
    // Opening again builds a second window, unlike the settings router, which reuses an open one.
    EXPECT_NE(router.window(), window);
    EXPECT_EQ(views.built, 2);
}

TEST_F(RoutersTest, TheOnboardingWindowTakesTheSizeOfTheStoredStep) {
    struct Case {
        qint64 code;
        QSize size;
    };
    // Steps 22 and 5 take the tall window of 580, steps 10, 27 and 30 the low one of 418; the
    // width stays 560.
    for (const Case c : {Case{22, {560, 580}}, Case{10, {560, 418}}, Case{27, {560, 418}},
                         Case{5, {560, 580}}, Case{30, {560, 418}}}) {
        SCOPED_TRACE(c.code);
        // Stored before the router is built, so the step is in place whenever the router reads it.
        Preferences::set(PreferenceKeys::onboardingCurrentStep, c.code);
        OnboardingRouter router([this] { return views.make(); },
                                [](OnboardingWindowRouting&) { return new QWidget; }, clock);
        router.showOnboardingIfNeeded();
        ASSERT_NE(router.window(), nullptr);
        // Mapped with equal minimum and maximum sizes, so tiling window managers float it.
        EXPECT_EQ(router.window()->minimumSize(), c.size);
        EXPECT_EQ(router.window()->maximumSize(), c.size);
        // The size limits must hold before the queued work runs; the size itself is checked after
        // it.
        clock->runPending();
        EXPECT_EQ(router.window()->size(), c.size);
        EXPECT_EQ(router.window()->windowTitle(), "Kavri");
    }
}

TEST_F(RoutersTest, NoOnboardingWindowOnceOnboardingIsCompleted) {
    Preferences::set(PreferenceKeys::onboardingCompleted, true);
    OnboardingRouter router([this] { return views.make(); },
                            [](OnboardingWindowRouting&) { return new QWidget; }, clock);
    router.showOnboardingIfNeeded();
    // Runs anything queued, so a window that would open late is caught too.
    clock->runPending();
    EXPECT_EQ(router.window(), nullptr);
    EXPECT_EQ(views.built, 0);
}

TEST_F(RoutersTest, OneDemoMeetingWindowAndWindowsReleasedWhenTheyClose) {
    int demos = 0;
    OnboardingRouter router([this] { return views.make(); },
                            [&demos](OnboardingWindowRouting&) {
                                ++demos;
                                return new QWidget;
                            },
                            clock);
    router.showOnboardingIfNeeded();
    router.openDemoMeetingWindow();
    // The demo window from the line before is still open, so the factory must not run again.
    router.openDemoMeetingWindow();
    EXPECT_EQ(demos, 1);
    ASSERT_NE(router.demoMeetingWindow(), nullptr);
    EXPECT_EQ(router.demoMeetingWindow()->size(), QSize(560, 580));

    router.demoMeetingWindow()->close();
    // The router must forget the window as soon as it closes, without waiting for deferred
    // deletes; otherwise the next open would find the old one and demos would stay at 1.
    EXPECT_EQ(router.demoMeetingWindow(), nullptr);
    router.openDemoMeetingWindow();
    EXPECT_EQ(demos, 2);

    router.closeOnboardingWindow();
    EXPECT_EQ(router.window(), nullptr);
    clock->runPending(); // a sizing still queued finds no window
}

TEST_F(RoutersTest, TheSettingsWindowIsReusedWhileOpenAndRebuiltAfterClosing) {
    SettingsRouter router([this] { return views.make(); });
    router.openSettingsWindow();
    QWidget* window = router.window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->size(), QSize(640, 640));
    EXPECT_EQ(window->windowTitle(), localized("settings_title"));
    router.openSettingsWindow();
    EXPECT_EQ(router.window(), window);
    EXPECT_EQ(views.built, 1);

    window->close();
    // A closed window must not be handed out again, so the next open has to build view number 2.
    EXPECT_EQ(router.window(), nullptr);
    router.openSettingsWindow();
    EXPECT_EQ(views.built, 2);
}

// Xfce: the gear with Settings open behind made Settings active and left the menu over it holding
// the keyboard. A window of ours that opens or comes forward closes the menu first, the user's or
// one that opened by itself.
TEST_F(RoutersTest, TheSettingsWindowComingForwardClosesTheMenuFirst) {
    SettingsRouter router([this] { return views.make(); });
    PopoverWindow menu(clock);
    menu.setContent(new QWidget);
    int closings = 0;
    QObject::connect(&menu, &PopoverWindow::closed, [&] { ++closings; });
    for (const auto opening : {PopoverOpening::byPointer, PopoverOpening::byItself}) {
        // The order matters: the first pass opens the settings window, and the second finds it
        // open because nothing closes it in between.
        for (const bool settingsOpen : {false, true}) {
            SCOPED_TRACE(settingsOpen ? "brought forward" : "opened");
            menu.show(QRect(700, 2, 22, 22), opening);
            ASSERT_TRUE(menu.isShown());
            // Reset after show(), so that the count covers just what opening Settings causes.
            closings = 0;
            router.openSettingsWindow();
            EXPECT_FALSE(menu.isShown());
            EXPECT_EQ(menu.phase(), MenuPhase::closed) << "no click closed it";
            EXPECT_EQ(closings, 1);
            EXPECT_TRUE(router.window()->isVisible());
        }
        // Closed so that the next kind of opening starts without a settings window again.
        router.window()->close();
    }
}

namespace {

TEST(RouterWindowPlacement, AFrameMovesOnlyAsFarAsItMustToLieOnTheScreen) {
    // The area spans x 0 to 1280 and y 28 to 800. A frame 600 high at y 300 would end at 900, 100
    // too low, so it moves up to 200; one 560 wide at x 1000 would end at 1560, so it moves left
    // by 280 to 720. A height of 900 cannot fit into 772, and then the top edge at 28 wins over
    // the bottom.
    const QRect area(0, 28, 1280, 772);
    const struct {
        const char* what;
        QRect frame;
        QPoint corner;
    } cases[] = {
        {"inside", {100, 100, 560, 600}, {100, 100}},
        {"below the bottom", {100, 300, 560, 600}, {100, 200}},
        {"under the top panel", {100, 0, 560, 600}, {100, 28}},
        {"beyond the right edge", {1000, 100, 560, 600}, {720, 100}},
        {"taller than the screen: its title bar stays on it", {100, 300, 560, 900}, {100, 28}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RouterWindow::keptOnScreen(c.frame, area), c.corner) << c.what;
}

} // namespace
