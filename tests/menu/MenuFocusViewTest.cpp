// The focus set-up panel over the real set-up model, a fed events list and a session owner
// whose start requests the test answers: the rows, the pop-ups, closing and starting.

#include "menu/focus/MenuFocusView.h"
#include "../calendar/fakes/EventTestKit.h"
#include "FocusPanelDoubles.h"
#include "GoalDoubles.h"
#include "core/Localization.h"
#include "core/PreferenceKeys.h"
#include "design/buttons/StyledButton.h"
#include "design/controls/NumericTextField.h"
#include "design/drawing/DrawingBlocks.h"
#include "design/tokens/Typography.h"
#include "menu/focus/FocusPanelMotion.h"
#include "menu/focus/FocusToolTips.h"
#include "menu/goals/GoalView.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"
#include "support/CoreDoubles.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace kavri;
using namespace std::chrono_literals;

namespace {

// Builds the real model and view on fakes. The view's two outward calls, opening a settings page
// and reporting a start, are kept in pages and startedFromButton. The view is not shown here, so
// tests that need visibility or the keyboard call showActive first.
class MenuFocusViewTest : public ::testing::Test {
protected:
    MenuFocusViewTest() {
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        setAnalyticsClients({analytics, nullptr, nullptr, nullptr});
        model = std::make_shared<MenuFocusViewModel>(MenuFocusViewModel::Dependencies{
            std::make_shared<FocusDurationObserver>(), repository, events, world.utility, world.clock});
        // Puts the model on the stored plan before the view is built, so the panel opens on one
        // cycle of 30 minutes.
        model->resetPanel();
        view = std::make_unique<MenuFocusView>(MenuFocusView::Dependencies{
            model, [this](SettingsElement page) { pages.push_back(page); }, [this] { ++startedFromButton; }});
        view->resize(392, MenuFocusView::panelHeight);
    }
    ~MenuFocusViewTest() override {
        // Members are destroyed in reverse order, so pages would go before the view whose callback
        // writes to it. Releasing the view here prevents that, and the recorder is still in place
        // while it goes.
        view.reset();
        setAnalyticsClients({});
    }

    // Keyboard focus needs an active window, and isVisible needs a shown one. A failed ASSERT
    // leaves only this function, so after a timeout the calling test runs on.
    void showActive() {
        view->show();
        QApplication::setActiveWindow(view.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get(), 2000));
    }
    // Types into the length field as a user does, Return included when asked.
    void typeLength(const QString& text, bool pressReturn) {
        // The first key replaces the selected text, so the field ends up with the new digits
        // alone. Return is a separate step because typing changes the length, while Return also
        // settles which chip is chosen.
        view->lengthField()->selectAll();
        QTest::keyClicks(view->lengthField(), text);
        if (pressReturn)
            QTest::keyClick(view->lengthField(), Qt::Key_Return);
    }
    // Gives the index of the first chip marked as selected: 0 for one cycle, 1 for two, 2 for
    // until the next event, and -1 when no chip is chosen.
    int selectedChip() const {
        for (int i = 0; i < 3; ++i)
            if (view->chips()[i]->property("selected").toBool())
                return i;
        return -1;
    }
    // The id comes from the offset, so a start in 3000 seconds gives "e3000" and events with
    // different starts have different ids.
    AnyEventPtr eventIn(qint64 in, qint64 length = 3600) {
        return world.make(test::withTimes(test::eventRecord(QStringLiteral("e%1").arg(in)), world.at(in),
                                          world.at(in + length)));
    }
    // Counts from the start of the test, so a later check includes what earlier steps logged.
    int countOf(const QString& name) const {
        return int(std::count_if(analytics->events.begin(), analytics->events.end(),
                                 [&](const auto& e) { return e.name == name; }));
    }
    const test::RecordingAnalyticsDestination::Event& lastEvent() const { return analytics->events.back(); }

    test::EventWorld world;
    std::shared_ptr<test::ScriptedFocusRepository> repository =
        std::make_shared<test::ScriptedFocusRepository>();
    std::shared_ptr<test::FedEvents> events = std::make_shared<test::FedEvents>();
    std::shared_ptr<test::RecordingAnalyticsDestination> analytics =
        std::make_shared<test::RecordingAnalyticsDestination>();
    std::shared_ptr<MenuFocusViewModel> model;
    std::unique_ptr<MenuFocusView> view;
    std::vector<SettingsElement> pages;
    int startedFromButton = 0;
};

TEST_F(MenuFocusViewTest, AGoalRowsFocusButtonOpensThePanelWithItsGoal) {
    auto goals = std::make_shared<test::ScriptedGoals>();
    // Joins a goal row to the panel: the click hands the goal to the model, and the view picks it
    // up from there. Neither widget has to be on screen, since click() fires the button directly.
    auto goalModel = std::make_shared<GoalViewModel>(
        GoalViewModel::Dependencies{
            goals, world.clock,
            [this](const QString& goal) { model->setFocusViewState(FocusMenuViewState::show(goal)); }},
        GoalResponse{"g1", "2024-03-05", "Write the report", false, std::nullopt});
    GoalView row({goalModel, world.clock, nullptr}, true);
    row.focusButton()->click();
    EXPECT_TRUE(model->focusViewState().shown);
    EXPECT_EQ(view->goalField()->text(), "Write the report");
}

TEST_F(MenuFocusViewTest, ChipsFollowTheStoredPlanAndTypedLengths) {
    showActive();
    EXPECT_EQ(view->lengthField()->text(), "30");
    EXPECT_EQ(view->chips()[0]->text(), "30m");
    EXPECT_EQ(view->chips()[1]->text(), "60m");
    EXPECT_EQ(selectedChip(), 0);

    struct Case {
        const char* typed;
        bool pressReturn;
        const char* shown;
        int chip;
        const char* why;
    };
    // The rows run in order on one panel. The first needs chip 0 still chosen from the opening
    // state, and the second repeats 45 so that Return is the only difference. A cycle is 25 + 5
    // minutes, so 60 is two of them; 300 is cut to 240, which matches no chip.
    const Case cases[] = {
        {"45", false, "45", 0, "typing alone leaves the chosen chip"},
        {"45", true, "45", -1, "Return with a length of no cycle picks no chip"},
        {"60", true, "60", 1, "Return with two cycles' length picks the second chip"},
        {"30", true, "30", 0, "and one cycle's the first"},
        {"300", true, "240", -1, "the field holds at most 240"},
    };
    for (const Case& c : cases) {
        typeLength(QString::fromLatin1(c.typed), c.pressReturn);
        EXPECT_EQ(view->lengthField()->text(), c.shown) << c.why;
        EXPECT_EQ(selectedChip(), c.chip) << c.why;
    }
    // The limit holds in the model too, not just in the text shown.
    EXPECT_EQ(model->focusDurationInMin(), 240);

    // The length is still 240 from the last row, so a click on the chip is what brings it to one
    // cycle, now 25 minutes without its break.
    QTest::mouseClick(view->removeBreaksButton(), Qt::LeftButton);
    QTest::mouseClick(view->chips()[0], Qt::LeftButton);
    EXPECT_EQ(view->chips()[0]->text(), "25m");
    EXPECT_EQ(view->chips()[1]->text(), "50m");
    EXPECT_EQ(view->lengthField()->text(), "25");
    EXPECT_EQ(lastEvent().name, "FocusMenuCycleSelected");
}

TEST_F(MenuFocusViewTest, UntilTheNextEventLocksTheBreaksAndTheWarningFollowsTheConflict) {
    showActive();
    EXPECT_TRUE(view->warningButton()->isHidden()) << "no next event, no ongoing event: no warning";
    // The event starts in 50 minutes. One cycle of 30 ends 20 minutes before it; two cycles of 60
    // run 10 minutes into it.
    events->list.send({eventIn(50 * 60)});
    EXPECT_TRUE(view->warningButton()->isHidden()) << "30 minutes end before the event";
    // Taken while the warning is hidden and compared once it shows. If the hidden button gave up
    // its room in the layout, the chips would move.
    const QPoint chipsAt = view->chips()[0]->pos();

    QTest::mouseClick(view->chips()[1], Qt::LeftButton);
    EXPECT_FALSE(view->warningButton()->isHidden()) << "60 minutes run into it";
    EXPECT_EQ(view->chips()[0]->pos(), chipsAt) << "the warning keeps its place when hidden";

    QTest::mouseClick(view->warningButton(), Qt::LeftButton);
    ASSERT_TRUE(view->warningPopover());
    EXPECT_TRUE(view->warningPopover()->isVisible());
    EXPECT_TRUE(view->warningPopover()->findChild<FocusWarning*>());
    EXPECT_EQ(lastEvent().name, "FocusWarningButtonClicked");
    EXPECT_EQ(lastEvent().properties.value("newValue"), "true");
    // Closing the pop-up directly goes past the model, so the view has to report it back;
    // otherwise the flag would still say the warning is open.
    view->warningPopover()->close(); // a click elsewhere
    EXPECT_FALSE(model->isFocusWarningShown());

    // The 50 minutes end exactly when the event starts, and touching the start is no conflict.
    // Both break buttons are locked while this chip is chosen.
    QTest::mouseClick(view->chips()[2], Qt::LeftButton);
    EXPECT_EQ(view->lengthField()->text(), "50");
    EXPECT_EQ(selectedChip(), 2);
    EXPECT_TRUE(view->warningButton()->isHidden());
    EXPECT_FALSE(view->removeBreaksButton()->isEnabled());
    EXPECT_FALSE(view->addBreaksButton()->isEnabled());

    // This event began ten minutes ago and lasts an hour, so it is under way and no length can
    // avoid it.
    events->list.send({eventIn(-600)});
    EXPECT_FALSE(view->warningButton()->isHidden()) << "an event under way";
}

TEST_F(MenuFocusViewTest, BreaksSwitchOnceAndTheHelpOpensItsToolTip) {
    showActive();
    EXPECT_TRUE(view->withBreaksRow()->isVisible());
    EXPECT_TRUE(view->breakText()->text().contains("5"));
    // Each button swaps its row for the other one and changes the stored preference, which logs
    // one event.
    QTest::mouseClick(view->removeBreaksButton(), Qt::LeftButton);
    EXPECT_TRUE(view->withoutBreaksRow()->isVisible());
    EXPECT_FALSE(Preferences::get(PreferenceKeys::focusWithBreaks));
    QTest::mouseClick(view->addBreaksButton(), Qt::LeftButton);
    EXPECT_TRUE(view->withBreaksRow()->isVisible());
    EXPECT_EQ(countOf("setFocusWithBreak"), 2) << "one per change";
    model->setFocusWithBreaks(true);
    EXPECT_EQ(countOf("setFocusWithBreak"), 2) << "the stored value already";

    QTest::mouseClick(view->breaksHelpButton(), Qt::LeftButton);
    ASSERT_TRUE(view->breakToolTipPopover());
    // Looked up by type inside the pop-up, which shows that the pop-up really holds the break tool
    // tip.
    auto* tip = view->breakToolTipPopover()->findChild<FocusBreakToolTip*>();
    ASSERT_TRUE(tip);
    EXPECT_EQ(lastEvent().name, "FocusMenuBreakTooltipClicked");
    // The pop-up may be gone or just hidden; either will do. The model's flag has to be cleared as
    // well, or it would outlast the panel.
    view->hide();
    EXPECT_TRUE(!view->breakToolTipPopover() || !view->breakToolTipPopover()->isVisible())
        << "the pop-up goes with the panel";
    EXPECT_FALSE(model->isBreakToolTipShown());
}

TEST_F(MenuFocusViewTest, SettingsOpensTheFocusPageAndLeavesThePanelOpen) {
    model->setFocusViewState(FocusMenuViewState::show(QStringLiteral("Draft")));
    QTest::mouseClick(view->settingsButton(), Qt::LeftButton);
    // The whole list is compared, so a second call for the same page would fail here too.
    EXPECT_EQ(pages, std::vector<SettingsElement>{SettingsElement::focus});
    EXPECT_EQ(lastEvent().name, "FocusMenuSettingsClicked");
    EXPECT_TRUE(model->focusViewState().shown);
    EXPECT_EQ(view->goalField()->text(), "Draft");
}

TEST_F(MenuFocusViewTest, EscapeAndCloseEachLogTheirActionAndSwallowTheNextStart) {
    showActive();
    // The strings are the userAction values expected in the log: "click" goes through the button,
    // the other through Escape. Each round sets a goal and a typed 45 first, so that clearing both
    // can be seen.
    for (const char* action : {"keyPressed", "click"}) {
        model->setFocusViewState(FocusMenuViewState::show(QStringLiteral("Draft")));
        typeLength("45", false);
        if (QString::fromLatin1(action) == "click")
            QTest::mouseClick(view->closeButton(), Qt::LeftButton);
        else
            QTest::keyClick(view.get(), Qt::Key_Escape);
        EXPECT_FALSE(model->focusViewState().shown) << action;
        EXPECT_EQ(lastEvent().name, "FocusMenuCloseClicked");
        EXPECT_EQ(lastEvent().properties.value("userAction"), action);
        EXPECT_EQ(view->goalField()->text(), "") << action;
        EXPECT_EQ(view->lengthField()->text(), "30") << "back to the stored plan";

        // Closing sets closeScreen and reopening leaves it set; the swallowed start is what clears
        // it. The second round depends on that, as it begins with the flag off.
        model->setFocusViewState(FocusMenuViewState::show());
        QTest::mouseClick(view->startButton(), Qt::LeftButton);
        EXPECT_TRUE(repository->starts.empty()) << "the first start after a close does nothing";
        EXPECT_FALSE(model->closeScreen);
    }
}

TEST_F(MenuFocusViewTest, TheBreakRowReadsWhatATypedLengthRuns) {
    showActive();
    struct Case {
        const char* typed;
        bool pressReturn;
        bool breaksShown;
        const char* breakText;
        std::vector<qint64> frames;
        const char* why;
    };
    // Frames are given in seconds. Without Return the chip stays, yet the split must come from the
    // typed length: 22 gives 19 + 3. A length of 15 runs as one frame, and 30 equals the chip's
    // own cycle, so it keeps 25 + 5. A null text marks the row in which no break is shown.
    const Case cases[] = {
        {"22", false, true, "3", {19 * 60, 3 * 60}, "typed without Return: the chip stays, the plan follows"},
        {"22", true, true, "3", {19 * 60, 3 * 60}, "committed with Return"},
        {"15", false, false, nullptr, {15 * 60}, "too short for a break"},
        {"30", false, true, "5", {25 * 60, 5 * 60}, "the chip's own length keeps the stored plan"},
    };
    for (const Case& c : cases) {
        // A session left from the round before would make the model refuse the start, and old
        // requests would spoil the count of one.
        repository->setSession(std::nullopt);
        repository->starts.clear();
        model->setFocusViewState(FocusMenuViewState::show());
        typeLength(QString::fromLatin1(c.typed), c.pressReturn);
        EXPECT_EQ(view->withBreaksRow()->isVisible(), c.breaksShown) << c.why;
        EXPECT_EQ(view->withoutBreaksRow()->isVisible(), !c.breaksShown) << c.why;
        if (c.breakText)
            EXPECT_EQ(view->breakText()->text(),
                      localizedWithCount(QStringLiteral("menu_focus_view_x_min_breaks"),
                                         QString::fromLatin1(c.breakText).toLongLong()))
                << c.why;
        else
            EXPECT_FALSE(view->addBreaksButton()->isEnabled()) << "breaks are wanted already: " << c.why;
        // What the row promises is checked against what is sent: the frames must match the break
        // just read, and the minutes must be the typed length.
        QTest::mouseClick(view->startButton(), Qt::LeftButton);
        ASSERT_EQ(repository->starts.size(), 1u) << c.why;
        EXPECT_EQ(repository->starts[0].minutes, QString::fromLatin1(c.typed).toLongLong()) << c.why;
        std::vector<qint64> frames;
        for (const auto& frame : repository->starts[0].frames)
            frames.push_back(frame.duration);
        EXPECT_EQ(frames, c.frames) << c.why;
        // Answered before the next round, because a start in flight makes the model ignore
        // another.
        repository->answerStart(true);
        world.clock->runPending();
    }
}

TEST_F(MenuFocusViewTest, StartPAndReturnEachStartOnceThenThePanelResets) {
    showActive();
    enum class How { button, pKey, returnInGoal };
    for (How how : {How::button, How::pKey, How::returnInGoal}) {
        repository->setSession(std::nullopt);
        repository->starts.clear();
        model->setFocusViewState(FocusMenuViewState::show(QStringLiteral("Ship it")));
        // Two cycles of 25 + 5 give the 60 minutes and the four frames expected below.
        QTest::mouseClick(view->chips()[1], Qt::LeftButton);
        // The counter runs on across the rounds, so each round compares it with the value taken
        // here.
        const int buttonStarts = startedFromButton;
        if (how == How::button) {
            QTest::mouseClick(view->startButton(), Qt::LeftButton);
        } else if (how == How::pKey) {
            // Focus goes to the panel itself, because P in the goal field would be typed as text.
            view->setFocus();
            QTest::keyClick(view.get(), Qt::Key_P);
        } else {
            // P comes first to show that the shortcut does not fire from the field. Return then
            // starts from that same field, and the extra letter goes when the panel resets.
            view->goalField()->setFocus();
            QTest::keyClick(view->goalField(), Qt::Key_P);
            EXPECT_EQ(view->goalField()->text(), "Ship itp") << "P typed in the goal field is text";
            EXPECT_TRUE(repository->starts.empty());
            QTest::keyClick(view->goalField(), Qt::Key_Return);
        }
        ASSERT_EQ(repository->starts.size(), 1u);
        EXPECT_EQ(repository->starts[0].minutes, 60);
        EXPECT_EQ(repository->starts[0].frames.size(), 4u);
        // Checked between the request and its answer. Once the answer and the clock's pending work
        // are through, the start button has to be enabled again.
        EXPECT_FALSE(view->startButton()->isEnabled()) << "nothing reacts while the start runs";
        EXPECT_FALSE(view->goalField()->isEnabled());
        repository->answerStart(true);
        world.clock->runPending();
        EXPECT_FALSE(model->focusViewState().shown);
        EXPECT_EQ(view->goalField()->text(), "");
        EXPECT_TRUE(view->startButton()->isEnabled());
        EXPECT_EQ(startedFromButton - buttonStarts, how == How::returnInGoal ? 0 : 1)
            << "only the button and P move the tour on";
    }
}

TEST_F(MenuFocusViewTest, AFailedStartLeavesThePanelUsableWithItsValues) {
    showActive();
    model->setFocusViewState(FocusMenuViewState::show(QStringLiteral("Ship it")));
    // A committed 45 differs from the plan's 30, so a panel that reset itself after the failure
    // would show it in the length field.
    typeLength("45", true);
    QTest::mouseClick(view->startButton(), Qt::LeftButton);
    repository->answerStart(false);
    world.clock->runPending();
    EXPECT_TRUE(model->focusViewState().shown);
    EXPECT_TRUE(view->startButton()->isEnabled());
    EXPECT_EQ(view->goalField()->text(), "Ship it");
    EXPECT_EQ(view->lengthField()->text(), "45");
    EXPECT_FALSE(view->errorLine()->text().isEmpty());
    // The whole message shows on the header's one line, and the panel's rows stay in.
    QApplication::processEvents();
    // Read after the event loop has run, since Qt lays widgets out through posted events and
    // earlier sizes could be old ones. The line must be at least as wide as its text in the
    // caption font.
    const TextLine* error = view->errorLine();
    ASSERT_TRUE(error->isVisible());
    EXPECT_GE(error->width(), QFontMetrics(Typography::caption().font()).horizontalAdvance(error->text()))
        << "cut";
    for (const QWidget* part :
         std::initializer_list<const QWidget*>{view->header(), view->startButton(), view->goalField()}) {
        // Maps the part's corner into the view's coordinates through whatever parents lie between,
        // then asks for the full rectangle to fit. A long message that stretched the layout would
        // push a part over the edge.
        const QRect inPanel(part->mapTo(view.get(), QPoint(0, 0)), part->size());
        EXPECT_TRUE(view->rect().contains(inPanel)) << part->objectName().toStdString();
    }
    // The second start clears the message before its own answer comes, which gives the line back
    // to the title.
    QTest::mouseClick(view->startButton(), Qt::LeftButton);
    EXPECT_EQ(repository->starts.size(), 2u);
    EXPECT_TRUE(view->errorLine()->text().isEmpty());
    EXPECT_FALSE(view->errorLine()->isVisible()) << "the title is back";
}

TEST_F(MenuFocusViewTest, ThePanelSlidesInFromTheBottomAndLeavesBeforeHiding) {
    // Tries the motion on plain widgets, without the model or the real panel. A page 520 high and
    // a panel of 200 put the target at y 320, flush with the bottom edge.
    QWidget page;
    page.resize(392, 520);
    auto* panel = new QWidget(&page);
    panel->setFixedHeight(200);
    auto* motion = new FocusPanelMotion(panel);
    motion->setTarget(QRect(0, 320, 392, 200));
    page.show();
    // Showing a page also shows its children unless they were hidden explicitly, so the motion
    // must have hidden the panel beforehand.
    EXPECT_FALSE(panel->isVisible());
    motion->setShown(true);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(motion->isRunning());
    // A larger y is lower down: the panel begins below its target and moves up to it.
    EXPECT_GT(panel->y(), 320);
    // qWaitFor keeps handling events while it waits, which the animation needs to advance. The
    // 2000 milliseconds are a limit, not the expected length.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !motion->isRunning(); }, 2000));
    EXPECT_EQ(panel->geometry(), QRect(0, 320, 392, 200));
    // Leaving has an order: input stops at once, the panel stays visible while it slides, and it
    // is hidden at the end. Hiding it first would cut the slide off.
    motion->setShown(false);
    EXPECT_FALSE(panel->isEnabled()) << "no keys reach a leaving panel";
    EXPECT_TRUE(panel->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->isVisible(); }, 2000));
}

} // namespace
