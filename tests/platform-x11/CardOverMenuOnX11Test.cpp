#include "platform/popover/ArrowPopup.h"
#include "platform/popover/PopoverWindow.h"
#include "platform/x11/X11Display.h"
#include "support/AnnouncedWindowManager.h"
#include "support/TestDisplay.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <utility>

#include <gtest/gtest.h>

using namespace kavri;
using kavri::test::AnnouncedWindowManager;

namespace {

// Whether a client of its own could take the keyboard: none while a pop-up of ours holds it.
bool keyboardFree() {
    xcb_connection_t* other = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(other)) {
        xcb_disconnect(other);
        return false;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
    xcb_grab_keyboard_reply_t* reply = xcb_grab_keyboard_reply(
        other, xcb_grab_keyboard(other, 0, root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
        nullptr);
    const bool free = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(reply);
    xcb_disconnect(other);
    return free;
}

bool parentIsRoot(WId window) {
    const auto x11 = x11Root();
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(
        x11->connection, xcb_query_tree(x11->connection, static_cast<xcb_window_t>(window)), nullptr);
    const bool onRoot = tree && tree->parent == tree->root;
    std::free(tree);
    return onRoot;
}

class ShowWatch final : public QObject {
public:
    ShowWatch(QWidget* window, std::function<void()> shown)
        : window_(window)
        , shown_(std::move(shown)) {
        window_->installEventFilter(this);
    }
    ~ShowWatch() override { window_->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show)
            shown_();
        return false;
    }

private:
    QWidget* window_;
    std::function<void()> shown_;
};

// Runs under a window manager only (PopoverOnX11.ToastsAndTheMenuUnderAWindowManager runs it under
// openbox). Under KWin an event card open over a menu that opened by itself stays as the user makes
// the menu theirs. The window manager lets the hidden window go a moment after the hiding,
// unmapping and mapping it again: a pop-up shown before that loses its keyboard grab, and Qt then
// declares the application inactive and closes the card and the menu.
TEST(ManagedPopoverOnX11, UnderKWinACardOverTheMenuStaysAsTheUserMakesItTheirs) {
    if (!test::onTestDisplay() || !test::windowManagerRuns())
        GTEST_SKIP() << "needs a window manager on the test display";
    const QScreen* screen = QGuiApplication::primaryScreen();
    PopoverWindow popover;
    popover.setContent(new QPushButton("Join"));
    QSignalSpy closed(&popover, &PopoverWindow::closed);
    const AnnouncedWindowManager kwin("KWin");
    popover.show(QRect(screen->geometry().right() - 80, screen->geometry().top() + 5, 1, 1),
                 PopoverOpening::byItself);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popover.window()));
    auto* cardContent = new QLabel("Design review");
    cardContent->setFixedSize(200, 120);
    QPointer<ArrowPopup> card = new ArrowPopup(cardContent, Qt::LeftEdge, Qt::white, popover.window());
    card->showAt(QRect(popover.window()->geometry().topLeft() + QPoint(20, 200), QSize(40, 40)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(card));

    // Where the window is as it is shown again: framed still, the window manager unmaps and maps
    // it again later.
    std::optional<bool> shownOnRoot;
    ShowWatch watch(popover.window(), [&] { shownOnRoot = parentIsRoot(popover.window()->winId()); });
    popover.claim();
    ASSERT_TRUE(QTest::qWaitFor([&] { return popover.phase() == MenuPhase::users; }, 5000));
    // The window manager's release, and Qt's deactivation after a lost grab, come within this.
    QTest::qWait(500);
    EXPECT_EQ(shownOnRoot, true) << "shown once the window manager let it go";
    EXPECT_TRUE(popover.isShown());
    EXPECT_EQ(closed.size(), 0);
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->isVisible());
    EXPECT_FALSE(keyboardFree()) << "the pop-ups kept the keyboard";
    card->closeQuietly();
    popover.close();
}

} // namespace
