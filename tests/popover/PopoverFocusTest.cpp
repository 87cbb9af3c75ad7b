// The focus panel and the running card in the real menu pop-up against the local back-end:
// keys typed through the X server, the start requests the back-end receives, and when the
// celebration of a finished session shows.

#include "PopoverWorld.h"
#include "support/FocusStartOutcomes.h"

#include "account/FocusSessionRegistering.h"
#include "app/FocusPopupRouting.h"
#include "core/Localization.h"
#include "design/buttons/StyledButton.h"
#include "design/controls/FocusRing.h"
#include "design/drawing/DrawingBlocks.h"
#include "design/tokens/ColorScheme.h"
#include "focus/GoalsAggregating.h"
#include "menu/focus/FocusActionView.h"
#include "menu/focus/FocusActionWrapperView.h"
#include "menu/focus/FocusCelebrationViews.h"
#include "menu/focus/FocusPanelRegistrations.h"
#include "menu/focus/MenuFocusView.h"
#include "menu/focus/MenuFocusViewModel.h"
#include "menu/goals/GoalView.h"
#include "menu/shell/MenuNeighbourViewSlots.h"
#include "platform/popover/PopupKeyboard.h"

#include <QJsonObject>
#include <QLineEdit>

using namespace kavri;
using namespace kavri::test;
using namespace std::chrono_literals;

namespace {

// Drives the menu's focus panel, running card and celebration pop-up through the application's own
// container, with the celebration window replaced by a recorder that only notes show and close. A
// test brings the panel up through MenuFocusViewModel or by keys and clicks, then waits until the
// view has caught up with the model. Results are read from the back-end's request log, the session
// subject and the recorder. Two kinds of time run side by side: waitUntil spends real time, while
// clock->advance moves the application's timers. A session has to be ended through endSession
// before the next one starts, and the request log grows over a whole test, so the expected counts
// add up.
class RecordingFocusPopup final : public FocusPopupRouting {
public:
    QStringList calls;
    void showPopup(const QRect&) override { calls << QStringLiteral("show"); }
    void closePopup() override { calls << QStringLiteral("close"); }
};

// Holds the helpers the tests share. Those that return a pointer give null when the view is not
// there, so the callers assert before using it.
class PopoverFocus : public PopoverWorld {
protected:
    void SetUp() override {
        // Pop-ups an earlier test left open would sit under the menu in Qt's pop-up stack.
        while (QWidget* stale = QApplication::activePopupWidget())
            stale->close();
        // A widget that deletes itself on closing only posts that deletion. Sending the posted
        // deletions now removes the old pop-ups before the new world is built.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        PopoverWorld::SetUp();
        // The factory hands out the fixture's own recorder, so the calls the application makes are
        // the ones the tests read from popup.
        container.add<RecordingFocusPopup>([p = popup](Container&) { return p; })
            .as<FocusPopupRouting>()
            .lifetime(Lifetime::process);
    }

    // Opens the menu and lets stray input left on the shared display by earlier tests land first:
    // a menu closed by it opens again.
    MenuWrapperView* openSettled() {
        MenuWrapperView* root = open();
        // The condition is never true, so this simply lets 300 ms pass; the result is of no
        // interest.
        waitUntil([] { return false; }, 300ms);
        return isOpen() ? root : open();
    }
    // Gives null when there is no panel, because qobject_cast passes a null pointer through.
    MenuFocusView* panel(MenuWrapperView* root) { return qobject_cast<MenuFocusView*>(root->focusPanel()); }
    // Shown and at rest, or hidden, as the model says.
    bool panelSettled(MenuWrapperView* root, bool shown) {
        // Polls until the panel has reached the wanted state and returns false on timeout. Hidden
        // counts whether the panel still exists unseen or has already been let go.
        const bool settled = waitUntil([&] {
            // Looked up afresh on each poll, since the panel can be built or let go during the
            // wait.
            auto* p = panel(root);
            if (!shown)
                return !p || !p->isVisible();
            // At rest the panel's lower edge meets its parent's. QRect::bottom() is top + height -
            // 1, so a panel 300 high at y 200 in a parent 500 high has its bottom at 499, which is
            // 500 - 1.
            return p && p->isVisible() &&
                   (!shown || p->geometry().bottom() == p->parentWidget()->height() - 1);
        });
        // On a timeout the model's state is printed beside the widget's, which tells a panel that
        // was never asked for from one that stopped half way.
        if (!settled && panel(root))
            qWarning() << "panel" << isOpen()
                       << container.resolve<MenuFocusViewModel>()->focusViewState().shown
                       << panel(root)->isVisible() << panel(root)->geometry()
                       << panel(root)->parentWidget()->geometry();
        return settled;
    }
    // Parses the bodies of all start requests logged so far, oldest first. Refused starts are in
    // the log too, and a body that is not a JSON object comes out as an empty one.
    std::vector<QJsonObject> starts() {
        std::vector<QJsonObject> bodies;
        for (const auto& r : backend.requests().forPath("/focus/start"))
            bodies.push_back(QJsonDocument::fromJson(QByteArray::fromStdString(r.body)).object());
        return bodies;
    }
    // A session runs exactly while the subject's optional holds a value.
    bool running() { return sessions()->currentFocusSessionSubject().value().has_value(); }
    std::shared_ptr<FocusSessionRegistering> sessions() {
        return container.resolve<FocusSessionRegistering>();
    }
    // Ends the session and waits for it to be gone. The failure callback does nothing, so a
    // refused end shows up as the timeout below.
    void endSession(bool completed) {
        bool ended = false;
        sessions()->endFocusSession(
            completed, [&] { ended = true; }, [] {});
        // Both conditions are needed: the callback tells that the end was accepted, the empty
        // subject that the next start finds no session. A failed ASSERT here leaves only this
        // helper, and the test goes on.
        ASSERT_TRUE(waitUntil([&] { return ended && !running(); }));
    }
    // Waits for the card to be built inside the action card. The result of the wait is dropped
    // because the second lookup gives null after a timeout.
    FocusActionView* runningCard(MenuWrapperView* root) {
        waitUntil([&] { return root->actionCard()->findChild<FocusActionView*>() != nullptr; });
        return root->actionCard()->findChild<FocusActionView*>();
    }

    // Counts over the whole test, so a later check includes what earlier sessions showed.
    int shows() const { return int(popup->calls.count(QStringLiteral("show"))); }

    // Made together with the fixture, before SetUp registers it. GoogleTest builds a new fixture
    // for each test, so the list of calls starts empty.
    std::shared_ptr<RecordingFocusPopup> popup = std::make_shared<RecordingFocusPopup>();
};

} // namespace

TEST_F(PopoverFocus, EscapeClosesOnlyThePanelAndPStartsOnceAfterTheSwallowedStart) {
    SKIP_WITHOUT_TEST_DISPLAY();
    serve("popover-day.json");
    signIn();
    MenuWrapperView* root = openSettled();
    const auto model = container.resolve<MenuFocusViewModel>();
    model->setFocusViewState(FocusMenuViewState::show());
    ASSERT_TRUE(panelSettled(root, true));
    EXPECT_EQ(panel(root)->header()->objectName(), "focusPanelHeader");

    pressKey("Escape");
    EXPECT_FALSE(model->focusViewState().shown);
    EXPECT_TRUE(isOpen()) << "Escape closes only the panel";
    // Reading the last event also requires that Escape logged nothing after it.
    EXPECT_EQ(analytics->events.back().name, "FocusMenuCloseClicked");
    EXPECT_EQ(analytics->events.back().properties.value("userAction"), "keyPressed");
    ASSERT_TRUE(panelSettled(root, false));
    // The panel is first hidden and only then dropped by the menu. Waiting for the null pointer
    // makes sure the next Escape finds no panel to close.
    EXPECT_TRUE(waitUntil([&] { return !root->focusPanel(); })) << "let go once it has slid away";
    pressKey("Escape");
    EXPECT_TRUE(waitUntil([&] { return !isOpen(); })) << "without the panel Escape closes the menu";

    root = openSettled();
    model->setFocusViewState(FocusMenuViewState::show());
    ASSERT_TRUE(panelSettled(root, true));
    pressKey("p");
    EXPECT_TRUE(starts().empty()) << "the first start after a close is swallowed";
    EXPECT_TRUE(model->focusViewState().shown);
    pressKey("p");
    ASSERT_TRUE(waitUntil([&] { return running(); }));
    // One request after two presses also covers the first press: a start it had sent late would
    // make this 2.
    ASSERT_EQ(starts().size(), 1u);
    // No duration was chosen, so the body carries the default of 30 minutes as 1800 seconds.
    EXPECT_EQ(starts()[0].value("durationInSeconds").toInt(), 30 * 60);
    EXPECT_FALSE(model->focusViewState().shown);
    EXPECT_TRUE(panelSettled(root, false));
    EXPECT_TRUE(model->currentGoal.isEmpty()) << "the next panel starts without the goal";

    // The running card takes the action card, and its timer moves with the clock.
    FocusActionView* card = runningCard(root);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->objectName(), "focusRunningCard");
    const QString before = card->timerLabel()->text();
    // One second is enough to change the text, as the label shows seconds.
    clock->advance(1s);
    EXPECT_TRUE(waitUntil([&] { return card->timerLabel()->text() != before; }));
    endSession(true);
}

// Return on "Start focus" reached with Tab opened the panel over the button, the ring left where
// the button lay: letters and Return reached nothing. An opening by keys (that Return, the F key)
// gives the panel's start button the focus and the ring, and Return there starts the session; a
// click's opening gives no control the focus and shows no ring.
TEST_F(PopoverFocus, AnOpeningByKeysPutsTheFocusAndTheRingOnTheStartButton) {
    SKIP_WITHOUT_TEST_DISPLAY();
    serve("popover-day.json");
    signIn();
    // Searched for by name in the root it is given, because each opening may bring another root.
    const auto footerButton = [](MenuWrapperView* root) {
        return root->findChild<QWidget*>(QStringLiteral("startFocusButton"));
    };
    // Each row is one way to open the panel and says whether keys did it. The rows with byKeys go
    // on to start a session; the click's row only opens and hides the panel.
    const struct {
        const char* opening;
        std::function<void(MenuWrapperView*)> open;
        bool byKeys;
    } openings[] = {
        {"Return on Start focus reached with Tab",
         [&](MenuWrapperView* root) {
             // The limit of 40 ends the walk if Tab never reaches the button, and the ring check
             // after it then fails.
             for (int tabs = 0; tabs < 40 && !footerButton(root)->hasFocus(); ++tabs)
                 pressKey("Tab");
             ASSERT_TRUE(FocusRing::isShownAround(footerButton(root)));
             pressKey("Return");
         },
         true},
        {"the F key", [&](MenuWrapperView*) { pressKey("f"); }, true},
        {"a click on Start focus",
         [&](MenuWrapperView* root) { QTest::mouseClick(footerButton(root), Qt::LeftButton); }, false},
    };
    for (const auto& o : openings) {
        SCOPED_TRACE(o.opening);
        MenuWrapperView* root = openSettled();
        o.open(root);
        ASSERT_TRUE(panelSettled(root, true));
        StyledButton* start = panel(root)->startButton();
        // May be null when no ring was ever made, which is why the later checks test the pointer
        // before asking for visibility.
        const auto* ring = menuWindow()->findChild<FocusRing*>();
        if (!o.byKeys) {
            EXPECT_EQ(QApplication::focusWidget(), nullptr);
            EXPECT_FALSE(ring && ring->isVisible()) << "a ring with no control";
            // No session is started here, so the panel is put away through the model.
            container.resolve<MenuFocusViewModel>()->setFocusViewState(FocusMenuViewState::hidden());
            ASSERT_TRUE(panelSettled(root, false));
            continue;
        }
        EXPECT_TRUE(start->hasFocus());
        EXPECT_TRUE(FocusRing::isShownAround(start));
        EXPECT_TRUE(PopupKeyboard::showsKeyboardFocus(start));
        // Tab goes round what shows, never to the footer beneath the panel.
        for (int tabs = 0; tabs < 30; ++tabs) {
            pressKey("Tab");
            QWidget* control = QApplication::focusWidget();
            ASSERT_TRUE(control);
            EXPECT_TRUE(PopupKeyboard::showsKeyboardFocus(control)) << control->objectName().toStdString();
            if (control == start)
                break;
        }
        ASSERT_TRUE(start->hasFocus()) << "round to the start button";
        pressKey("Return");
        ASSERT_TRUE(waitUntil([&] { return running(); }));
        EXPECT_TRUE(panelSettled(root, false));
        EXPECT_FALSE(ring && ring->isVisible()) << "the ring left with the panel";
        endSession(true);
    }
    // Two openings by keys each started one session, the click's opening none.
    EXPECT_EQ(starts().size(), 2u);
}

TEST_F(PopoverFocus, ReturnInTheGoalFieldAndTheStartButtonEachStartOnce) {
    SKIP_WITHOUT_TEST_DISPLAY();
    serve("popover-day.json");
    signIn();
    MenuWrapperView* root = open();
    const auto model = container.resolve<MenuFocusViewModel>();

    // The text given to show() becomes the content of the goal field.
    model->setFocusViewState(FocusMenuViewState::show(QStringLiteral("Draft")));
    ASSERT_TRUE(panelSettled(root, true));
    panel(root)->goalField()->setFocus();
    // Puts the cursor at the end and drops any selection, so the typed letter is added to "Draft"
    // instead of replacing it.
    panel(root)->goalField()->end(false);
    pressKey("p");
    EXPECT_EQ(panel(root)->goalField()->text(), "Draftp") << "P typed in the goal field is text";
    EXPECT_TRUE(starts().empty());
    pressKey("Return");
    ASSERT_TRUE(waitUntil([&] { return running(); }));
    ASSERT_EQ(starts().size(), 1u);
    EXPECT_EQ(starts()[0].value("goal").toString(), "Draftp");
    EXPECT_TRUE(panelSettled(root, false));
    endSession(true);

    // A refused start leaves the panel as it was, ready for another try.
    model->setFocusViewState(FocusMenuViewState::show(QStringLiteral("Ship")));
    ASSERT_TRUE(panelSettled(root, true));
    // Only the next start is answered with 500; the one after it is served as usual.
    backend.respondNext(1, 500, {}, "/focus/start");
    QTest::mouseClick(panel(root)->startButton(), Qt::LeftButton);
    // The request is logged when it arrives, before its answer is handled. Waiting for the
    // in-progress flag as well makes sure the refusal has reached the application.
    ASSERT_TRUE(
        waitUntil([&] { return starts().size() == 2u && !sessions()->requestInProgressSubject().value(); }));
    // Runs the work the answer left waiting on the test clock, so the model is read after it has
    // dealt with the refusal.
    clock->runPending();
    EXPECT_FALSE(model->doingAPICall());
    EXPECT_TRUE(model->focusViewState().shown);
    EXPECT_TRUE(panel(root)->startButton()->isEnabled());
    EXPECT_EQ(panel(root)->goalField()->text(), "Ship");
    QTest::mouseClick(panel(root)->startButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return running(); }));
    // The Return, the refused click and the second click make three.
    EXPECT_EQ(starts().size(), 3u);
    EXPECT_TRUE(panelSettled(root, false));
    endSession(true);
}

TEST_F(PopoverFocus, TheCelebrationFollowsAMinuteOfFocusWithTheMenuClosed) {
    // The back-end stamps sessions with the real time: the lengths are measured from it.
    clock->setWallClock(QDateTime::currentDateTimeUtc());
    serve("popover-day.json");
    signIn();
    const auto model = container.resolve<MenuFocusViewModel>();
    // Starts through the model without opening the panel, so the menu stays closed unless a test
    // step opens it.
    const auto startNow = [&] {
        model->startFocus({});
        ASSERT_TRUE(waitUntil([&] { return running(); }));
    };

    // The short session has to come first. Each advance moves the test clock further ahead of the
    // real time the back-end stamps, so 59 s run after the 2 min session would measure as about 3
    // min.
    startNow();
    clock->advance(59s);
    endSession(true);
    EXPECT_EQ(shows(), 0) << "under a minute: nothing to celebrate";

    startNow();
    // Opened before the clock moves, so the menu is already open when the session ends.
    MenuWrapperView* root = open();
    clock->advance(2min);
    endSession(true);
    EXPECT_EQ(shows(), 0) << "not while the menu is open";
    EXPECT_TRUE(waitUntil([&] { return root->actionCard()->findChild<FocusJustEndedView*>() != nullptr; }))
        << "the menu shows the just-ended card instead";
    close();
    clock->advance(10s);

    startNow();
    clock->advance(2min);
    endSession(true);
    // The two sessions before added nothing, so this one show belongs to the third.
    EXPECT_EQ(shows(), 1);
    EXPECT_EQ(popup->calls.back(), "show");
    clock->advance(10s);
    EXPECT_EQ(popup->calls.back(), "close") << "the celebration window ends";
}

// Pictures for the documentation, taken when KAVRI_SCREENSHOT_DIR is set.
TEST_F(PopoverFocus, PicturesOfThePanelAndTheRunningCard) {
    // Empty both when the variable is unset and when it is set to nothing; either way the test
    // skips before it signs in.
    const QString directory = qEnvironmentVariable("KAVRI_SCREENSHOT_DIR");
    if (directory.isEmpty())
        GTEST_SKIP() << "set KAVRI_SCREENSHOT_DIR to take the pictures";
    clock->setWallClock(QDateTime::currentDateTimeUtc());
    serve("popover-day.json");
    signIn();
    const auto model = container.resolve<MenuFocusViewModel>();
    // Lets 400 ms of real time pass before a picture is grabbed.
    const auto settle = [] { waitUntil([] { return false; }, 400ms); };
    for (const auto& [scheme, suffix] :
         {std::pair{ColorScheme::light, "light"}, std::pair{ColorScheme::dark, "dark"}}) {
        setApplicationColorScheme(scheme);
        MenuWrapperView* root = open();
        model->setFocusViewState(FocusMenuViewState::show(QStringLiteral("Write the launch notes")));
        ASSERT_TRUE(panelSettled(root, true));
        settle();
        // The directory has to exist already: save() does not create it and returns false, which
        // fails the check.
        EXPECT_TRUE(menuWindow()->grab().save(directory + "/focus-panel-" + suffix + ".png"));
        model->startFocus({});
        ASSERT_TRUE(waitUntil([&] { return running(); }));
        model->resetPanel();
        clock->advance(65s);
        ASSERT_TRUE(runningCard(root));
        settle();
        EXPECT_TRUE(menuWindow()->grab().save(directory + "/popover-focus-running-" + suffix + ".png"));
        // The session is ended in each round, so the next scheme can start its own.
        endSession(true);
        clock->advance(10s);
        close();
    }
    // The scheme belongs to the whole application and would otherwise stay dark for the tests that
    // follow.
    setApplicationColorScheme(ColorScheme::light);
}

TEST_F(PopoverFocus, TheFocusCardSlotBuildsEachCardFromTheApplicationsModels) {
    serve("popover-day.json");
    signIn();
    const auto day = container.resolve<EventsRepresentationObserving>()->todayEventsSubject().value();
    // The suggestion case below takes day.front(), which needs at least one event.
    ASSERT_FALSE(day.empty());
    const auto viewSlots = menuNeighbourViewSlots(container);
    struct Case {
        FocusActionViewType type;
        const char* card;
    };
    const Case cases[] = {
        {FocusActionViewType::focusEvent(nullptr), "kavri::FocusActionView"},
        {FocusActionViewType::justEnded(), "kavri::FocusJustEndedView"},
        {FocusActionViewType::suggestForEvent(day.front()), "kavri::FocusSuggestionView"},
        {FocusActionViewType::suggestDaily(), "kavri::FocusDailySuggestionView"},
    };
    for (const Case& c : cases) {
        // The test owns the widget it gets, and each one is deleted before the next case builds
        // its own.
        std::unique_ptr<QWidget> built(viewSlots->makeFocusCard(c.type));
        auto* wrapper = qobject_cast<FocusActionWrapperView*>(built.get());
        ASSERT_TRUE(wrapper) << c.card;
        ASSERT_TRUE(wrapper->card()) << c.card;
        // Compares the exact class name, namespace included. A cast would also accept a class
        // derived from the expected card.
        EXPECT_STREQ(wrapper->card()->metaObject()->className(), c.card);
    }
}

TEST_F(PopoverFocus, AGoalRowsFocusButtonOpensThePanelWithTheGoal) {
    serve("popover-day.json");
    signIn();
    MenuWrapperView* root = open();
    // The goal model is put together by hand, with its callback wired to showFocusPanel as the
    // route from the row to the panel.
    auto goalModel = std::make_shared<GoalViewModel>(
        GoalViewModel::Dependencies{container.resolve<GoalsAggregating>(), clock,
                                    [this](const QString& goal) { showFocusPanel(container, goal); }},
        GoalResponse{"g1", "2026-03-10", "Review the launch plan", false, std::nullopt});
    GoalView row({goalModel, clock, nullptr}, true);
    // The row is never shown, so the button is clicked by call instead of by a mouse event.
    row.focusButton()->click();
    ASSERT_TRUE(panelSettled(root, true));
    EXPECT_EQ(panel(root)->goalField()->text(), "Review the launch plan");
}

// The hot key's start waits for its answer: the menu's start button says so, and the open panel
// takes no second start and looks so; with no answer in time the panel says the session may have
// started, and the line and the panel go once the session shows. One start reaches the back-end.
TEST_F(PopoverFocus, AStartPendingFromAnywhereShowsInTheMenuAndThePanel) {
    SKIP_WITHOUT_TEST_DISPLAY();
    clock->setWallClock(QDateTime::currentDateTimeUtc());
    serve("popover-day.json");
    signIn();
    MenuWrapperView* root = openSettled();
    auto* footerButton = root->findChild<StyledButton*>(QStringLiteral("startFocusButton"));
    ASSERT_TRUE(footerButton);
    const auto model = container.resolve<MenuFocusViewModel>();
    model->setFocusViewState(FocusMenuViewState::show());
    ASSERT_TRUE(panelSettled(root, true));
    // Grabs the button anew at each call and reads one pixel near its left edge. The check for the
    // plain brand colour before any start gives the later comparison its meaning.
    const auto startFill = [&] { return panel(root)->startButton()->grab().toImage().pixelColor(2, 16); };
    const QColor purple = namedColor(NamedColor::brandPrimaryPurple, ColorScheme::light);
    ASSERT_EQ(startFill(), purple);

    // The back-end logs the request at once but keeps its answer back for 2 s, which leaves time
    // to look at the pending state.
    backend.holdAnswerNext(1, 2s, "/focus/start");
    // Goes straight to the session service, past the panel's model, so the panel can learn of the
    // start only from the shared state.
    sessions()->startFocusSession(QStringLiteral("From the key"), 25, {}, nullptr);
    ASSERT_TRUE(waitUntil([&] { return starts().size() == 1u; }));
    EXPECT_EQ(footerButton->text(), localized(QStringLiteral("start_focus_pending")));
    EXPECT_FALSE(panel(root)->startButton()->isEnabled());
    EXPECT_NE(startFill(), purple) << "told by its look too";
    // Tried while the first start is pending. It must send nothing, which the count at the end of
    // the test proves.
    model->startFocus({});

    // Moves the application past its time limit for the answer, whatever real time has passed.
    clock->advance(61s);
    // The clock's pending work is run within each poll, because an answer or a timeout may queue
    // more of it during the wait.
    ASSERT_TRUE(waitUntil([&] {
        clock->runPending();
        return panel(root)->errorLine()->isVisible();
    }));
    EXPECT_EQ(panel(root)->errorLine()->text(),
              localized(QStringLiteral("menu_focus_view_start_unconfirmed")));
    // The text needs no more width than the line has, so nothing of it is cut off.
    EXPECT_LE(panel(root)->errorLine()->sizeHint().width(), panel(root)->errorLine()->width())
        << "the line is read whole";
    EXPECT_EQ(footerButton->text(), localized(QStringLiteral("start_focus_pending")));
    EXPECT_FALSE(panel(root)->startButton()->isEnabled()) << "a start that may have been carried out";
    model->startFocus({});

    // The session is found as time goes on, without another start being sent.
    clock->advance(30s);
    ASSERT_TRUE(waitUntil([&] {
        clock->runPending();
        return running();
    }));
    EXPECT_TRUE(panelSettled(root, false)) << "the panel has nothing left to start";
    EXPECT_EQ(model->startError(), QString()) << "gone once the session shows";
    EXPECT_EQ(footerButton->text(), localized(QStringLiteral("start_focus")));
    // Covers the start from the service and both tries through the model: 1 means that neither try
    // reached the back-end.
    EXPECT_EQ(starts().size(), 1u);
    endSession(true);
    close();
}
