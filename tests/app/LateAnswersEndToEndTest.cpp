// Answers that come late, against the local back-end: a profile answer overtaken by a focus write
// undoes nothing, a write answered after the client gave up is never sent again unless a second
// one sets the same, another device's session is not taken for ours, and a restart while the
// back-end is out of reach shows the stored session with its stop.

#include "LateAnswersFixture.h"
#include "account/FocusSessionRegistering.h"
#include "account/UserProfileManagement.h"
#include "account/UserProfilePreference.h"
#include "core/Iso8601.h"
#include "core/Localization.h"
#include "core/PreferenceKeys.h"
#include "focus/FocusActionViewModel.h"
#include "focus/GoalsAggregating.h"
#include "local-backend/LocalBackend.h"
#include "menu/focus/MenuFocusViewModel.h"
#include "menu/goals/GoalListView.h"
#include "menu/goals/GoalView.h"
#include "menu/goals/NewGoalView.h"
#include "menu/goals/NewGoalViewModel.h"
#include "platform/PreferenceStore.h"
#include "platform/dnd/DoNotDisturbSwitching.h"
#include "support/AppOnLocalBackend.h"
#include "support/Await.h"
#include "support/ColorContrast.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace kavri;
using namespace kavri::test;
using namespace std::chrono_literals;

// The profile asked for before a write and answered after it shows the session as it was before
// the write: neither the screen, nor the switch, nor the stored profile go back to it.
TEST_F(LateAnswersEndToEndTest, AProfileAnswerOvertakenByAStartOrAPauseUndoesNeither) {
    // Past a start: the answer carries no session.
    backend.holdAnswerNext(1, held, "/auth/profile");
    auto beforeStart = fetchProfile();
    ASSERT_TRUE(start());
    ASSERT_FALSE(*beforeStart.answered) << "the start must be answered first";
    ASSERT_TRUE(waitUntil([&] { return *beforeStart.answered; }));
    EXPECT_EQ(shownSessionId(), backEndSessionId());
    ASSERT_TRUE(storedSession().has_value()) << "a restart would let the silence go";
    EXPECT_EQ(storedSession()->id, backEndSessionId());
    EXPECT_TRUE(desktopSwitch->silenced);

    // Past a pause: the answer carries the running session.
    backend.holdAnswerNext(1, held, "/auth/profile");
    auto beforePause = fetchProfile();
    ASSERT_TRUE(endSession(false));
    ASSERT_FALSE(*beforePause.answered) << "the pause must be answered first";
    ASSERT_TRUE(waitUntil([&] { return *beforePause.answered; }));
    EXPECT_TRUE(focus->timerPausedSubject().value()) << "shown running again";
    const qint64 left = focus->timeRemaining();
    clock->advance(5s);
    EXPECT_EQ(focus->timeRemaining(), left) << "counting again";
    EXPECT_FALSE(storedSession().has_value());
    EXPECT_FALSE(desktopSwitch->silenced);

    // Asked after the last write, a profile with another device's session still applies.
    backend.state().startFocusSession(iso8601::format(QDateTime::currentDateTimeUtc()), 1800, "Elsewhere");
    ASSERT_TRUE(await(users->fetchProfile(QStringLiteral("a test"))).finished);
    EXPECT_EQ(shownSessionId(), backEndSessionId());
    EXPECT_FALSE(focus->timerPausedSubject().value());
    EXPECT_TRUE(desktopSwitch->silenced);
}

// The back-end carries the write out after the client gave up waiting: sent again, it would make
// a second session with a second calendar event, or a second goal. The list and the profile are
// read later, and show what the back-end holds.
TEST_F(LateAnswersEndToEndTest, AStartAnsweredAfterTheTimeOutLeavesOneEventAndShowsTheSession) {
    const auto panel = container->resolve<MenuFocusViewModel>();
    panel->setFocusDurationInMin(25);
    panel->currentGoal = QStringLiteral("Report");
    backend.delayNext(1, 500ms, "/focus/start");
    panel->startFocus(nullptr);
    ASSERT_TRUE(waitUntil([&] { return sent("POST", "/focus/start") == 1; }));
    clock->advance(61s);
    // The panel hears of the failure a turn of the loop later.
    ASSERT_TRUE(waitUntil([&] {
        clock->runPending();
        return !panel->startError().isEmpty();
    }));
    EXPECT_EQ(panel->startError(), localized(QStringLiteral("menu_focus_view_start_unconfirmed")));
    ASSERT_TRUE(waitUntil([&] { return backend.state().focusSession().has_value(); }));
    clock->advance(30s);
    ASSERT_TRUE(waitUntil([&] { return !shownSessionId().isEmpty(); }));
    EXPECT_EQ(shownSessionId(), backEndSessionId());
    EXPECT_TRUE(desktopSwitch->silenced);
    EXPECT_EQ(sent("POST", "/focus/start"), 1u);
    EXPECT_EQ(blockers(QStringLiteral("Report")), 1);
}

// The goal typed in the menu: told it may have been saved, not sent again when the user presses
// Return once more, and shown added, with the entry cleared, once a read finds it.
TEST_F(LateAnswersEndToEndTest, AGoalAddAnsweredAfterTheTimeOutIsStoredOnceAndShownAdded) {
    const auto goals = container->resolve<GoalsAggregating>();
    ASSERT_TRUE(waitUntil([&] { return !goals->goalsPipeline().value().empty(); }));
    const QString text = QStringLiteral("Ship the notes");
    const auto shown = [&] {
        const auto& list = goals->goalsPipeline().value();
        return std::count_if(list.begin(), list.end(), [&](const GoalResponse& g) { return g.goal == text; });
    };
    int hidden = 0;
    NewGoalView entry(container->resolve<NewGoalViewModel>(), clock, [&] { ++hidden; });
    entry.show();
    QApplication::setActiveWindow(&entry);
    entry.textField()->setFocus();
    QTest::keyClicks(entry.textField(), text);

    const std::size_t addsBefore = sent("POST", "/me/goals");
    backend.delayNext(1, 500ms, "/me/goals");
    QTest::keyClick(entry.textField(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return sent("POST", "/me/goals") == addsBefore + 1; }));
    clock->advance(61s);
    ASSERT_TRUE(waitUntil([&] {
        clock->runPending();
        return entry.viewState() == GoalViewState::failure;
    }));
    const auto unconfirmed = localized(QStringLiteral("goal_view_add_unconfirmed"));
    EXPECT_TRUE(entry.goalText()->text().startsWith(unconfirmed.left(20)))
        << entry.goalText()->text().toStdString();
    EXPECT_FALSE(entry.errorIcon()->isHidden());
    ASSERT_TRUE(waitUntil([&] { return backend.goals().countWithText(text) == 1; }));

    // Back in the field, the same text again before the list was read.
    clock->advance(NewGoalView::outcomeShown);
    ASSERT_EQ(entry.viewState(), GoalViewState::editing);
    ASSERT_EQ(entry.textField()->text(), text);
    QTest::keyClick(entry.textField(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return entry.viewState() == GoalViewState::failure; }));
    EXPECT_EQ(shown(), 0) << "not read yet";

    clock->advance(30s);
    ASSERT_TRUE(waitUntil([&] { return shown() == 1; }));
    EXPECT_EQ(hidden, 1) << "the entry closes as for an add answered in time";
    EXPECT_TRUE(entry.textField()->text().isEmpty());
    EXPECT_EQ(sent("POST", "/me/goals"), addsBefore + 1);
    EXPECT_EQ(backend.goals().countWithText(text), 1);
}

// The goal ticked in the menu's list, carried out by the back-end and answered after the client
// gave up: it shows ticked, not failed, is sent once more (a second tick sets the same) and shows
// as the back-end answered, which holds it ticked.
TEST_F(LateAnswersEndToEndTest, AGoalTickAnsweredAfterTheTimeOutShowsTickedAsTheBackEndHoldsIt) {
    const auto goals = container->resolve<GoalsAggregating>();
    ASSERT_TRUE(waitUntil([&] { return !goals->goalsPipeline().value().empty(); }));
    GoalListView list(*container);
    list.resize(360, 200);
    list.show();
    ASSERT_TRUE(waitUntil([&] { return !list.rows().isEmpty(); }));
    const GoalResponse goal = list.rows().front()->viewModel().goalData();
    ASSERT_FALSE(goal.isCompleted.value_or(false));
    const auto row = [&]() -> GoalView* {
        for (auto* r : list.rows())
            if (r->viewModel().goalData().id == goal.id)
                return r;
        return nullptr;
    };
    const auto heldTicked = [&] {
        for (const auto& held : backend.goals().goalsOf(goal.day))
            if (held.toObject().value("id").toString() == goal.id)
                return held.toObject().value("isCompleted").toBool();
        return false;
    };
    const std::string path = "/me/goals/" + goal.id.toStdString();

    backend.holdAnswerNext(1, 5s, path);
    QTest::mouseClick(row()->checkBox(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return sent("PUT", path) == 1; }));
    // The back-end logs a request before it carries it out.
    ASSERT_TRUE(waitUntil(heldTicked)) << "carried out at once, answered late";
    // The back-end stamps the next completion on this clock, so that the ticked row lingers as usual.
    backend.goals().setCompletionTime(clock->now().addSecs(61));
    clock->advance(61s);
    ASSERT_TRUE(waitUntil([&] {
        clock->runPending();
        const auto& shown = goals->goalsPipeline().value();
        return sent("PUT", path) == 2 && std::any_of(shown.begin(), shown.end(), [&](const GoalResponse& g) {
                   return g.id == goal.id && g.completedAt.has_value();
               });
    }));
    QApplication::processEvents();
    ASSERT_TRUE(row());
    EXPECT_TRUE(row()->viewModel().goalData().isCompleted.value_or(false)) << "shown ticked";
    EXPECT_NE(row()->viewModel().viewState(), GoalViewState::failure);
    EXPECT_TRUE(heldTicked());
    saveWindowPicture(&list, QStringLiteral("late-goal-tick"));
}

// A start that never reached the back-end reads the profile back: a session that ran before the
// start left, whether this machine knew of it or not, is another device's. The start is sent
// once more and the session shown is the new one, of its full length.
TEST_F(LateAnswersEndToEndTest, AStartReadBackWithAnotherDevicesSessionRunningIsNotToldStarted) {
    struct Case {
        const char* name;
        qint64 startedSecondsAgo;
        bool fetchedBefore;
    };
    for (const Case& c : {Case{"unknown here, begun ten minutes before", 600, false},
                          Case{"known from the last profile, begun just before", 0, true}}) {
        SCOPED_TRACE(c.name);
        const QDateTime began = QDateTime::currentDateTimeUtc().addSecs(-c.startedSecondsAgo);
        const QString other = backend.state()
                                  .startFocusSession(iso8601::format(began), 25 * 60, "Report")
                                  .value("id")
                                  .toString();
        if (c.fetchedBefore) {
            ASSERT_TRUE(await(users->fetchProfile(QStringLiteral("a test"))).finished);
            // It shows here: a start is not taken until the user ends it.
            std::optional<FocusStartOutcome> outcome;
            focus->startFocusSession(QStringLiteral("Report"), 25, {},
                                     [&](FocusStartOutcome told) { outcome = told; });
            EXPECT_EQ(outcome, FocusStartOutcome::sessionShows);
            ASSERT_TRUE(endSession(true));
        }
        const std::size_t startsBefore = sent("POST", "/focus/start");
        backend.leaveUnservedNext(1, "/focus/start");
        ASSERT_TRUE(start());
        EXPECT_EQ(sent("POST", "/focus/start"), startsBefore + 2);
        EXPECT_NE(shownSessionId(), other);
        EXPECT_EQ(shownSessionId(), backEndSessionId());
        EXPECT_GT(focus->timeRemaining(), 24 * 60);
        ASSERT_TRUE(endSession(true));
    }
}

// The process ends during a session and starts again while the back-end is out of reach: the
// stored session shows with its time left, so that the silence kept for it has its stop; the stop
// works once the back-end answers. A back-end that holds no session any more takes it away.
TEST_F(LateAnswersEndToEndTest, AnOfflineRestartDuringASessionShowsItAndItsStopWorksOnceTheBackEndAnswers) {
    // The session's stamp on the test's clock: time the machine spends before the start counts nowhere.
    backend.state().followClock([clock = clock] { return clock->nowFromAnyThread(); });
    ASSERT_TRUE(start());
    const QString running = shownSessionId();
    clock->advance(5min);
    backend.respondNext(1000, 503);
    startApp();
    EXPECT_EQ(shownSessionId(), running);
    EXPECT_NEAR(focus->timeRemaining(), 20 * 60, 2);
    const auto card = container->resolve<FocusActionViewModel>();
    ASSERT_TRUE(card->focusSession().has_value());

    card->endSession(true);
    ASSERT_TRUE(waitUntil([&] { return !card->actionError().isEmpty(); }));
    EXPECT_EQ(shownSessionId(), running);
    EXPECT_TRUE(backend.state().focusSession().has_value());

    backend.clearFaults();
    ASSERT_TRUE(await(users->fetchProfile(QStringLiteral("a test"))).finished);
    EXPECT_EQ(shownSessionId(), running);
    EXPECT_TRUE(desktopSwitch->silenced);
    card->endSession(true);
    ASSERT_TRUE(waitUntil([&] { return shownSessionId().isEmpty(); }));
    EXPECT_FALSE(backend.state().focusSession().has_value());
    EXPECT_FALSE(desktopSwitch->silenced);

    // Ended elsewhere while this process did not run.
    ASSERT_TRUE(start());
    backend.respondNext(1000, 503);
    startApp();
    ASSERT_FALSE(shownSessionId().isEmpty());
    backend.clearFaults();
    backend.state().endFocusSession();
    ASSERT_TRUE(await(users->fetchProfile(QStringLiteral("a test"))).finished);
    EXPECT_TRUE(shownSessionId().isEmpty());
    EXPECT_FALSE(desktopSwitch->silenced);
}
