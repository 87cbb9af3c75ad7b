// Starts whose outcome outlives the moment they were asked: kept over a restart, answered late
// while another device starts its own session, or a resume followed by a restart; against the
// local back-end.

#include "LateAnswersFixture.h"
#include "core/Localization.h"
#include "design/buttons/StyledButton.h"
#include "focus/FocusActionViewModel.h"
#include "focus/FocusSessionPlan.h"
#include "focus/PendingFocusStart.h"
#include "menu/focus/FocusActionView.h"
#include "menu/focus/MenuFocusView.h"
#include "menu/focus/MenuFocusViewModel.h"
#include "support/ColorContrast.h"

#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <httplib.h>

using namespace kavri;
using namespace kavri::test;
using namespace std::chrono_literals;

namespace {

class FocusStartRoadsEndToEndTest : public LateAnswersEndToEndTest {
protected:
    void SetUp() override {
        LateAnswersEndToEndTest::SetUp();
        // The back-end's time is the test's: a day passes there too.
        backend.state().followClock([clock = clock] { return clock->nowFromAnyThread(); });
    }
    void TearDown() override {
        panel.reset();
        LateAnswersEndToEndTest::TearDown();
    }
    // The back-end's clock runs on as before through the steps of this machine's.
    void backEndClockUnstepped() {
        backend.state().followClock([clock = clock] { return clock->unsteppedFromAnyThread(); });
    }
    // The focus panel as the menu shows it: the length chosen, the goal typed, ▶ clicked.
    void clickStart(const QString& goal, qint64 minutes) {
        const auto model = container->resolve<MenuFocusViewModel>();
        panel = std::make_unique<MenuFocusView>(
            MenuFocusView::Dependencies{model, nullptr, [this] { ++startsShownByThePanel; }});
        panel->resize(392, MenuFocusView::panelHeight);
        panel->show();
        model->setFocusDurationInMin(minutes);
        panel->goalField()->clear();
        QTest::keyClicks(panel->goalField(), goal);
        QTest::mouseClick(panel->startButton(), Qt::LeftButton);
    }
    // Whether the running card, as the menu shows it, shows the session's goal (after its umbrella)
    // and the time left (give or take the second a Date's whole seconds blur); its picture is kept
    // to be looked at.
    bool cardShowsTheSession(const QString& picture) {
        FocusActionView card(FocusActionView::Dependencies{container->resolve<FocusActionViewModel>(), focus,
                                                           nullptr, nullptr},
                             QColor(Qt::blue));
        card.resize(392 - 2 * 24, 56);
        card.show();
        clock->runPending();
        saveWindowPicture(&card, picture);
        bool goal = false;
        bool timeLeft = false;
        for (const QLabel* label : card.findChildren<QLabel*>()) {
            if (!label->isVisible())
                continue;
            goal = goal || label->text().endsWith(QLatin1Char(' ') + shownGoal());
            for (const qint64 shown : {focus->timeRemaining() - 1, focus->timeRemaining()})
                timeLeft = timeLeft || label->text() == FocusActionViewModel::timerText(double(shown));
        }
        return goal && timeLeft;
    }
    QString shownGoal() const {
        const auto& session = focus->currentFocusSessionSubject().value();
        return session ? session->goal.value_or(QString()) : QString();
    }
    std::unique_ptr<MenuFocusView> panel;
    // The panel gave way to a session shown after its ▶.
    int startsShownByThePanel = 0;
    // Another device signed in as the same user starts a session there.
    void startOnAnotherDevice(const QString& goal) {
        const std::string token = backend.state().signIn().accessToken;
        httplib::Client other(backend.origin());
        const QJsonObject body{{"goal", goal}, {"durationInSeconds", 1500}};
        const auto answer = other.Post("/focus/start", {{"Authorization", "Bearer " + token}},
                                       QJsonDocument(body).toJson().toStdString(), "application/json");
        ASSERT_TRUE(answer);
        ASSERT_EQ(answer->status, 201) << answer->body;
    }
    // The start leaves and the back-end carries it out at once, its answer held past the time-out.
    void startWithTheAnswerHeld(const QString& goal) {
        const std::size_t before = sent("POST", "/focus/start");
        backend.holdAnswerNext(1, held, "/focus/start");
        focus->startFocusSession(goal, 25, {}, nullptr);
        ASSERT_TRUE(waitUntil([&] { return blockers(goal) == 1; }));
        ASSERT_EQ(sent("POST", "/focus/start"), before + 1);
    }
    void untilUnanswered() {
        clock->advance(61s);
        ASSERT_TRUE(waitUntil([&] {
            clock->runPending();
            return focus->startStateSubject().value() == FocusStartState::unanswered;
        }));
    }
    // The process ends without a word.
    void endProcess() {
        panel.reset();
        focus.reset();
        users.reset();
        container.reset();
    }
    void restartAfter(std::chrono::milliseconds down) {
        endProcess();
        clock->advance(down);
        startApp();
    }
    bool keptStart() const { return Preferences::get(PreferenceKeys::focusStartOnItsWay).has_value(); }
};

} // namespace

// Quit while "No answer yet" shows and start again the next day: once the launch's profile tells the
// back-end's clock, the start is over, whatever became of it, and a start goes at once. One left
// 20 s before the restart is read back and shows.
TEST_F(FocusStartRoadsEndToEndTest, AStartKeptOverARestartIsReadBackOnlyWhileItMayStillLand) {
    struct Case {
        std::chrono::milliseconds quitAfter;
        std::chrono::milliseconds down;
        bool readBack;
        const char* why;
    };
    const Case cases[] = {
        {61s, 24h, false, "quit while no answer showed, started the next day"},
        {20s, 0s, true, "the process ended 20 s after the start left"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const QString before = QString::fromLatin1(c.why);
        ASSERT_NO_FATAL_FAILURE(startWithTheAnswerHeld(before));
        if (c.quitAfter > 60s)
            ASSERT_NO_FATAL_FAILURE(untilUnanswered());
        else
            clock->advance(c.quitAfter);
        ASSERT_TRUE(keptStart());
        restartAfter(c.down);
        if (!c.readBack) {
            ASSERT_TRUE(await(users->fetchProfile(QStringLiteral("the launch"))).finished);
        }
        const std::size_t startsSent = sent("POST", "/focus/start");
        const auto panel = container->resolve<MenuFocusViewModel>();
        panel->setFocusDurationInMin(25);

        std::optional<FocusStartOutcome> atLaunch;
        focus->startFocusSession(QStringLiteral("At launch"), 25, {},
                                 [&](FocusStartOutcome outcome) { atLaunch = outcome; });
        if (!c.readBack) {
            EXPECT_EQ(focus->startStateSubject().value(), FocusStartState::onItsWay) << "taken at once";
            ASSERT_TRUE(waitUntil([&] { return atLaunch.has_value(); }));
            EXPECT_EQ(*atLaunch, FocusStartOutcome::started);
            EXPECT_EQ(sent("POST", "/focus/start"), startsSent + 1);
            EXPECT_EQ(panel->startState(), FocusStartState::none);
            EXPECT_TRUE(panel->startError().isEmpty());
            EXPECT_FALSE(keptStart());
            EXPECT_EQ(shownSessionId(), backEndSessionId());
            EXPECT_TRUE(desktopSwitch->silenced);
            ASSERT_TRUE(endSession(true));
            continue;
        }
        ASSERT_TRUE(atLaunch.has_value());
        EXPECT_EQ(*atLaunch, FocusStartOutcome::unanswered) << "one start at a time";
        EXPECT_EQ(panel->startState(), FocusStartState::unanswered);
        EXPECT_EQ(panel->startError(), localized(QStringLiteral("menu_focus_view_start_unconfirmed")));
        clock->advance(30s); // the read-back
        ASSERT_TRUE(waitUntil([&] {
            clock->runPending();
            return !shownSessionId().isEmpty();
        }));
        EXPECT_EQ(shownSessionId(), backEndSessionId());
        EXPECT_EQ(focus->currentFocusSessionSubject().value()->goal, before);
        EXPECT_TRUE(desktopSwitch->silenced);
        EXPECT_EQ(sent("POST", "/focus/start"), startsSent) << "nothing sent again";
        EXPECT_FALSE(keptStart());
        ASSERT_TRUE(endSession(true));
    }
}

// This machine's clock was set back an hour while no process ran, and a day passed at the back-end:
// by this machine's clock the start left in the future. The first answers tell the back-end's
// clock, and the launch's profile settles the start: its session, past its end, is ended there, and
// a start then goes.
TEST_F(FocusStartRoadsEndToEndTest, AStartKeptOverAClockSetBackIsAgedByTheBackEndsClock) {
    ASSERT_NO_FATAL_FAILURE(startWithTheAnswerHeld(QStringLiteral("Before the quit")));
    ASSERT_NO_FATAL_FAILURE(untilUnanswered());
    endProcess();
    clock->setWallClock(clock->now().addSecs(-3600));
    backend.state().setClockOffset(25h);
    startApp();
    EXPECT_EQ(focus->startStateSubject().value(), FocusStartState::unanswered)
        << "this machine's clock cannot tell its age";

    // Two answers: the back-end's Date, far from this machine's clock, is taken once a second
    // answer agrees with it.
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(await(users->fetchProfile(QStringLiteral("the launch"))).finished);
    EXPECT_EQ(focus->startStateSubject().value(), FocusStartState::none);
    EXPECT_FALSE(keptStart());
    EXPECT_TRUE(shownSessionId().isEmpty());
    EXPECT_FALSE(desktopSwitch->silenced);
    ASSERT_TRUE(waitUntil([&] { return !backend.state().focusSession().has_value(); }))
        << "the session past its end is ended at the back-end";

    std::optional<FocusStartOutcome> outcome;
    focus->startFocusSession(QStringLiteral("Now"), 25, {}, [&](FocusStartOutcome o) { outcome = o; });
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    EXPECT_EQ(*outcome, FocusStartOutcome::started);
    EXPECT_EQ(shownSessionId(), backEndSessionId());
    EXPECT_TRUE(desktopSwitch->silenced);
}

// A start with no answer in time, and another device starts its own session meanwhile: the
// read-back's profile names that session, which is the back-end's word: it shows here and silences
// the desktop, and the reads end.
TEST_F(FocusStartRoadsEndToEndTest, ALateStartOvertakenByAnotherDevicesStartShowsThatSession) {
    ASSERT_NO_FATAL_FAILURE(startWithTheAnswerHeld(QStringLiteral("Mine")));
    ASSERT_NO_FATAL_FAILURE(startOnAnotherDevice(QStringLiteral("Elsewhere")));
    ASSERT_NO_FATAL_FAILURE(untilUnanswered());
    ASSERT_TRUE(shownSessionId().isEmpty());
    const std::size_t profilesBefore = sent("GET", "/auth/profile");

    clock->advance(30s); // the first read-back
    ASSERT_TRUE(waitUntil([&] {
        clock->runPending();
        return !shownSessionId().isEmpty();
    }));
    EXPECT_EQ(shownSessionId(), backEndSessionId());
    EXPECT_EQ(focus->currentFocusSessionSubject().value()->goal, QStringLiteral("Elsewhere"));
    EXPECT_TRUE(desktopSwitch->silenced);
    EXPECT_EQ(focus->startStateSubject().value(), FocusStartState::none);
    EXPECT_EQ(storedSession().value_or(ProfileActiveFocusSession{}).id, backEndSessionId());
    EXPECT_EQ(sent("GET", "/auth/profile"), profilesBefore + 1);

    // Its 25 minutes run here; the reads asked nothing more, the minute's profile goes on.
    for (int minute = 0; minute < 3; ++minute) {
        clock->advance(60s);
        waitUntil([] { return false; }, 50ms);
    }
    EXPECT_EQ(shownSessionId(), backEndSessionId());
    EXPECT_TRUE(desktopSwitch->silenced);
    EXPECT_LE(sent("GET", "/auth/profile"), profilesBefore + 4);
    EXPECT_EQ(sent("POST", "/focus/start"), 2u) << "ours and the other device's";
}

// A session with breaks, paused and resumed: the back-end holds the rest of it under a new id. A
// restart then goes on with the rest of the plan, its breaks where they were.
TEST_F(FocusStartRoadsEndToEndTest, AResumedSessionKeepsItsBreaksAfterARestart) {
    bool started = false;
    // 25 minutes' focus, 5 minutes' break, twice.
    focus->startFocusSession(QStringLiteral("Report"), 60, makeFocusTimeFrames(2, 25, 5, true),
                             whenStarted([&] { started = true; }));
    ASSERT_TRUE(waitUntil([&] { return started; }));
    clock->advance(10min);
    ASSERT_TRUE(endSession(false));
    clock->advance(1min);
    focus->resumeFocusSession(nullptr);
    ASSERT_TRUE(waitUntil([&] { return !focus->timerPausedSubject().value(); }));
    const QString resumed = backEndSessionId();
    ASSERT_EQ(storedSession().value_or(ProfileActiveFocusSession{}).id, resumed);

    restartAfter(0s);
    ASSERT_TRUE(waitUntil([&] { return shownSessionId() == resumed; }));
    std::vector<qint64> durations;
    for (const auto& frame : focus->focusTimeFramesSubject().value())
        durations.push_back(frame.duration);
    EXPECT_EQ(durations, (std::vector<qint64>{15 * 60, 300, 1500, 300})) << "the rest of the plan";
    const auto model = container->resolve<FocusActionViewModel>();
    clock->advance(15min + 1s);
    waitUntil([] { return false; }, 50ms);
    EXPECT_TRUE(model->currentlyInBreakSession()) << "the first break comes when it was due";
    EXPECT_EQ(Preferences::get(PreferenceKeys::focusSessionPlan).value_or(FocusSessionPlan{}).sessionId,
              resumed);
}

// ▶ while the back-end holds the start back (it carries it out after the next launch), Quit 10 s
// later, and this machine's clock set 5 or 10 minutes forward before the launch: by this machine's
// clock alone the kept start is past its read-backs. The launch's profile tells the back-end's
// clock, by which it is not: it is read back, and once the back-end holds the session it shows here
// with its time left and silences the desktop.
TEST_F(FocusStartRoadsEndToEndTest, AStartKeptOverAQuitShowsAfterTheClockWasSetForward) {
    backEndClockUnstepped();
    for (const auto forward : {5min, 10min}) {
        const QString goal = QStringLiteral("Kept, the clock %1 min forward").arg(forward.count());
        SCOPED_TRACE(goal.toStdString());
        // Long enough for the next process's launch and profile first, also on a busy machine.
        backend.delayNext(1, 5s, "/focus/start");
        clickStart(goal, 30);
        ASSERT_TRUE(keptStart());
        clock->advance(10s);
        endProcess(); // Quit
        clock->step(forward);
        startApp();
        ASSERT_TRUE(await(users->fetchProfile(QStringLiteral("the launch"))).finished);
        ASSERT_EQ(blockers(goal), 0) << "the back-end carries it out after the launch's profile";
        EXPECT_EQ(focus->startStateSubject().value(), FocusStartState::unanswered) << "read back";
        EXPECT_TRUE(keptStart());

        ASSERT_TRUE(waitUntil([&] { return blockers(goal) == 1; }));
        clock->advance(30s); // the first read-back
        ASSERT_TRUE(waitUntil([&] {
            clock->runPending();
            return !shownSessionId().isEmpty();
        }));
        EXPECT_EQ(shownSessionId(), backEndSessionId());
        EXPECT_EQ(shownGoal(), goal);
        EXPECT_NEAR(focus->timeRemaining(), 30 * 60 - 30, 2);
        EXPECT_TRUE(
            cardShowsTheSession(QStringLiteral("kept-start-clock-%1-min-forward").arg(forward.count())));
        EXPECT_TRUE(desktopSwitch->silenced);
        EXPECT_EQ(focus->startStateSubject().value(), FocusStartState::none);
        EXPECT_FALSE(keptStart());
        ASSERT_TRUE(endSession(true));
        EXPECT_FALSE(desktopSwitch->silenced);
    }
    EXPECT_EQ(sent("POST", "/focus/start"), 2u);
}

// ▶, the start's answer lost, and this machine's clock set back two minutes while the read of the
// profile that follows is on its way: the read knows the start's own session by when it left on the
// clock a step does not move. The session shows, and the start went once.
TEST_F(FocusStartRoadsEndToEndTest, ALostStartsReadAfterTheClockWasSetBackKnowsItsOwnSession) {
    backEndClockUnstepped();
    const QString goal = QStringLiteral("The clock set back");
    backend.loseAnswerNext(1, "/focus/start");
    backend.delayNext(1, held, "/auth/profile");
    const std::size_t reads = sent("GET", "/auth/profile");
    clickStart(goal, 25);
    ASSERT_TRUE(waitUntil([&] { return sent("GET", "/auth/profile") == reads + 1; }));
    clock->step(-2min);

    ASSERT_TRUE(waitUntil([&] { return startsShownByThePanel == 1; }));
    waitUntil([] { return false; }, 200ms);
    EXPECT_EQ(sent("POST", "/focus/start"), 1u);
    EXPECT_EQ(blockers(goal), 1);
    EXPECT_EQ(shownSessionId(), backEndSessionId());
    EXPECT_NEAR(focus->timeRemaining(), 25 * 60, 2);
    EXPECT_TRUE(desktopSwitch->silenced);
    EXPECT_TRUE(container->resolve<MenuFocusViewModel>()->startError().isEmpty());
}

// ▶, the start's answer lost, and another device starts its own session while the read of the
// profile that follows is on its way: the read names that session, the back-end's word. It shows
// here and silences the desktop, and the start is not sent again, which would end it.
TEST_F(FocusStartRoadsEndToEndTest, ALostStartOvertakenByAnotherDevicesStartInsideTheReadIsNotSentAgain) {
    backend.loseAnswerNext(1, "/focus/start");
    backend.delayNext(1, held, "/auth/profile");
    const std::size_t reads = sent("GET", "/auth/profile");
    clickStart(QStringLiteral("Mine"), 25);
    ASSERT_TRUE(waitUntil([&] { return sent("GET", "/auth/profile") == reads + 1; }));
    ASSERT_NO_FATAL_FAILURE(startOnAnotherDevice(QStringLiteral("Elsewhere")));
    const QString other = backEndSessionId();

    ASSERT_TRUE(waitUntil([&] { return !shownSessionId().isEmpty(); }));
    EXPECT_EQ(shownSessionId(), other);
    EXPECT_EQ(shownGoal(), QStringLiteral("Elsewhere"));
    EXPECT_TRUE(cardShowsTheSession(QStringLiteral("lost-start-overtaken-by-another-device")));
    EXPECT_TRUE(desktopSwitch->silenced);
    EXPECT_EQ(startsShownByThePanel, 1) << "the panel gives way to the session shown";
    EXPECT_TRUE(container->resolve<MenuFocusViewModel>()->startError().isEmpty());
    EXPECT_EQ(focus->startStateSubject().value(), FocusStartState::none);
    EXPECT_FALSE(keptStart());

    // No read-back follows, and the other device's session runs on at the back-end.
    for (int i = 0; i < 4; ++i) {
        clock->advance(30s);
        waitUntil([] { return false; }, 50ms);
    }
    EXPECT_EQ(sent("POST", "/focus/start"), 2u) << "ours and the other device's";
    EXPECT_EQ(backEndSessionId(), other);
    EXPECT_EQ(shownSessionId(), other);
    EXPECT_TRUE(desktopSwitch->silenced);
}
