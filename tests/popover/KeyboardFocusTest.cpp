// Where the keys typed at the menu land. The menu takes the keyboard with a grab whatever window
// the desktop shows as focused: Return and Space must change nothing through a control that shows
// no keyboard focus, and an opening the user asked for elsewhere (a toast's button, a second start)
// takes the keys typed next. Keys go through the X server of the test display; the cases where
// another application's window holds the focus run again under openbox, with GNOME's theme, under
// which Return presses a focused button as Space does.

#include "PopoverWorld.h"

#include "app/AppDelegate.h"
#include "design/buttons/StyledButton.h"
#include "design/controls/FocusRing.h"
#include "design/controls/MultilineTextView.h"
#include "focus/GoalSettingReminding.h"
#include "menu/goals/GoalListView.h"
#include "menu/goals/GoalView.h"
#include "menu/goals/NewGoalView.h"
#include "menu/goals/NewGoalViewModel.h"
#include "notifications/GoalSettingReminderView.h"
#include "review/ReflectionReminder.h"
#include "review/ReflectionReminderView.h"
#include "review/ReflectionSection.h"
#include "review/SummaryView.h"
#include "support/AnnouncedWindowManager.h"
#include "support/OpenboxRun.h"

#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <functional>
#include <optional>

using namespace kavri;
using namespace kavri::test;
using namespace std::chrono_literals;

namespace {

class KeyboardFocus : public PopoverWorld {
protected:
    // The pointer rests far from the menu (on a bottom panel, on a terminal).
    static void parkPointer() { QProcess::execute(QStringLiteral("xdotool"), {"mousemove", "100", "700"}); }
    // The menu closed a while ago (past the time in which a click counts as the one that closed
    // it), the pointer away from where it opens.
    void beforeOpening() {
        if (isOpen())
            close();
        clock->advance(MenuLife::clickEcho + 100ms);
        parkPointer();
    }
    MenuWrapperView* openByClick() {
        beforeOpening();
        const auto controller = std::dynamic_pointer_cast<StatusBarController>(statusBar);
        Q_EMIT controller->statusItem()->primaryActivated(QRect(1200, 0, 24, 24));
        return shownMenu();
    }
    MenuWrapperView* shownMenu() {
        auto* root = qobject_cast<MenuWrapperView*>(statusBar->menuWrapperViewPopover()->content());
        EXPECT_TRUE(waitUntil([&] { return root && root->isVisible(); }));
        waitUntil([] { return false; }, 100ms);
        return root;
    }
    GoalListView* goals(MenuWrapperView* root) { return root->findChild<GoalListView*>(); }
    // What reached the back-end that changes something: goals, sessions, replies.
    std::vector<std::string> writes() {
        std::vector<std::string> sent;
        for (const auto& r : backend.requests().all())
            if (r.method != "GET")
                sent.push_back(r.method + " " + r.path + " " + r.body);
        return sent;
    }
    void settle() {
        clock->advance(300ms);
        waitUntil([] { return false; }, 300ms);
    }
};

// Runs under a window manager (see the test after the last of them).
class ManagedKeyboardFocus : public KeyboardFocus {
protected:
    void SetUp() override {
        if (!onTestDisplay() || !windowManagerRuns())
            GTEST_SKIP() << "needs a window manager on the test display";
        KeyboardFocus::SetUp();
        // Another application's window has the keyboard, as the terminal had.
        terminal.setWindowTitle(QStringLiteral("terminal"));
        auto* layout = new QVBoxLayout(&terminal);
        layout->addWidget(terminalField);
        terminal.setGeometry(40, 600, 300, 120);
        terminal.show();
        terminal.activateWindow();
        ASSERT_TRUE(waitUntil([&] { return terminalField->hasFocus(); }));
    }

    QWidget terminal;
    QLineEdit* terminalField = new QLineEdit;
};

} // namespace

// Saving a new goal disables its field and then hides the entry: Qt passed the focus on to the
// next control, the action card's Join button, which showed nothing; the next opening's Return
// joined the meeting.
TEST_F(ManagedKeyboardFocus, AControlTheFocusFellOnToTakesNoReturnOrSpace) {
    serve("popover-day.json");
    serveGoals(today(), {{"Draft the plan", {}}, {"Call Bo", {}}});
    signIn();
    MenuWrapperView* root = openByClick();
    ASSERT_TRUE(waitUntil([&] { return goals(root)->rows().size() == 2; }));
    QTest::mouseClick(goals(root)->addNewGoalButton(), Qt::LeftButton);
    clock->advance(NewGoalView::focusDelay);
    ASSERT_TRUE(waitUntil([&] { return goals(root)->newGoalEntry()->textField()->hasFocus(); }));
    type(QStringLiteral("Plan"));
    pressKey("Return");
    ASSERT_TRUE(waitUntil([&] { return goals(root)->rows().size() == 3; }));
    const auto saved = writes();
    ASSERT_EQ(saved.size(), 1u);
    settle();

    root = openByClick();
    for (const char* key : {"Return", "space", "Return"}) {
        pressKey(key);
        settle();
    }
    EXPECT_EQ(writes(), saved);
    EXPECT_TRUE(opener->opened.empty()) << "no meeting joined";
    EXPECT_TRUE(isOpen());
    EXPECT_TRUE(terminalField->text().isEmpty());
}

// The day's summary lies over the goal list; the new-goal entry beneath it took the keyboard, and
// text typed into it was saved as a goal by Return or three seconds later.
TEST_F(ManagedKeyboardFocus, AFieldUnderTheSummaryTakesNoText) {
    serve("popover-day.json");
    serveGoals(today(), {});
    signIn();
    container.resolve<ReflectionReminding>()->setReflecting(true);
    MenuWrapperView* root = openByClick();
    ASSERT_TRUE(root->summaryView() && root->summaryView()->isVisible());
    clock->advance(NewGoalView::focusDelay);
    QPointer<NewGoalView> entry = goals(root)->newGoalEntry();
    ASSERT_TRUE(entry);
    type(QStringLiteral("Plan"));
    pressKey("Return");
    clock->advance(4s);
    settle();
    EXPECT_TRUE(writes().empty());
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->textField()->text().isEmpty());
    EXPECT_TRUE(isOpen());
}

// The user goes to a control with Tab: a ring shows it, and Return and Space press it.
TEST_F(ManagedKeyboardFocus, AControlTheUserTabbedToShowsItAndTakesReturn) {
    serve("popover-day.json");
    serveGoals(today(), {{"Draft the plan", {}}, {"Call Bo", {}}});
    signIn();
    MenuWrapperView* root = openByClick();
    ASSERT_TRUE(waitUntil([&] { return goals(root)->rows().size() == 2; }));
    StyledButton* checkBox = goals(root)->rows().front()->checkBox();
    for (int tabs = 0; tabs < 40 && !checkBox->hasFocus(); ++tabs)
        pressKey("Tab");
    ASSERT_TRUE(checkBox->hasFocus());
    EXPECT_TRUE(FocusRing::isShownAround(checkBox));
    if (const QString directory = qEnvironmentVariable("KAVRI_SCREENSHOT_DIR"); !directory.isEmpty()) {
        waitUntil([] { return false; }, 300ms);
        EXPECT_TRUE(menuWindow()->grab().save(directory + "/menu-keyboard-focus.png"));
    }
    pressKey("Return");
    ASSERT_TRUE(waitUntil([&] { return !writes().empty(); }));
    EXPECT_EQ(writes().front(), R"(PUT /me/goals/goal-1 {"goalId":"goal-1","isCompleted":true})");
}

// A menu that opened by itself (a break, a sign-in) while the user works in another window: their
// opening — a click on the item, the hot key, "Add goals" on the goal reminder — makes it theirs,
// the keys typed next its own, under KWin too (where the self-opened menu was an ordinary window
// that refused the keyboard). Keys the user typed at the other window before closed it or went
// there; now they stay in the menu.
TEST_F(ManagedKeyboardFocus, TheUsersOpeningOfAMenuThatOpenedByItselfTakesTheKeysTypedNext) {
    serve("popover-day.json");
    serveGoals(today(), {});
    signIn();
    letTheMenuPrepare();
    const auto goalReminder = container.resolve<GoalSettingReminding>();
    const auto controller = std::dynamic_pointer_cast<StatusBarController>(statusBar);
    const struct {
        const char* opening;
        std::function<void()> open;
        // Whether the opening focuses the new-goal entry, which then takes the text typed.
        bool focusesEntry;
    } openings[] = {
        {"a click on the item",
         [&] { Q_EMIT controller->statusItem()->primaryActivated(QRect(1200, 0, 24, 24)); }, false},
        {"the hot key", [&] { statusBar->toggleMenu(); }, false},
        {"Add goals on the goal reminder",
         [&] {
             goalReminder->remindIfNeeded();
             if (auto* toast = shownToast<GoalSettingReminderView>())
                 toast->addGoalsButton()->click();
         },
         true},
    };
    const auto newGoal = container.resolve<NewGoalViewModel>();
    for (const char* desktop : {"", "KWin"}) {
        std::optional<AnnouncedWindowManager> announced;
        if (*desktop)
            announced.emplace(desktop);
        for (const auto& o : openings) {
            SCOPED_TRACE(std::string(*desktop ? desktop : "openbox") + ", " + o.opening);
            beforeOpening();
            terminal.activateWindow();
            ASSERT_TRUE(waitUntil([&] { return terminalField->hasFocus(); }));
            statusBar->showMenu();
            MenuWrapperView* root = shownMenu();
            ASSERT_TRUE(statusBar->isMenuOpenedByItself());
            o.open();
            ASSERT_TRUE(waitUntil([&] { return isOpen() && !statusBar->isMenuOpenedByItself(); }));
            root = shownMenu();
            clock->advance(NewGoalView::focusDelay);
            waitUntil([] { return false; }, 100ms);
            if (o.focusesEntry) {
                type(QStringLiteral("Plan"));
                ASSERT_TRUE(goals(root)->newGoalEntry());
                EXPECT_EQ(goals(root)->newGoalEntry()->textField()->text(), "Plan");
                newGoal->setGoal({});
            } else {
                pressKey("Tab");
                EXPECT_EQ(QApplication::focusWidget() ? QApplication::focusWidget()->window() : nullptr,
                          menuWindow())
                    << "Tab moved about the menu";
            }
            EXPECT_TRUE(isOpen()) << "the first key closed the menu";
            EXPECT_TRUE(terminalField->text().isEmpty());
        }
    }
    EXPECT_TRUE(writes().empty());
}

TEST_F(KeyboardFocus, ReturnAndSpaceUnderAWindowManagerWithGnomesTheme) {
    SKIP_WITHOUT_TEST_DISPLAY();
    if (!openboxInstalled())
        GTEST_SKIP() << "openbox is not installed";
    const auto run = runUnderOpenbox("ManagedKeyboardFocus.*", {"QT_QPA_PLATFORMTHEME=gnome"});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 4 tests"), std::string::npos) << run.output;
}

// With a bottom panel the menu opens away from the pointer: the keys typed next must still be
// the menu's, not close it.
TEST_F(KeyboardFocus, OpeningsTheUserAskedForTakeTheKeysTypedNext) {
    SKIP_WITHOUT_TEST_DISPLAY();
    serve("popover-day.json");
    serveGoals(today(), {});
    signIn();
    letTheMenuPrepare();
    AppDelegate delegate(container);
    // Held as the application's delegate holds it.
    const auto goalReminder = container.resolve<GoalSettingReminding>();
    const auto reflection =
        std::dynamic_pointer_cast<ReflectionReminder>(container.resolve<ReflectionReminding>());
    ASSERT_TRUE(reflection);
    const struct {
        const char* opening;
        std::function<void()> open;
        // What the new-goal entry holds afterwards: the summary covers it after Reflect, whose
        // reflection box takes the text instead.
        QString entry;
        QString reflection;
    } cases[] = {
        {"Add goals on the goal reminder",
         [&] {
             goalReminder->remindIfNeeded();
             if (auto* toast = shownToast<GoalSettingReminderView>())
                 toast->addGoalsButton()->click();
         },
         "Plan", ""},
        {"a second start (a click on a desktop notification starts Kavri again)",
         [&] { delegate.applicationDidBecomeActive(); }, "Plan", ""},
        {"Reflect on the reflection reminder",
         [&] {
             reflection->showReminderToast();
             if (auto* toast = shownToast<ReflectionReminderView>())
                 toast->reflectButton()->click();
         },
         "", "Plan"},
    };
    const auto newGoal = container.resolve<NewGoalViewModel>();
    for (const auto& c : cases) {
        beforeOpening();
        c.open();
        ASSERT_TRUE(waitUntil([&] { return isOpen(); })) << c.opening;
        MenuWrapperView* root = shownMenu();
        clock->advance(NewGoalView::focusDelay);
        waitUntil([] { return false; }, 100ms);
        type(QStringLiteral("Plan"));
        EXPECT_TRUE(isOpen()) << c.opening << ": the first key closed the menu";
        ASSERT_TRUE(goals(root)->newGoalEntry()) << c.opening;
        EXPECT_EQ(goals(root)->newGoalEntry()->textField()->text(), c.entry) << c.opening;
        const auto* summary = qobject_cast<SummaryView*>(root->summaryView());
        const auto* box = summary ? summary->reflectionSection()->textField() : nullptr;
        EXPECT_EQ(box ? box->toPlainText() : QString(), c.reflection) << c.opening;
        newGoal->setGoal({});
    }
    EXPECT_TRUE(writes().empty());
    reflection->setReflecting(false);
}

// Qt's own pop-ups keep Qt's keys while the menu's rules are in force: a highlighted entry of a
// field's context menu (in the settings or sign-in window) takes Return.
TEST_F(KeyboardFocus, AQtMenuEntryTakesReturn) {
    serve("popover-day.json");
    serveGoals(today(), {});
    signIn();
    QMenu menu;
    QAction* selectAll = menu.addAction(QStringLiteral("Select All"));
    QSignalSpy chosen(selectAll, &QAction::triggered);
    menu.popup(QPoint(100, 100));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    menu.setActiveAction(selectAll);
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Return);
    EXPECT_EQ(chosen.count(), 1);
}
