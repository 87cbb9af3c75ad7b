/*
 * Sends real clicks and keys through xdotool and counts the monitor's callbacks. One counter runs
 * through the whole test, so each check builds on the last: 0 after a click on the test's own
 * window, 1 after one outside, 2 after a key with that window hidden, still 2 once cancelled.
 */
#include "platform/Clock.h"
#include "platform/session/X11InputMonitor.h"
#include "support/ProcessRunner.h"
#include "support/TestDisplay.h"

#include <QTest>
#include <QWidget>

using namespace kavri;
using namespace std::chrono_literals;

namespace {

bool xdotool(const QStringList& arguments) {
    return test::runProcess("xdotool", arguments) == 0;
}

// Holds the button down until the monitor had time to see it, as a person's click does.
bool pressAt(const QPoint& point, const std::function<bool()>& seen) {
    const bool down =
        xdotool({"mousemove", QString::number(point.x()), QString::number(point.y()), "mousedown", "1"});
    (void)QTest::qWaitFor(seen, 1000);
    // The release comes before the check of `down`, so the button is let go even when the press
    // failed. A timed-out wait is no failure: presses meant to go unseen use the full second.
    return xdotool({"mouseup", "1"}) && down;
}

TEST(InputMonitorOnX11, PressesOutsideTheApplicationReachTheMonitorUntilItIsCancelled) {
    SKIP_WITHOUT_TEST_DISPLAY();
    X11InputMonitor monitor(std::make_shared<SystemClock>(), 10ms);
    ASSERT_TRUE(monitor.isAvailable());
    QWidget own;
    own.setGeometry(100, 100, 200, 200);
    own.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&own));

    int outside = 0;
    auto handle = monitor.addGlobalMonitor([&outside] { ++outside; });
    // The window spans 100 to 299 on both axes, so this point is inside it.
    ASSERT_TRUE(pressAt({200, 200}, [&] { return outside > 0; }));
    EXPECT_EQ(outside, 0) << "a press on our own window is ours";

    ASSERT_TRUE(pressAt({900, 600}, [&] { return outside > 0; }));
    EXPECT_EQ(outside, 1);

    own.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&own));
    ASSERT_TRUE(xdotool({"keydown", "x"}));
    (void)QTest::qWaitFor([&] { return outside > 1; }, 300);
    ASSERT_TRUE(xdotool({"keyup", "x"}));
    EXPECT_EQ(outside, 1) << "a key typed into our own window is ours";

    own.hide();
    // Lets the hiding take effect before the key goes down.
    QTest::qWait(50);
    ASSERT_TRUE(xdotool({"keydown", "x"}));
    (void)QTest::qWaitFor([&] { return outside > 1; }, 1000);
    ASSERT_TRUE(xdotool({"keyup", "x"}));
    EXPECT_EQ(outside, 2) << "a key pressed while none of our windows has the keyboard";

    handle.cancel();
    ASSERT_TRUE(pressAt({900, 600}, [&] { return outside > 2; }));
    EXPECT_EQ(outside, 2);
}

} // namespace
