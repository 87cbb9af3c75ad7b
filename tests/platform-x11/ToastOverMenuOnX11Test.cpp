/*
 * Lays a goal reminder toast over the open menu and checks which of the two receives real clicks
 * and Escape presses sent with xdotool. Two plain functions hold the scenarios, and the tests run
 * them both without a window manager and under openbox. For the managed run, the last test starts
 * the Managed suite through runUnderOpenbox(); those tests skip themselves when no window manager
 * is present. An ASSERT in a scenario leaves only that function, which is why they return void and
 * are the last call in their tests.
 */
#include "design/buttons/StyledButton.h"
#include "notifications/GoalSettingReminderView.h"
#include "notifications/ToastDispatcher.h"
#include "notifications/ToastParts.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"
#include "platform/popover/PopoverWindow.h"
#include "support/OpenboxRun.h"
#include "support/ProcessRunner.h"
#include "support/TestDisplay.h"

#include <QGuiApplication>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

using namespace kavri;

namespace {

// The click goes through the X server, which picks the topmost window at that point.
// QTest::mouseClick would hand the event straight to the widget and could not show that another
// window covers it.
bool clickOn(const QWidget* control) {
    const QPoint point = control->mapToGlobal(control->rect().center());
    return test::runProcess("xdotool", {"mousemove", QString::number(point.x()), QString::number(point.y()),
                                        "click", "1"}) == 0;
}

// The menu open at the top right, one button filling it (as the hidden Late button did), and a
// goal reminder toast over it: clicks on the toast reach the toast's controls, never the menu's,
// and leave the menu open.
void clickTheToastOverTheOpenMenu() {
    Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
    PopoverWindow popover;
    auto* late = new QPushButton(QStringLiteral("Late"));
    popover.setContent(late);
    QSignalSpy menuClicks(late, &QPushButton::clicked);
    ToastDispatcher toasts({});
    const QScreen* screen = QGuiApplication::primaryScreen();
    // The anchor is a single pixel near the top right corner. On a screen 1280 wide starting at 0,
    // right() is 1279, so the anchor's x is 1199.
    popover.show(QRect(screen->geometry().right() - 80, screen->geometry().top() + 5, 1, 1));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popover.window()));

    int addGoals = 0;
    int skips = 0;
    toasts.showGoalSettingReminder([&] { ++addGoals; }, [&] { ++skips; });
    ToastWindow* toast = toasts.window();
    ASSERT_TRUE(toast);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(toast));
    QTest::qWait(300);
    auto* reminder = qobject_cast<GoalSettingReminderView*>(toast->content());
    ASSERT_TRUE(reminder);
    // A precondition for the whole scenario: if a control lay outside the menu, a click on it
    // would prove nothing about the window beneath.
    for (const QWidget* control : std::initializer_list<const QWidget*>{
             reminder->skipButton(), reminder->addGoalsButton(), toast->closeButton()})
        ASSERT_TRUE(popover.window()->geometry().contains(control->mapToGlobal(control->rect().center())))
            << "the toast lies over the menu";

    ASSERT_TRUE(clickOn(reminder->skipButton()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return skips == 1; }, 5000)) << "Skip";
    ASSERT_TRUE(clickOn(reminder->addGoalsButton()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return addGoals == 1; }, 5000)) << "Add goals";
    // Neither button closes the toast here, so it is still there for the close button's turn.
    EXPECT_TRUE(popover.isShown());
    EXPECT_TRUE(toasts.shown());

    ASSERT_TRUE(clickOn(toast->closeButton()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !toasts.shown(); }, 5000)) << "the close button";
    EXPECT_TRUE(popover.isShown());
    // Gives a stray click time to arrive before the menu's count is compared with zero.
    QTest::qWait(200);
    EXPECT_EQ(menuClicks.size(), 0) << "no click went to the menu beneath the toast";
    // Still one each: closing the toast must not run either callback again.
    EXPECT_EQ(skips, 1);
    EXPECT_EQ(addGoals, 1);

    // With the toast gone, the menu takes its clicks there again.
    ASSERT_TRUE(clickOn(late));
    // Also shows that the spy does count clicks on this button, so the zero above means something.
    EXPECT_TRUE(QTest::qWaitFor([&] { return menuClicks.size() == 1; }, 5000));
    popover.close();
}

// Names no window, so the key goes wherever the X server sends keyboard input at that moment. That
// routing is what the Escape scenario tests.
bool pressEscape() {
    return test::runProcess("xdotool", {"key", "Escape"}) == 0;
}

// A toast over the open menu hides its controls from the keyboard: Escape closes the toast first,
// then the menu. A toast elsewhere on the screen is left to the pointer.
void escapeClosesTheToastOverTheOpenMenuFirst() {
    Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
    PopoverWindow popover;
    popover.setContent(new QPushButton(QStringLiteral("Late")));
    ToastDispatcher toasts({});
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    popover.show(QRect(screen.right() - 80, screen.top() + 5, 1, 1), PopoverOpening::byKeyboard);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popover.window()));
    toasts.showGoalSettingReminder([] {}, [] {});
    // A QPointer turns null when its object is deleted, which lets the check below tell a toast
    // that was released from one merely hidden.
    QPointer<ToastWindow> toast = toasts.window();
    ASSERT_TRUE(toast);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(toast));
    ASSERT_TRUE(toast->geometry().intersects(popover.window()->geometry())) << "the toast lies over the menu";
    QTest::qWait(200);

    ASSERT_TRUE(pressEscape());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !toasts.shown() && !toast; }, 5000)) << "closed and released";
    // Without the pause, a menu that closes slightly later on the same Escape would still look
    // open.
    QTest::qWait(200);
    EXPECT_TRUE(popover.isShown()) << "the first Escape went to the toast only";
    ASSERT_TRUE(pressEscape());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !popover.isShown(); }, 5000));

    // The menu at the screen's bottom left, the toast at the top right.
    toasts.showGoalSettingReminder([] {}, [] {});
    // The order is reversed here: the toast is up first and the menu opens afterwards, at the
    // opposite corner.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(toasts.window()));
    popover.show(QRect(screen.left() + 40, screen.bottom() - 5, 1, 1), PopoverOpening::byKeyboard);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popover.window()));
    // If the two overlapped, the first rule would apply and Escape would be expected to close the
    // toast instead.
    ASSERT_FALSE(toasts.window()->geometry().intersects(popover.window()->geometry()));
    QTest::qWait(200);
    ASSERT_TRUE(pressEscape());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !popover.isShown(); }, 5000));
    EXPECT_TRUE(toasts.shown());
    toasts.close();
}

TEST(ToastOverMenuOnX11, ClicksReachTheToastWithoutAWindowManager) {
    SKIP_WITHOUT_TEST_DISPLAY();
    // A window manager already on the display would make this a second managed run, so the test is
    // skipped.
    if (test::windowManagerRuns())
        GTEST_SKIP() << "the run under openbox covers a managed display";
    clickTheToastOverTheOpenMenu();
}

TEST(ToastOverMenuOnX11, EscapeClosesTheToastFirstWithoutAWindowManager) {
    SKIP_WITHOUT_TEST_DISPLAY();
    if (test::windowManagerRuns())
        GTEST_SKIP() << "the run under openbox covers a managed display";
    escapeClosesTheToastOverTheOpenMenuFirst();
}

// Run under a window manager only (see the test after them).
TEST(ManagedToastOverMenuOnX11, ClicksReachTheToast) {
    // In an ordinary run without a window manager this skips instead of failing. The run under
    // openbox selects it by its suite name.
    if (!test::onTestDisplay() || !test::windowManagerRuns())
        GTEST_SKIP() << "needs a window manager on the test display";
    clickTheToastOverTheOpenMenu();
}

TEST(ManagedToastOverMenuOnX11, EscapeClosesTheToastFirst) {
    if (!test::onTestDisplay() || !test::windowManagerRuns())
        GTEST_SKIP() << "needs a window manager on the test display";
    escapeClosesTheToastOverTheOpenMenuFirst();
}

TEST(ToastOverMenuOnX11, ClicksAndEscapeReachTheToastUnderOpenbox) {
    SKIP_WITHOUT_TEST_DISPLAY();
    if (!test::openboxInstalled())
        GTEST_SKIP() << "openbox is not installed";
    const auto run = test::runUnderOpenbox("ManagedToastOverMenuOnX11.*");
    // Checked first, because the exit code and the output mean little for a run that did not
    // finish.
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The exit code is 0 for skipped tests too, but GoogleTest does not count those as passed, so
    // this line proves that both ran. The number must follow the size of the Managed suite.
    EXPECT_NE(run.output.find("[  PASSED  ] 2 tests"), std::string::npos) << run.output;
}

} // namespace
