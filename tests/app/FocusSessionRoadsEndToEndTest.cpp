// The focus session's roads between this machine and the back-end where answers come late, never,
// or from another device: what shows, what the desktop's switch does, and what reached the back-end.

#include "LateAnswersFixture.h"
#include "app/ApplicationStateObserving.h"
#include "core/Iso8601.h"
#include "core/Localization.h"
#include "focus/FocusActionViewModel.h"
#include "focus/FocusSessionRepository.h"
#include "focus/PendingFocusStart.h"
#include "menu/focus/FocusActionView.h"
#include "menu/focus/MenuFocusViewModel.h"
#include "support/FocusStartOutcomes.h"

#include <QAbstractButton>

#include <httplib.h>

using namespace kavri;
using namespace kavri::test;
using namespace std::chrono_literals;

namespace {

class FocusSessionRoadsEndToEndTest : public LateAnswersEndToEndTest {
protected:
    // Another device signed in as the same user ends the session there, as its stop button does.
    void endOnAnotherDevice() {
        if (otherDeviceToken.empty())
            otherDeviceToken = backend.state().signIn().accessToken;
        httplib::Client other(backend.origin());
        const auto answer = other.Post("/focus/end", {{"Authorization", "Bearer " + otherDeviceToken}}, "",
                                       "application/json");
        ASSERT_TRUE(answer);
        ASSERT_EQ(answer->status, 204);
    }
    std::size_t ends() { return sent("POST", "/focus/end"); }
    // The next end is not carried out, and answered with `status` after `held`.
    void refuseNextEndLate(int status) {
        backend::Fault fault;
        fault.status = status;
        fault.delay = held;
        fault.pathPrefix = "/focus/end";
        backend.addFault(fault);
    }
    std::string otherDeviceToken;
    // Runs the clock second by second for up to `duration`, until `done`, noting each profile
    // request as it leaves; one that left is let come back before the clock goes on.
    bool runNotingProfileRequests(std::chrono::seconds duration, const std::function<bool()>& done) {
        for (auto s = 0s; s < duration && !done(); s += 1s) {
            clock->advance(1s);
            const auto at = users->lastProfileRequestAt();
            if (at && (profileRequests.empty() || profileRequests.back() != *at)) {
                profileRequests.push_back(*at);
                waitUntil([&] { return sent("GET", "/auth/profile") >= profileRequestsSent + 1; });
                ++profileRequestsSent;
                waitUntil(done, 200ms);
            }
        }
        return done();
    }
    std::vector<QDateTime> profileRequests;
    std::size_t profileRequestsSent = 0;
    // The client's clock follows the back-end's, which stamps the sessions it starts.
    void alignClock() { clock->setWallClock(QDateTime::currentDateTimeUtc()); }
    // Runs the clock past a run-out, the countdown counting the seconds shown.
    void runOut(qint64 seconds) {
        for (qint64 i = 0; i <= seconds; ++i)
            clock->advance(1s);
    }
};

} // namespace

// Another device ends the session: at the next profile it ends here, and the desktop speaks again.
TEST_F(FocusSessionRoadsEndToEndTest, ASessionEndedOnAnotherDeviceEndsHereAtTheNextProfile) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(desktopSwitch->silenced);
    const auto card = container->resolve<FocusActionViewModel>();
    ASSERT_TRUE(card->focusSession().has_value());

    endOnAnotherDevice();
    ASSERT_TRUE(await(users->fetchProfile(QStringLiteral("a test"))).finished);
    EXPECT_TRUE(shownSessionId().isEmpty());
    EXPECT_FALSE(card->focusSession().has_value());
    EXPECT_FALSE(desktopSwitch->silenced);
    EXPECT_EQ(focus->timeRemaining(), 0);
    EXPECT_FALSE(storedSession().has_value());
    EXPECT_EQ(ends(), 1u) << "the other device's end alone: this machine sent none";

    // Started and ended elsewhere: shown, silenced, then let go.
    backend.state().startFocusSession(iso8601::format(QDateTime::currentDateTimeUtc()), 1800, "Elsewhere");
    ASSERT_TRUE(await(users->fetchProfile(QStringLiteral("a test"))).finished);
    EXPECT_EQ(shownSessionId(), backEndSessionId());
    EXPECT_TRUE(desktopSwitch->silenced);
    endOnAnotherDevice();
    ASSERT_TRUE(await(users->fetchProfile(QStringLiteral("a test"))).finished);
    EXPECT_TRUE(shownSessionId().isEmpty());
    EXPECT_FALSE(desktopSwitch->silenced);
}

// The same, with the user doing nothing: while the session shows the application asks for the
// profile itself, no more than once a minute, and the desktop speaks again within two minutes of
// the other device's end; once the session is gone nothing more is asked.
TEST_F(FocusSessionRoadsEndToEndTest, ASessionEndedOnAnotherDeviceEndsHereWithNothingDone) {
    container->resolve<ApplicationStateObserving>()->observe();
    ASSERT_TRUE(waitUntil([&] { return sent("GET", "/auth/profile") == 2u; })) << "the start's own";
    ASSERT_TRUE(start());
    ASSERT_TRUE(desktopSwitch->silenced);
    profileRequestsSent = sent("GET", "/auth/profile");
    profileRequests.push_back(*users->lastProfileRequestAt());
    const QDateTime shown = clock->now();

    EXPECT_FALSE(runNotingProfileRequests(150s, [] { return false; }));
    endOnAnotherDevice();
    const QDateTime endedElsewhere = clock->now();
    ASSERT_TRUE(runNotingProfileRequests(150s, [&] { return !desktopSwitch->silenced; }))
        << "the switch still on " << endedElsewhere.secsTo(clock->now()) << " s after the end";
    EXPECT_LE(endedElsewhere.secsTo(clock->now()), 120);
    RecordProperty("secondsUntilTheSwitchWent", int(endedElsewhere.secsTo(clock->now())));
    EXPECT_TRUE(shownSessionId().isEmpty());
    EXPECT_EQ(ends(), 1u) << "the other device's end alone";

    QStringList seconds;
    for (const auto& at : profileRequests)
        seconds << QString::number(shown.secsTo(at));
    RecordProperty("profileRequestsAtSeconds", seconds.join(QStringLiteral(" ")).toStdString());
    SCOPED_TRACE("profile requests at " + seconds.join(QStringLiteral(", ")).toStdString() + " s");
    EXPECT_GE(profileRequests.size(), 4u) << "asked while the session showed";
    for (std::size_t i = 1; i < profileRequests.size(); ++i)
        EXPECT_GE(profileRequests[i - 1].secsTo(profileRequests[i]), 60) << "request " << i;
    const std::size_t asked = profileRequests.size();
    runNotingProfileRequests(5min, [] { return false; });
    EXPECT_EQ(profileRequests.size(), asked) << "nothing asked once no session shows";
    EXPECT_EQ(sent("GET", "/auth/profile"), profileRequestsSent);
}

// A pause the back-end carried out but answered after the time-out: sent again (an end is
// repeatable), never called refused; paused here once answered, the switch off.
TEST_F(FocusSessionRoadsEndToEndTest, APauseAnsweredAfterTheTimeOutPausesHere) {
    ASSERT_TRUE(start());
    const auto card = container->resolve<FocusActionViewModel>();
    backend.holdAnswerNext(1, held, "/focus/end");
    card->endSession(false);
    ASSERT_TRUE(waitUntil([&] { return ends() == 1; }));
    // The back-end logs a request before it carries it out.
    ASSERT_TRUE(waitUntil([&] { return !backend.state().focusSession().has_value(); }))
        << "carried out at once";
    clock->advance(61s);
    waitUntil([] { return false; }, 100ms);
    EXPECT_TRUE(card->actionError().isEmpty()) << "a time-out is no refusal";
    EXPECT_TRUE(focus->requestInProgressSubject().value()) << "still on its way";

    clock->advance(15s);
    ASSERT_TRUE(waitUntil([&] { return focus->timerPausedSubject().value(); }));
    EXPECT_EQ(ends(), 2u);
    EXPECT_TRUE(card->actionError().isEmpty());
    EXPECT_FALSE(desktopSwitch->silenced);
    EXPECT_FALSE(focus->requestInProgressSubject().value());
    const qint64 left = focus->timeRemaining();
    clock->advance(10s);
    EXPECT_EQ(focus->timeRemaining(), left) << "the countdown stands still";
}

// The end owed for a run-out is refused; a new start goes while its retry waits. Answered late or
// never in time, the start is the back-end's session and no end follows it.
TEST_F(FocusSessionRoadsEndToEndTest, AStartWhileAnEndIsOwedIsNotEndedByIt) {
    // The back-end stamps the sessions on the test's clock, whose minutes run fast.
    backend.state().followClock([clock = clock] { return clock->unsteppedFromAnyThread(); });
    for (const bool answeredInTime : {true, false}) {
        SCOPED_TRACE(answeredInTime ? "answered after 20 s" : "answered after the time-out");
        bool started = false;
        focus->startFocusSession(QStringLiteral("First"), 1, {},
                                 kavri::test::whenStarted([&] { started = true; }));
        ASSERT_TRUE(waitUntil([&] { return started; }));
        const std::size_t endsBefore = ends();
        backend.respondNext(1, 503, {}, "/focus/end");
        runOut(60);
        ASSERT_TRUE(waitUntil([&] { return ends() == endsBefore + 1; }));
        ASSERT_TRUE(shownSessionId().isEmpty());
        waitUntil([] { return false; }, 100ms);

        backend.holdAnswerNext(1, held, "/focus/start");
        const QString goal = answeredInTime ? QStringLiteral("Second") : QStringLiteral("Third");
        focus->startFocusSession(goal, 25, {}, nullptr);
        ASSERT_TRUE(waitUntil([&] { return blockers(goal) == 1; })) << "carried out at once";
        clock->advance(answeredInTime ? 20s : 61s);
        if (!answeredInTime) {
            ASSERT_TRUE(waitUntil([&] {
                clock->runPending();
                return focus->startStateSubject().value() == FocusStartState::unanswered;
            }));
            clock->advance(30s); // the read-back
        }
        ASSERT_TRUE(waitUntil([&] {
            clock->runPending();
            return shownSessionId() == backEndSessionId();
        }));
        clock->advance(2min);
        waitUntil([] { return false; }, 100ms);
        EXPECT_EQ(ends(), endsBefore + 1) << "no end after the start";
        EXPECT_EQ(shownSessionId(), backEndSessionId());
        EXPECT_TRUE(desktopSwitch->silenced);
        EXPECT_EQ(sent("POST", "/focus/start"), answeredInTime ? 2u : 4u);

        ASSERT_TRUE(endSession(true));
    }
}

// The hot key's start waits for an answer held past the time-out; the panel's ▶ meanwhile starts
// nothing: one session, one blocker, and the pending start shows in the menu and the panel.
TEST_F(FocusSessionRoadsEndToEndTest, OneStartAtATimeWhoeverAsks) {
    const auto panel = container->resolve<MenuFocusViewModel>();
    panel->setFocusDurationInMin(25);
    backend.holdAnswerNext(1, held, "/focus/start");
    focus->startFocusSession(QStringLiteral("From the key"), 25, {}, nullptr);
    ASSERT_TRUE(waitUntil([&] { return sent("POST", "/focus/start") == 1; }));
    EXPECT_EQ(panel->startState(), FocusStartState::onItsWay);
    EXPECT_TRUE(panel->doingAPICall());
    panel->startFocus(nullptr);
    clock->advance(40s);
    panel->startFocus(nullptr);

    clock->advance(21s); // past the time-out
    ASSERT_TRUE(waitUntil([&] {
        clock->runPending();
        return panel->startState() == FocusStartState::unanswered;
    }));
    EXPECT_EQ(panel->startError(), localized(QStringLiteral("menu_focus_view_start_unconfirmed")));
    panel->startFocus(nullptr);
    focus->startFocusSession(QStringLiteral("From the key"), 25, {}, nullptr);

    clock->advance(30s); // the read-back finds it
    ASSERT_TRUE(waitUntil([&] {
        clock->runPending();
        return !shownSessionId().isEmpty();
    }));
    EXPECT_EQ(shownSessionId(), backEndSessionId());
    EXPECT_EQ(sent("POST", "/focus/start"), 1u);
    EXPECT_EQ(blockers(QStringLiteral("From the key")), 1);
    EXPECT_EQ(panel->startState(), FocusStartState::none);
    EXPECT_TRUE(panel->startError().isEmpty()) << "the line goes when the session shows";
}

// Quit with an end owed: the next process finds the session past its end at the back-end, ends it
// there, and never silences the desktop for it.
TEST_F(FocusSessionRoadsEndToEndTest, AQuitWithAnEndOwedSilencesNothingAtTheNextStart) {
    alignClock();
    // The minute that runs out passes at the back-end too.
    backend.state().followClock([clock = clock] { return clock->nowFromAnyThread(); });
    bool started = false;
    focus->startFocusSession(QStringLiteral("Short"), 1, {},
                             kavri::test::whenStarted([&] { started = true; }));
    ASSERT_TRUE(waitUntil([&] { return started; }));
    backend.respondNext(1000, 503, {}, "/focus/end");
    runOut(60);
    ASSERT_TRUE(waitUntil([&] { return ends() == 1; }));
    ASSERT_FALSE(desktopSwitch->silenced);
    ASSERT_TRUE(backend.state().focusSession().has_value()) << "the back-end never took the end";

    startApp();
    backend.clearFaults();
    const int writes = desktopSwitch->writes;
    ASSERT_TRUE(await(users->fetchProfile(QStringLiteral("a test"))).finished);
    EXPECT_TRUE(shownSessionId().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return !backend.state().focusSession().has_value(); }));
    EXPECT_EQ(desktopSwitch->writes, writes) << "no write to the switch";
    EXPECT_FALSE(desktopSwitch->silenced);

    // A start then is the only session, silenced once.
    alignClock();
    ASSERT_TRUE(start());
    EXPECT_EQ(desktopSwitch->writes, writes + 1);
    clock->advance(5s);
    EXPECT_TRUE(desktopSwitch->silenced);
}

// A stop with no answer in time waits to be sent again; the planned end comes inside that wait. A
// start then goes at once and shows: nothing is on the wire for it to wait for.
TEST_F(FocusSessionRoadsEndToEndTest, AStartAfterAStopWhoseRetryWaitsPastThePlannedEndGoesAtOnce) {
    alignClock();
    bool started = false;
    focus->startFocusSession(QStringLiteral("Short"), 1, {},
                             kavri::test::whenStarted([&] { started = true; }));
    ASSERT_TRUE(waitUntil([&] { return started; }));
    const auto repository = container->resolve<FocusSessionRepository>();
    backend.holdAnswerNext(1, held, "/focus/end");
    focus->endFocusSession(true, nullptr, nullptr);
    ASSERT_TRUE(waitUntil([&] { return ends() == 1; }));
    clock->advance(58s);
    clock->advance(2s); // no answer in time
    ASSERT_TRUE(waitUntil([&] { return repository->life().retryWaits; }));
    clock->advance(2s); // the planned end, inside the wait
    ASSERT_TRUE(waitUntil([&] { return repository->life().phase == FocusPhase::endOwed; }));
    ASSERT_TRUE(shownSessionId().isEmpty());

    alignClock();
    std::optional<FocusStartOutcome> outcome;
    focus->startFocusSession(QStringLiteral("Next"), 25, {}, [&](FocusStartOutcome o) { outcome = o; });
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    EXPECT_EQ(*outcome, FocusStartOutcome::started);
    EXPECT_EQ(shownSessionId(), backEndSessionId());
    EXPECT_TRUE(desktopSwitch->silenced);
    clock->advance(2min);
    waitUntil([] { return false; }, 100ms);
    EXPECT_EQ(ends(), 1u) << "the end owed for the first session is not sent over the new one";
    EXPECT_EQ(sent("POST", "/focus/start"), 2u);
}

// The process is killed while its start is on its way, and the back-end carries the start out after
// the next process asked for the profile: that process reads it back, shows it and silences the
// desktop, and a ▶ then starts nothing new.
TEST_F(FocusSessionRoadsEndToEndTest, AStartOnItsWayAtAKillShowsAfterTheRestart) {
    alignClock();
    backend.delayNext(1, held, "/focus/start");
    focus->startFocusSession(QStringLiteral("Before the kill"), 25, {}, nullptr);
    ASSERT_TRUE(waitUntil([&] { return Preferences::get(PreferenceKeys::focusStartOnItsWay).has_value(); }));
    startApp(); // no quit: the process is gone
    ASSERT_TRUE(await(users->fetchProfile(QStringLiteral("a test"))).finished);
    EXPECT_TRUE(shownSessionId().isEmpty()) << "not carried out yet";
    EXPECT_EQ(focus->startStateSubject().value(), FocusStartState::unanswered);
    ASSERT_TRUE(waitUntil([&] { return blockers(QStringLiteral("Before the kill")) == 1; }));

    clock->advance(30s); // the read-back
    ASSERT_TRUE(waitUntil([&] {
        clock->runPending();
        return !shownSessionId().isEmpty();
    }));
    EXPECT_EQ(shownSessionId(), backEndSessionId());
    EXPECT_TRUE(desktopSwitch->silenced);
    EXPECT_FALSE(Preferences::get(PreferenceKeys::focusStartOnItsWay).has_value());

    const auto panel = container->resolve<MenuFocusViewModel>();
    panel->setFocusDurationInMin(25);
    panel->startFocus(nullptr);
    waitUntil([] { return false; }, 100ms);
    EXPECT_EQ(sent("POST", "/focus/start"), 1u);
    EXPECT_EQ(blockers(QStringLiteral("Before the kill")), 1);
}

// A resume is a start: with no answer in time it says so, is not asked again, and shows once the
// back-end holds it.
TEST_F(FocusSessionRoadsEndToEndTest, AResumeWithNoAnswerInTimeSaysSoAndShowsWhenItLands) {
    ASSERT_TRUE(start());
    const auto card = container->resolve<FocusActionViewModel>();
    ASSERT_TRUE(endSession(false));
    ASSERT_TRUE(focus->timerPausedSubject().value());

    backend.holdAnswerNext(1, held, "/focus/start");
    focus->resumeFocusSession(nullptr);
    ASSERT_TRUE(waitUntil([&] { return sent("POST", "/focus/start") == 2; }));
    clock->advance(61s);
    ASSERT_TRUE(waitUntil([&] {
        clock->runPending();
        return focus->startStateSubject().value() == FocusStartState::unanswered;
    }));
    EXPECT_EQ(card->actionError(), localized(QStringLiteral("menu_focus_view_start_unconfirmed")));
    const FocusActionView shown(FocusActionView::Dependencies{card, focus, nullptr, nullptr},
                                QColor(Qt::blue));
    const auto* resume = shown.findChild<QAbstractButton*>(QStringLiteral("startButton"));
    ASSERT_TRUE(resume);
    EXPECT_FALSE(resume->isEnabled()) << "the resume is grey";
    EXPECT_TRUE(focus->timerPausedSubject().value());
    focus->resumeFocusSession(nullptr);
    waitUntil([] { return false; }, 100ms);
    EXPECT_EQ(sent("POST", "/focus/start"), 2u) << "a second resume is not taken";

    clock->advance(30s); // the read-back finds it
    ASSERT_TRUE(waitUntil([&] {
        clock->runPending();
        return !focus->timerPausedSubject().value();
    }));
    EXPECT_EQ(storedSession().value_or(ProfileActiveFocusSession{}).id, backEndSessionId());
    EXPECT_TRUE(desktopSwitch->silenced);
    EXPECT_TRUE(card->actionError().isEmpty());
    EXPECT_EQ(sent("POST", "/focus/start"), 2u);
}

// A stop pressed while the pause is on its way is the user's last word: one end, the session stopped.
TEST_F(FocusSessionRoadsEndToEndTest, AStopWhileThePauseIsOnItsWayStopsTheSession) {
    ASSERT_TRUE(start());
    backend.holdAnswerNext(1, held, "/focus/end");
    bool paused = false, stopped = false;
    focus->endFocusSession(
        false, [&] { paused = true; }, nullptr);
    ASSERT_TRUE(waitUntil([&] { return ends() == 1; }));
    const qint64 left = focus->timeRemaining();
    clock->advance(1500ms);
    EXPECT_EQ(focus->timeRemaining(), left) << "the countdown stands still from the click";
    focus->endFocusSession(
        true, [&] { stopped = true; }, nullptr);
    ASSERT_TRUE(waitUntil([&] { return stopped; }));
    EXPECT_TRUE(paused);
    EXPECT_EQ(ends(), 1u);
    EXPECT_TRUE(shownSessionId().isEmpty());
    EXPECT_FALSE(focus->timerPausedSubject().value());
    EXPECT_FALSE(storedSession().has_value());
    EXPECT_FALSE(desktopSwitch->silenced);
}

// A stop pressed while the pause is on its way joins it, and the back-end refuses that end. The
// session runs on and says so: its countdown counts on, and at its planned end it runs out here,
// sends its end once and lets the desktop speak.
TEST_F(FocusSessionRoadsEndToEndTest, ARefusedStopThatJoinedAPauseCountsOnToTheRunOut) {
    alignClock();
    bool started = false;
    focus->startFocusSession(QStringLiteral("Short"), 1, {},
                             kavri::test::whenStarted([&] { started = true; }));
    ASSERT_TRUE(waitUntil([&] { return started; }));
    refuseNextEndLate(500);
    bool pauseFailed = false, stopFailed = false;
    focus->endFocusSession(false, nullptr, [&] { pauseFailed = true; });
    ASSERT_TRUE(waitUntil([&] { return ends() == 1; }));
    const qint64 left = focus->timeRemaining();
    clock->advance(1500ms);
    focus->endFocusSession(true, nullptr, [&] { stopFailed = true; });
    ASSERT_TRUE(waitUntil([&] { return stopFailed; }));
    EXPECT_TRUE(pauseFailed);
    EXPECT_EQ(shownSessionId(), backEndSessionId()) << "runs on";
    EXPECT_TRUE(desktopSwitch->silenced);
    EXPECT_FALSE(focus->timerPausedSubject().value());

    clock->advance(10s);
    EXPECT_EQ(focus->timeRemaining(), left - 10) << "the countdown counts on from where the pause froze it";
    runOut(left - 10);
    ASSERT_TRUE(waitUntil([&] { return ends() == 2; })) << "the run-out's end";
    EXPECT_TRUE(shownSessionId().isEmpty());
    EXPECT_FALSE(desktopSwitch->silenced);
    EXPECT_FALSE(storedSession().has_value());
    const auto repository = container->resolve<FocusSessionRepository>();
    ASSERT_TRUE(waitUntil([&] { return repository->life().phase == FocusPhase::none; })) << "the end taken";
    clock->advance(2min);
    waitUntil([] { return false; }, 100ms);
    EXPECT_EQ(ends(), 2u) << "one end at the planned end";
}

// A pause gets no answer in time and waits to be sent again; meanwhile the profile still names the
// session, as the back-end never carried the pause out. The countdown stays where the click froze
// it, and the pause sent again keeps those seconds.
TEST_F(FocusSessionRoadsEndToEndTest, AProfileWhileAPauseWaitsForItsRetryLeavesTheCountdownStill) {
    ASSERT_TRUE(start());
    const auto repository = container->resolve<FocusSessionRepository>();
    // Not carried out, and answered only after the time-out.
    refuseNextEndLate(503);
    bool paused = false;
    focus->endFocusSession(
        false, [&] { paused = true; }, nullptr);
    ASSERT_TRUE(waitUntil([&] { return ends() == 1; }));
    const qint64 left = focus->timeRemaining();
    clock->advance(61s);
    ASSERT_TRUE(waitUntil([&] { return repository->life().retryWaits; }));
    EXPECT_EQ(focus->timeRemaining(), left);

    ASSERT_TRUE(await(users->fetchProfile(QStringLiteral("a test"))).finished);
    ASSERT_EQ(storedSession().value_or(ProfileActiveFocusSession{}).id, backEndSessionId())
        << "the profile names the session";
    clock->advance(5s);
    EXPECT_EQ(focus->timeRemaining(), left) << "the countdown stands still";
    EXPECT_TRUE(desktopSwitch->silenced) << "not paused yet";

    clock->advance(15s); // the pause goes again, and is carried out
    ASSERT_TRUE(waitUntil([&] {
        clock->runPending();
        return paused;
    }));
    EXPECT_EQ(ends(), 2u);
    EXPECT_TRUE(focus->timerPausedSubject().value());
    EXPECT_EQ(focus->timeRemaining(), left) << "paused with the seconds of the click";
    EXPECT_FALSE(desktopSwitch->silenced);
}

// Two goal changes on their way across the planned end: the first answer finds the session past its
// end, and it runs out then, with its end sent once; the second, timed out later, changes nothing.
TEST_F(FocusSessionRoadsEndToEndTest, TwoChangesOnTheirWayAcrossThePlannedEndRunOutAtTheFirstAnswer) {
    alignClock();
    backend.state().followClock([clock = clock] { return clock->nowFromAnyThread(); });
    bool started = false;
    focus->startFocusSession(QStringLiteral("Short"), 1, {},
                             kavri::test::whenStarted([&] { started = true; }));
    ASSERT_TRUE(waitUntil([&] { return started; }));
    clock->advance(55s);
    backend.holdAnswerNext(1, held, "/focus/update");
    // The second answer comes after the time-out, whenever the machine gets to it.
    backend.holdAnswerNext(1, 30s, "/focus/update");
    int answered = 0, failed = 0;
    for (const auto& goal : {QStringLiteral("First"), QStringLiteral("Second")})
        sinkUntilDone<ProfileActiveFocusSession, NetworkingError>(
            focus->updateFocusGoal(goal), [&](const ProfileActiveFocusSession&) { ++answered; },
            [&](const Completion<NetworkingError>& completion) { failed += completion.isFailure(); });
    ASSERT_TRUE(waitUntil([&] { return sent("POST", "/focus/update") == 2; }));
    clock->advance(10s); // past the planned end: the countdown stands for the changes
    EXPECT_FALSE(shownSessionId().isEmpty());

    ASSERT_TRUE(waitUntil([&] { return answered == 1; }));
    EXPECT_TRUE(shownSessionId().isEmpty()) << "ran out at the first answer";
    EXPECT_FALSE(desktopSwitch->silenced);
    ASSERT_TRUE(waitUntil([&] { return ends() == 1; }));
    // Its answer taken before the clock moves on, so a busy machine does not time the end out.
    ASSERT_TRUE(waitUntil([&] {
        return container->resolve<FocusSessionRepository>()->life().phase == FocusPhase::none;
    })) << "the end taken";
    EXPECT_EQ(failed, 0) << "the second is still on its way";

    clock->advance(61s); // the second times out
    ASSERT_TRUE(waitUntil([&] { return failed == 1; }));
    clock->advance(2min);
    waitUntil([] { return false; }, 100ms);
    EXPECT_EQ(ends(), 1u);
    EXPECT_TRUE(shownSessionId().isEmpty());
    EXPECT_FALSE(desktopSwitch->silenced);
}
