// Starts whose outcome outlives the moment they were asked: kept over a restart, answered late
// while another device starts its own session, or a resume followed by a restart; against the
// local back-end.

#include "LateAnswersFixture.h"
#include "core/Localization.h"
#include "focus/FocusActionViewModel.h"
#include "focus/FocusSessionPlan.h"
#include "focus/PendingFocusStart.h"
#include "menu/focus/MenuFocusViewModel.h"

#include <QJsonDocument>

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

// Quit while "No answer yet" shows and start again the next day: the start is over, whatever became
// of it, and a start at launch goes at once. One left 20 s before the restart is read back and shows.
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
