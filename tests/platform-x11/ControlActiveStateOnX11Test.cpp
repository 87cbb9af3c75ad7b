/*
 * Moves the keyboard focus between two windows of the application and one of another X client, and
 * checks which callbacks the observer runs for a view in the first window. The foreign window has
 * its own connection, so the server treats it as a separate program. The focus goes from first to
 * second, to the foreign window and back to first.
 */
#include "design/controls/ControlActiveStateObserver.h"
#include "support/TestDisplay.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <xcb/xcb.h>

using namespace kavri;

namespace {

// A window of another client on the display, which takes the keyboard focus when asked.
class ForeignWindow {
public:
    ForeignWindow()
        : connection_(xcb_connect(nullptr, nullptr)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        window_ = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 600, 10, 100, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_map_window(connection_, window_);
        // Requests are only queued until the flush; without it the server might not see the window
        // at all.
        xcb_flush(connection_);
    }
    ~ForeignWindow() { xcb_disconnect(connection_); }

    void takeFocus() { focus(window_); }
    // Hands the focus to `window`, as a window manager would when the user clicks it.
    void focus(xcb_window_t window) {
        xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        xcb_flush(connection_);
    }

private:
    xcb_connection_t* connection_;
    xcb_window_t window_ = 0;
};

bool activate(QWidget& window) {
    window.show();
    // X refuses the focus to a window that is not viewable, so exposure is awaited before
    // activation is requested.
    if (!QTest::qWaitForWindowExposed(&window, 3000))
        return false;
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window, 3000);
}

TEST(ControlActiveStateOnX11, FollowsActivationOfRealWindows) {
    SKIP_WITHOUT_TEST_DISPLAY();
    QStringList ran;
    QWidget first;
    first.setGeometry(10, 10, 200, 150);
    QWidget second;
    second.setGeometry(300, 10, 200, 150);
    auto* view = new QWidget(&first);
    // Active before the observer exists, so its initial state is key without any callback having
    // run.
    ASSERT_TRUE(activate(first));
    auto* observer = new ControlActiveStateObserver(
        view, [&] { ran << QStringLiteral("key"); }, [&] { ran << QStringLiteral("inactive"); },
        [&] { ran << QStringLiteral("active"); });
    EXPECT_EQ(observer->controlActiveState(), ControlActiveState::key);

    // The application stays active while the view's own window is no longer the focused one, which
    // counts as active rather than inactive.
    ASSERT_TRUE(activate(second));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran.contains(QStringLiteral("active")); }, 3000));

    ForeignWindow other;
    other.takeFocus();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran.contains(QStringLiteral("inactive")); }, 3000));

    // Our own request would carry an older time than the other client's focus change.
    other.focus(static_cast<xcb_window_t>(first.winId()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran.endsWith(QStringLiteral("key")); }, 3000));
    // The exact list also rules out repeated callbacks and passing states in between.
    EXPECT_EQ(ran,
              (QStringList{QStringLiteral("active"), QStringLiteral("inactive"), QStringLiteral("key")}));
}

} // namespace
