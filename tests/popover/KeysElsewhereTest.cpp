// Under XWayland, GNOME Shell and KWin give X no keyboard while a native window has it. A field of
// the menu that takes the focus then cannot take what is typed: the menu says so beside it at
// once, whether a click gave the focus or the user's opening did ("Add goals", the entry of an
// empty goal list). The roads run on the test display with KWin announced and no X window
// active, as when a native terminal has the keyboard.

#include "PopoverWorld.h"

#include "design/controls/FieldNotice.h"
#include "focus/GoalSettingReminding.h"
#include "menu/goals/GoalListView.h"
#include "menu/goals/NewGoalView.h"
#include "notifications/GoalSettingReminderView.h"
#include "platform/popover/PopupKeyboard.h"
#include "platform/x11/X11Display.h"
#include "support/AnnouncedWindowManager.h"

#include <QSignalSpy>

#include <xcb/xcb.h>

#include <functional>

using namespace kavri;
using namespace kavri::test;
using namespace std::chrono_literals;

namespace {

// The root's active window, as the compositor announces it.
void announceActiveWindow(xcb_window_t window) {
    const auto x11 = x11Root();
    ASSERT_TRUE(x11);
    const xcb_atom_t atom = internAtom(x11->connection, "_NET_ACTIVE_WINDOW");
    xcb_change_property(x11->connection, XCB_PROP_MODE_REPLACE, x11->root, atom, XCB_ATOM_WINDOW, 32, 1,
                        &window);
    xcb_flush(x11->connection);
}

class KeysElsewhere : public PopoverWorld {
protected:
    void SetUp() override {
        if (!onTestDisplay() || windowManagerRuns())
            GTEST_SKIP() << "needs the test display without a window manager (KWin's announced)";
        PopoverWorld::SetUp();
    }
    void TearDown() override {
        PopoverWorld::TearDown();
        if (onTestDisplay() && !windowManagerRuns())
            announceActiveWindow(XCB_WINDOW_NONE);
    }
    // The menu was closed a while ago; a native window has the keyboard (heard of before the
    // opening: heard of after it, that closes the menu).
    void beforeOpening() {
        if (isOpen())
            close();
        clock->advance(MenuLife::clickEcho + 100ms);
        announceActiveWindow(XCB_WINDOW_NONE);
        waitUntil([] { return false; }, 200ms);
    }
    MenuWrapperView* shownMenu() {
        auto* root = qobject_cast<MenuWrapperView*>(statusBar->menuWrapperViewPopover()->content());
        EXPECT_TRUE(waitUntil([&] { return root && root->isVisible(); }));
        waitUntil([] { return false; }, 100ms);
        return root;
    }
    // The note beside the menu, when it shows.
    const FieldNotice* notice() const {
        auto* shown = menuWindow()->findChild<FieldNotice*>();
        return shown && shown->isVisible() ? shown : nullptr;
    }
};

} // namespace

// On Plasma, with the terminal in use: "Add goals" on a menu that opened by itself, or a click on
// the item with no goals yet, put a cursor in "Enter your goal of the day" and said nothing; the
// goal typed and its Return went to the terminal. The note shows as the field takes the focus.
// A menu that opened by itself says nothing (nobody is typing at it), nor does one that has the
// keyboard.
TEST_F(KeysElsewhere, AnOpeningThatFocusesAFieldSaysAtOnceThatTypingReachesNothing) {
    serve("popover-day.json");
    serveGoals(today(), {});
    signIn();
    letTheMenuPrepare();
    AnnouncedWindowManager kwin("KWin");
    PopoverWindow* popover = statusBar->menuWrapperViewPopover();
    popover->assumeXWayland();
    const auto goalReminder = container.resolve<GoalSettingReminding>();
    const auto controller = std::dynamic_pointer_cast<StatusBarController>(statusBar);
    QSignalSpy told(PopupKeyboard::instance(), &PopupKeyboard::fieldGetsNoKeys);
    const auto addGoals = [&] {
        goalReminder->remindIfNeeded();
        if (auto* toast = shownToast<GoalSettingReminderView>())
            toast->addGoalsButton()->click();
    };
    const auto clickOnItem = [&] {
        Q_EMIT controller->statusItem()->primaryActivated(QRect(1200, 0, 24, 24));
    };
    const struct {
        const char* road;
        bool selfOpenedFirst;
        std::function<void()> open;
        bool nativeHasKeyboard;
        bool noteShows;
    } roads[] = {
        {"Add goals on a menu that opened by itself", true, addGoals, true, true},
        {"a click on the item, no goals yet", false, clickOnItem, true, true},
        {"a menu that opened by itself", false, [&] { statusBar->showMenu(); }, true, false},
        {"a click on the item while the menu has the keyboard", false, clickOnItem, false, false},
    };
    for (const auto& r : roads) {
        SCOPED_TRACE(r.road);
        beforeOpening();
        told.clear();
        if (r.selfOpenedFirst) {
            statusBar->showMenu();
            shownMenu();
            ASSERT_TRUE(statusBar->isMenuOpenedByItself());
            // Open a while: its own opening has focused the entry, with nobody typing at it.
            clock->advance(NewGoalView::focusDelay);
            waitUntil([] { return false; }, 100ms);
            ASSERT_TRUE(told.isEmpty());
        }
        r.open();
        ASSERT_TRUE(waitUntil([&] { return isOpen(); }));
        MenuWrapperView* root = shownMenu();
        // The menu itself stands for an X window that has the keyboard.
        if (!r.nativeHasKeyboard)
            announceActiveWindow(xcb_window_t(menuWindow()->winId()));
        waitUntil([] { return false; }, 100ms);
        clock->advance(NewGoalView::focusDelay);
        NewGoalView* entry = root->findChild<GoalListView*>()->newGoalEntry();
        ASSERT_TRUE(entry);
        if (r.noteShows || !r.nativeHasKeyboard) {
            ASSERT_TRUE(waitUntil([&] { return entry->textField()->hasFocus(); }))
                << "the opening focused it";
        }
        if (r.noteShows) {
            ASSERT_TRUE(waitUntil([&] { return notice() != nullptr; }));
            EXPECT_EQ(told.size(), 1);
            EXPECT_FALSE(notice()->geometry().intersects(menuWindow()->frameGeometry())) << "beside the menu";
        } else {
            waitUntil([] { return false; }, 200ms);
            EXPECT_EQ(notice(), nullptr);
            EXPECT_TRUE(told.isEmpty());
        }
    }
}
