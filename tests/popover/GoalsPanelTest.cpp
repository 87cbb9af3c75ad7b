// The daily goals panel in the menu pop-up and the completed goals of the day list, against the
// local back-end's goals, with keys typed through the X server on the test display.

#include "PopoverWorld.h"

#include "design/buttons/StyledButton.h"
#include "design/drawing/DrawingBlocks.h"
#include "menu/day/list/CompletedGoalRow.h"
#include "menu/day/list/DayView.h"
#include "menu/focus/MenuFocusViewModel.h"
#include "menu/goals/GoalListView.h"
#include "menu/goals/GoalView.h"
#include "menu/goals/NewGoalView.h"

#include <QLineEdit>
#include <QTest>

using namespace kavri;
using namespace kavri::test;
using namespace std::chrono_literals;

namespace {

// The helpers read the panel as the user sees it (row texts, entry, button) and the back-end's log
// as it was sent. Time is the world's own clock, moved by hand, so delays are stepped over and not
// waited for. A test serves the day and its goals, signs in, opens the menu and takes the list
// from panel().
class GoalsPanel : public PopoverWorld {
protected:
    GoalListView* panel(MenuWrapperView* root) {
        auto* list = root->findChild<GoalListView*>();
        EXPECT_TRUE(list) << "the goals panel is in the menu";
        return list;
    }
    QStringList rowTexts(GoalListView* list) {
        QStringList texts;
        for (auto* row : list->rows())
            texts << row->goal();
        return texts;
    }

    // With real keys, Return goes through the X server to whichever window holds the keyboard,
    // followed by 100 ms for it to arrive. Otherwise it is handed to the focused widget, so the
    // callers have focusedEntry() put the focus in the field first.
    void pressReturn() {
        if (realKeys()) {
            QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
            waitUntil([] { return false; }, 100ms);
        } else {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
    }
    // The entry takes the keyboard 0.1 s after it shows.
    QLineEdit* focusedEntry(GoalListView* list) {
        clock->advance(100ms);
        EXPECT_TRUE(list->newGoalEntry());
        // The EXPECT above does not leave the function, so a missing entry has to be caught here
        // before it is used.
        if (!list->newGoalEntry())
            return nullptr;
        QLineEdit* field = list->newGoalEntry()->textField();
        EXPECT_TRUE(waitUntil([&] { return field->hasFocus(); }));
        return field;
    }
    // rfind with position 0 tests for a prefix: "/me/goals/" matches "/me/goals/goal-2" but not
    // "/me/goals" itself. The bodies keep the order of the request log, so front() is the
    // earliest.
    std::vector<std::string> bodies(const std::string& method, const std::string& path) {
        std::vector<std::string> result;
        for (const auto& r : backend.requests().all())
            if (r.method == method && r.path.rfind(path, 0) == 0)
                result.push_back(r.body);
        return result;
    }
    // The entry may be absent altogether or exist hidden; both count as not shown.
    static bool entryShown(GoalListView* list) {
        return list->newGoalEntry() && list->newGoalEntry()->isVisible();
    }
    static bool buttonShown(GoalListView* list) {
        return list->addNewGoalButton() && list->addNewGoalButton()->isVisible();
    }
};

} // namespace

TEST_F(GoalsPanel, TheEntryFollowsTheNumberOfGoals) {
    serve("popover-day.json");
    serveGoals(today(), {});
    signIn();
    MenuWrapperView* root = open();
    GoalListView* list = panel(root);
    ASSERT_TRUE(list);
    // An empty list looks the same before and after loading, so the request is what tells that the
    // panel has asked for its goals.
    ASSERT_TRUE(waitUntil([&] { return !backend.requests().forPath("/me/goals").empty(); }));

    // No goal: the title alone, and the entry open at once without a button.
    EXPECT_FALSE(list->count()->isVisible());
    EXPECT_TRUE(entryShown(list));
    EXPECT_FALSE(buttonShown(list));

    // "f", "s" and "t" are key buttons of the menu; in the field they stay text.
    ASSERT_TRUE(focusedEntry(list));
    type(QStringLiteral("Draft the first plan"));
    pressReturn();
    ASSERT_TRUE(waitUntil([&] { return list->rows().size() == 1; }));
    EXPECT_EQ(rowTexts(list), QStringList{"Draft the first plan"});
    // Compares the whole list of bodies, so a second save of the same goal would fail as well as a
    // wrong day or text.
    EXPECT_EQ(
        bodies("POST", "/me/goals"),
        std::vector<std::string>{
            QStringLiteral(R"({"day":"%1","goal":"Draft the first plan"})").arg(today()).toStdString()});
    EXPECT_TRUE(isOpen()) << "no key of the menu acted";
    EXPECT_EQ(list->count()->text(), "1");
    EXPECT_FALSE(entryShown(list)) << "a saved entry closes";
    ASSERT_TRUE(buttonShown(list));

    // One or two goals: the button opens the entry.
    for (const QString& text : {QStringLiteral("Call Bo"), QStringLiteral("Ship it")}) {
        // Taken before the click: with one row the first pass waits for 2, the next for 3.
        const auto n = list->rows().size() + 1;
        QTest::mouseClick(list->addNewGoalButton(), Qt::LeftButton);
        EXPECT_TRUE(entryShown(list));
        EXPECT_FALSE(buttonShown(list));
        ASSERT_TRUE(focusedEntry(list));
        type(text);
        pressReturn();
        ASSERT_TRUE(waitUntil([&] { return list->rows().size() == n; }));
    }

    // Three goals: neither the button nor the entry.
    QApplication::processEvents();
    EXPECT_EQ(rowTexts(list), (QStringList{"Draft the first plan", "Call Bo", "Ship it"}));
    EXPECT_EQ(list->count()->text(), "3");
    EXPECT_FALSE(entryShown(list));
    EXPECT_FALSE(buttonShown(list));
}

TEST_F(GoalsPanel, ACheckedGoalLingersThenJoinsTheDayAndItsCheckBoxReopensItOncePerPress) {
    serve("popover-day.json");
    // The number is how many minutes ago a goal was done, and empty braces leave it open. Ids
    // follow the order given, so "Call Bo" is goal-2 and "Answer mail" goal-4 in the requests
    // below.
    serveGoals(today(), {{"Draft the plan", {}}, {"Call Bo", {}}, {"Ship it", {}}, {"Answer mail", 90}});
    signIn();
    MenuWrapperView* root = open();
    GoalListView* list = panel(root);
    ASSERT_TRUE(waitUntil([&] { return list->rows().size() == 3; }))
        << "the goal done an hour and a half ago is not listed";
    EXPECT_FALSE(buttonShown(list));

    // The back-end stamps the completion with the test's clock, so the time a checked goal lingers
    // is measured on the same clock that is advanced below.
    backend.goals().setCompletionTime(clock->now());
    QTest::mouseClick(list->rows().at(1)->checkBox(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !bodies("PUT", "/me/goals/").empty(); }));
    EXPECT_EQ(bodies("PUT", "/me/goals/").front(), R"({"goalId":"goal-2","isCompleted":true})");
    ASSERT_TRUE(waitUntil([&] {
        return list->rows().size() == 3 && list->rows().at(1)->viewModel().goalData().isCompleted == true;
    }));
    // Still listed and counted, checked, for about four seconds.
    EXPECT_EQ(list->count()->text(), "3");
    // The two advances straddle the limit: at 3.9 s the checked goal is still listed, at 4.1 s it
    // has gone.
    clock->advance(3900ms);
    EXPECT_EQ(list->rows().size(), 3);
    EXPECT_FALSE(buttonShown(list));
    clock->advance(200ms);
    QApplication::processEvents();
    EXPECT_EQ(rowTexts(list), (QStringList{"Draft the plan", "Ship it"}));
    EXPECT_EQ(list->count()->text(), "2");
    EXPECT_TRUE(buttonShown(list)) << "the entry comes back below three";

    // In the day list as completed goals, faded, with their done time.
    clock->advance(5s);
    DayView* day = root->dayView();
    ASSERT_TRUE(day);
    // A QPointer because the day view deletes and rebuilds its rows; it turns null with its row
    // where a plain pointer would dangle.
    QPointer<CompletedGoalRow> done;
    ASSERT_TRUE(waitUntil([&] {
        done = day->findChild<CompletedGoalRow*>(QStringLiteral("completedGoal-goal-4"));
        return done && day->findChild<CompletedGoalRow*>(QStringLiteral("completedGoal-goal-2"));
    }));
    // Ninety minutes back from the clock: at 12:00 the row reads "Done at 10:30".
    EXPECT_EQ(done->doneText(), "Done at " + clock->now().addSecs(-90 * 60).toString("HH:mm"));
    // The day view builds its rows again in a new time format.
    Preferences::set(PreferenceKeys::timeFormat, TimeFormat::am_pm);
    // The format change replaced the rows, so the new one has to be looked up again by its name.
    done = day->findChild<CompletedGoalRow*>(QStringLiteral("completedGoal-goal-4"));
    ASSERT_TRUE(done);
    EXPECT_EQ(done->timeFormat(), TimeFormat::am_pm);
    EXPECT_FALSE(done->doneText().startsWith("Done at")) << done->doneText().toStdString();

    // Two presses before the answer: one request, sending the goal back as open.
    QTest::mouseClick(done->checkBox(), Qt::LeftButton);
    // The first press may already have removed the row; the pointer is then null and there is
    // nothing left to press.
    if (done)
        QTest::mouseClick(done->checkBox(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return list->rows().size() == 3; }));
    const auto puts = bodies("PUT", "/me/goals/");
    // One request checked goal-2 off and one reopened goal-4; a third would mean that the second
    // press was sent too.
    ASSERT_EQ(puts.size(), 2u);
    EXPECT_EQ(puts.back(), R"({"goalId":"goal-4","isCompleted":false})");
    EXPECT_EQ(rowTexts(list), (QStringList{"Draft the plan", "Ship it", "Answer mail"}));
    EXPECT_TRUE(logged("dailyGoalCheckedOff"));
}

TEST_F(GoalsPanel, YesterdaysGoalsAreGoneBeforeThePanelShows) {
    // Moved before the goals are served, so they belong to the day that is about to end: 23:50
    // plus the 15 minutes below is 00:05 on the next.
    clock->advanceTo(QDateTime(clock->now().date(), QTime(23, 50), QTimeZone::utc()));
    serve("popover-day.json");
    serveGoals(today(), {{"Draft the plan", {}}, {"Call Bo", {}}});
    signIn();
    MenuWrapperView* root = open();
    GoalListView* list = panel(root);
    ASSERT_TRUE(waitUntil([&] { return list->rows().size() == 2; }));
    close();

    clock->advance(15min); // past midnight
    // The checks follow with no wait, so they see the panel as it is when showMenu() returns; a
    // clean-up left to a later event would fail here.
    statusBar->showMenu();
    EXPECT_TRUE(list->isVisible());
    EXPECT_TRUE(list->rows().isEmpty()) << "dropped as the panel appears, before it draws";
    EXPECT_FALSE(list->count()->isVisible());
    EXPECT_TRUE(list->newGoalEntry());
    // The stored value must be gone altogether, not kept as an empty list.
    EXPECT_FALSE(Preferences::get(PreferenceKeys::goalsOfTheDay).has_value());
}

TEST_F(GoalsPanel, StartFocusOnARowOpensTheFocusPanelWithTheGoal) {
    serve("popover-day.json");
    serveGoals(today(), {{"Draft the plan", {}}});
    signIn();
    MenuWrapperView* root = open();
    GoalListView* list = panel(root);
    ASSERT_TRUE(waitUntil([&] { return list->rows().size() == 1; }));
    QTest::mouseClick(list->addNewGoalButton(), Qt::LeftButton);
    // The entry is opened here so that finding it closed after the focus panel has gone proves
    // that it was reset.
    ASSERT_TRUE(list->showNewGoalField());
    GoalView* row = list->rows().front();
    // The pointer does not really move, so the hover that reveals the row's focus button is sent
    // by hand, with the same point in the row's, the window's and the screen's coordinates.
    QEnterEvent enter(QPointF(5, 5), row->mapTo(row->window(), QPointF(5, 5)),
                      row->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(row, &enter);
    ASSERT_TRUE(row->focusButton()->isVisible());
    QTest::mouseClick(row->focusButton(), Qt::LeftButton);

    const auto focus = container.resolve<MenuFocusViewModel>();
    EXPECT_EQ(focus->focusViewState(), FocusMenuViewState::show(QStringLiteral("Draft the plan")));
    EXPECT_EQ(focus->currentGoal, "Draft the plan");
    EXPECT_FALSE(list->isVisible()) << "the focus panel takes the goals panel's place";
    EXPECT_TRUE(logged("focusForGoalClicked"));

    // A goal added meanwhile shows with the panel; the entry starts closed, as in a new panel.
    auto stored = *Preferences::get(PreferenceKeys::goalsOfTheDay);
    // Written straight to the preference while the goals panel is hidden, without the back-end, so
    // the panel has to pick it up from the stored goals.
    stored.push_back({"goal-9", today(), "Call Bo", false, std::nullopt});
    Preferences::set(PreferenceKeys::goalsOfTheDay, std::optional(stored));
    // Hiding the focus panel brings the goals back within this call: the checks below run without
    // a wait, and with two goals the button is shown again.
    focus->setFocusViewState(FocusMenuViewState::hidden());
    ASSERT_EQ(list->rows().size(), 2);
    EXPECT_TRUE(list->rows().back()->isVisible());
    EXPECT_TRUE(list->isVisible());
    EXPECT_FALSE(list->showNewGoalField());
    EXPECT_TRUE(buttonShown(list));
    EXPECT_FALSE(list->newGoalEntry());
}
