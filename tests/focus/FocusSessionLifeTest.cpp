// The focus session's life between this machine and the back-end: the roads as (state, event) ->
// (state, actions). The walk of every state it can reach is FocusSessionLifeWalkTest.cpp.

#include "FocusLifePrinting.h"

#include <gtest/gtest.h>

using namespace kavri;

namespace {

using P = FocusPhase;
using E = FocusEventKind;
using A = FocusAction;
using W = FocusWrite;
using Actions = std::vector<FocusAction>;
using Life = FocusSessionLife;

// The session shown here in most rows. The three ids are defined above the table because globals
// of one source file are initialised in the order they are written: below it, the rows would copy
// strings not yet built.
const QString mine = QStringLiteral("s1");
// An id this machine did not have before: a resume comes back under it, since the back-end gives
// the resumed session an id of its own, and another device's session arrives with it.
const QString other = QStringLiteral("s2");
// The session from before: the one a start is to replace, or the one whose end is still owed.
// Keeping it apart from the new id shows which of the two a step kept, as when the read-backs end
// without a new session and this one runs on.
const QString old = QStringLiteral("s0");

// A state in a line: st(P::running, mine).write(W::stop).
struct st : FocusLifeState {
    // Sets only the phase and the session shown; the rest keeps the defaults of FocusLifeState. A
    // row therefore names just what differs, and a flag left out of its expected state is expected
    // at its default. Without a second argument the id is empty, which means that no session
    // shows.
    st(P p, QString shown = {}) {
        phase = p;
        sessionId = std::move(shown);
    }
    // Tells which request holds the state, and for an end it stays set between two tries. The
    // write alone does not say that something is on the wire: a stop without an answer keeps
    // W::stop and gains the retry flag.
    st& write(W w) {
        inFlight = w;
        return *this;
    }
    // The session whose end the back-end has still to take, kept apart from the one shown. It
    // outlives a start: when the end gets no answer the start goes and the debt stays. A refused
    // start then sends the end, while an answered start drops the debt, as the new session
    // replaces the old one.
    st& owes(QString id) {
        owedEndId = std::move(id);
        return *this;
    }
    // Remembers a session that ended here, so that a late copy of the profile cannot bring it
    // back: in none with s1 ended, a profile naming s1 changes nothing, while one naming an
    // unknown id would show it as a new session.
    st& ended(QString id) {
        endedId = std::move(id);
        return *this;
    }
    // Goes with a stop, pause or end that got no answer: the write stays set but nothing is on the
    // wire. A start asked over an owed end depends on it. With the flag, the retry is cancelled
    // and the start is sent at once; without it, the start has to wait for the end's answer.
    st& waitingForRetry() {
        retryWaits = true;
        return *this;
    }
    // The phase is already starting while the write is still W::end, so no start has been sent.
    // The end's outcome lets it go: answered or unanswered, the write becomes W::start and
    // sendStart follows.
    st& waitingStart() {
        startWaits = true;
        return *this;
    }
    // Tells a resume from a start that replaces the session shown, as both are starting with an
    // id. It decides where a failure leads: when the read-backs end without a find, a resume falls
    // back to paused, while a replacing start leaves the old session running and switches the
    // desktop on for it.
    st& resume() {
        resuming = true;
        return *this;
    }
    // Sets the number of changes on their way and does not add to it. The countdown may count
    // again only when the last one is settled: from 2, an answer leaves 1 and holds the countdown
    // again after showing the copy; from 1, it leaves 0 and there is no hold. The count can
    // outlive the session, as changes may still be unanswered when it runs out.
    st& changing(int n) {
        updates = n;
        return *this;
    }
    // Does not touch the count, so a row with a skip on its way also says changing(1). The flag
    // makes the life refuse a further skip or goal change with changeNotTaken, since a skip sent
    // twice would shorten the session twice.
    st& skip() {
        skipping = true;
        return *this;
    }
    // A goal the back-end has still to get, because a pause or resume is on its way. If the pause
    // is refused or the resume taken, sendKeptGoal clears the flag and the change count becomes 1.
    // If the pause is taken, the flag goes and the paused session holds the goal. A goal given
    // while already paused needs no flag.
    st& keptGoal() {
        goalKept = true;
        return *this;
    }
};

struct Row {
    const char* why;
    // A state built with st is cut down to its base here. Nothing is lost, as st adds functions
    // but no fields; a field added to st would vanish without a word.
    FocusLifeState before;
    FocusEvent event;
    FocusLifeState after;
    // In the order they are to be carried out. An empty list does not mean that the state stays: a
    // start asked while an end is on the wire only changes the state.
    Actions actions;
};

// Each row is one step on its own, and the state after it is not handed to the next row.
// Neighbours often continue each other all the same: a stop gets no answer and waits for its
// retry, the planned end passes and turns it into an end owed, then a start cancels the retry and
// goes at once. A new flag or action has to be added to each row whose outcome it changes.
const std::vector<Row> roads = {
    {"a stored session that still runs shows with the switch left as it is",
     st(P::none),
     ev(E::restarted, mine),
     st(P::restored, mine),
     {A::showArrived, A::keepSwitch}},
    {"a stored session over while no process ran: nothing is switched on the stored word",
     st(P::none),
     ev(E::restarted, mine, true),
     st(P::none),
     {}},
    {"a start the last process never heard of is read back after a restart",
     st(P::none),
     ev(E::restartedAfterStart),
     st(P::startUnknown),
     {A::readBackLater}},
    {"with the session it was to replace shown as it was",
     st(P::none),
     ev(E::restartedAfterStart, old),
     st(P::startUnknown, old),
     {A::showArrived, A::keepSwitch, A::readBackLater}},

    {"a start leaves", st(P::none), ev(E::startAsked), st(P::starting).write(W::start), {A::sendStart}},
    {"one start at a time, whoever asks",
     st(P::starting).write(W::start),
     ev(E::startAsked),
     st(P::starting).write(W::start),
     {A::startNotTaken}},
    {"nor while the first one's outcome is unknown",
     st(P::startUnknown),
     ev(E::startAsked),
     st(P::startUnknown),
     {A::startNotTaken}},
    {"the start answered runs",
     st(P::starting).write(W::start),
     ev(E::startAnswered, mine),
     st(P::running, mine),
     {A::showArrived, A::switchOn, A::storeSession, A::startDone}},
    {"refused: nothing changes but the caller hears it",
     st(P::starting).write(W::start),
     ev(E::startRefused),
     st(P::none),
     {A::startFailed}},
    {"no answer in time: read back, never sent again, and the caller hears so",
     st(P::starting).write(W::start),
     ev(E::startLate),
     st(P::startUnknown),
     {A::readBackLater, A::startUnanswered}},
    {"the read-back finds it",
     st(P::startUnknown),
     ev(E::readBackFound, mine),
     st(P::running, mine),
     {A::showArrived, A::switchOn, A::storeSession}},
    {"the reads end without it", st(P::startUnknown), ev(E::readBacksOver), st(P::none), {}},
    {"the session it was to replace runs on, the switch on for it whatever the last process left",
     st(P::startUnknown, old),
     ev(E::readBacksOver),
     st(P::running, old),
     {A::switchOn}},
    {"found while a change is on its way: the countdown stands until the change's answer",
     st(P::startUnknown, old).changing(1),
     ev(E::readBackFound, mine),
     st(P::running, mine).changing(1),
     {A::showArrived, A::holdCountdown, A::switchOn, A::storeSession}},
    {"a session shows: whoever asks, the user ends it first",
     st(P::running, mine),
     ev(E::startAsked),
     st(P::running, mine),
     {A::startNotTaken}},
    {"a write on its way goes first",
     st(P::running, mine).write(W::stop),
     ev(E::startAsked),
     st(P::running, mine).write(W::stop),
     {A::startNotTaken}},

    // A start over an end owed.
    {"the end on the wire is answered first",
     st(P::endOwed).owes(old).ended(old).write(W::end),
     ev(E::startAsked),
     st(P::starting).owes(old).ended(old).write(W::end).waitingStart(),
     {}},
    {"an end waiting for its retry waits on; the start goes",
     st(P::endOwed).owes(old).write(W::end).waitingForRetry(),
     ev(E::startAsked),
     st(P::starting).owes(old).write(W::start),
     {A::cancelEndRetry, A::sendStart}},
    {"the end the start waited for is taken: the start goes",
     st(P::starting).owes(old).write(W::end).waitingStart(),
     ev(E::endAnswered),
     st(P::starting).write(W::start),
     {A::endedAtBackEnd, A::sendStart}},
    {"the end got no answer: the start goes, the end stays owed and is not sent meanwhile",
     st(P::starting).owes(old).write(W::end).waitingStart(),
     ev(E::endUnanswered),
     st(P::starting).owes(old).write(W::start),
     {A::sendStart}},
    {"the new session replaces the one whose end was owed",
     st(P::starting).owes(old).write(W::start),
     ev(E::startAnswered, mine),
     st(P::running, mine),
     {A::showArrived, A::switchOn, A::storeSession, A::startDone}},
    {"refused: the end owed goes now",
     st(P::starting).owes(old).write(W::start),
     ev(E::startRefused),
     st(P::endOwed).owes(old).write(W::end),
     {A::startFailed, A::sendEnd}},

    // A stop or pause with no answer in time, and the planned end inside its wait.
    {"a stop with no answer waits to go again",
     st(P::running, mine).write(W::stop),
     ev(E::endUnanswered),
     st(P::running, mine).write(W::stop).waitingForRetry(),
     {A::retryEndLater}},
    {"the planned end comes inside the wait: the stop is the end owed, still waiting for its retry",
     st(P::running, mine).write(W::stop).waitingForRetry(),
     ev(E::plannedEndPassed),
     st(P::endOwed).owes(mine).ended(mine).write(W::end).waitingForRetry(),
     {A::finish, A::switchOff, A::storeNone, A::stopDone}},
    {"a start then goes at once: nothing is on the wire to wait for",
     st(P::endOwed).owes(mine).ended(mine).write(W::end).waitingForRetry(),
     ev(E::startAsked),
     st(P::starting).owes(mine).ended(mine).write(W::start),
     {A::cancelEndRetry, A::sendStart}},
    {"the wait is over: the end goes again",
     st(P::endOwed).owes(mine).write(W::end).waitingForRetry(),
     ev(E::endRetryDue),
     st(P::endOwed).owes(mine).write(W::end),
     {A::sendEnd}},

    // Stop, pause and resume.
    {"the stop leaves",
     st(P::running, mine),
     ev(E::stopAsked),
     st(P::running, mine).write(W::stop),
     {A::sendEnd}},
    {"the pause leaves, the countdown stands still from the click",
     st(P::running, mine),
     ev(E::pauseAsked),
     st(P::running, mine).write(W::pause),
     {A::holdCountdown, A::sendEnd}},
    {"a stop while the pause is on its way: the pause's end serves as the stop, the countdown counts on",
     st(P::running, mine).write(W::pause),
     ev(E::stopAsked),
     st(P::running, mine).write(W::stop),
     {A::releaseCountdown, A::endJoined}},
    {"while a change holds the countdown it stands on",
     st(P::running, mine).write(W::pause).changing(1),
     ev(E::stopAsked),
     st(P::running, mine).write(W::stop).changing(1),
     {A::endJoined}},
    {"the stop answered: over here, the desktop speaks",
     st(P::running, mine).write(W::stop),
     ev(E::endAnswered),
     st(P::none).ended(mine),
     {A::finish, A::switchOff, A::storeNone, A::endedAtBackEnd, A::stopDone}},
    {"the pause answered",
     st(P::running, mine).write(W::pause),
     ev(E::endAnswered),
     st(P::paused, mine),
     {A::pauseCountdown, A::switchOff, A::storeNone, A::endedAtBackEnd, A::pauseDone}},
    {"a refused pause counts on from where it stood",
     st(P::running, mine).write(W::pause),
     ev(E::endRefused),
     st(P::running, mine),
     {A::releaseCountdown, A::pauseFailed}},
    {"a refused stop: the session runs on and says so",
     st(P::running, mine).write(W::stop),
     ev(E::endRefused),
     st(P::running, mine),
     {A::stopFailed}},
    {"the resume is a start",
     st(P::paused, mine),
     ev(E::resumeAsked),
     st(P::starting, mine).write(W::start).resume(),
     {A::sendResume}},
    {"one start at a time: a second resume is not taken",
     st(P::starting, mine).write(W::start).resume(),
     ev(E::resumeAsked),
     st(P::starting, mine).write(W::start).resume(),
     {A::startNotTaken}},
    {"the resume answered: the countdown goes on",
     st(P::starting, mine).write(W::start).resume(),
     ev(E::startAnswered, other),
     st(P::running, other),
     {A::resumeCountdown, A::switchOn, A::storeSession, A::startDone}},
    {"the resume with no answer in time is read back, and its caller hears so",
     st(P::starting, mine).write(W::start).resume(),
     ev(E::startLate),
     st(P::startUnknown, mine).resume(),
     {A::readBackLater, A::startUnanswered}},
    {"the resume found later runs",
     st(P::startUnknown, mine).resume(),
     ev(E::readBackFound, other),
     st(P::running, other),
     {A::resumeCountdown, A::switchOn, A::storeSession}},
    {"the resume never carried out stays paused",
     st(P::startUnknown, mine).resume(),
     ev(E::readBacksOver),
     st(P::paused, mine),
     {}},
    {"a refused resume stays paused, and its caller hears so",
     st(P::starting, mine).write(W::start).resume(),
     ev(E::startRefused),
     st(P::paused, mine),
     {A::startFailed}},

    // The back-end's word.
    {"the session ended elsewhere: it ends here and the desktop speaks again",
     st(P::running, mine),
     ev(E::profileAnswered),
     st(P::none),
     {A::clear, A::switchOff, A::storeNone}},
    {"a stop waiting for its retry that the back-end carried out",
     st(P::running, mine).write(W::stop).waitingForRetry(),
     ev(E::profileAnswered),
     st(P::none).ended(mine),
     {A::finish, A::switchOff, A::storeNone, A::cancelEndRetry, A::stopDone}},
    {"a copy of the profile naming a session ended here does not bring it back",
     st(P::none).ended(mine),
     ev(E::profileAnswered, mine),
     st(P::none).ended(mine),
     {}},
    {"a copy while the pause waits for its retry shows, its countdown frozen at the click",
     st(P::running, mine).write(W::pause).waitingForRetry(),
     ev(E::profileAnswered, mine),
     st(P::running, mine).write(W::pause).waitingForRetry(),
     {A::takeCopy, A::storeSession}},
    {"a copy of the running session re-bases the countdown",
     st(P::running, mine),
     ev(E::profileAnswered, mine),
     st(P::running, mine),
     {A::showCopy, A::storeSession}},
    {"another device's session arrives",
     st(P::none),
     ev(E::profileAnswered, other),
     st(P::running, other),
     {A::showArrived, A::switchOn, A::storeSession}},
    {"a session past its end ends here without touching the switch",
     st(P::none),
     ev(E::profileAnswered, old, true),
     st(P::endOwed).owes(old).ended(old).write(W::end),
     {A::markPastEnd, A::storeNone, A::sendEnd}},
    {"the restored session confirmed: the switch goes on",
     st(P::restored, mine),
     ev(E::profileAnswered, mine),
     st(P::running, mine),
     {A::showCopy, A::switchOn, A::storeSession}},
    {"never confirmed by its planned end: taken away, no end sent",
     st(P::restored, mine),
     ev(E::plannedEndPassed),
     st(P::none),
     {A::clear, A::switchOff}},
    {"the planned end: ended here at once, the end sent",
     st(P::running, mine),
     ev(E::plannedEndPassed),
     st(P::endOwed).owes(mine).ended(mine).write(W::end),
     {A::finish, A::switchOff, A::storeNone, A::sendEnd}},
    {"the session to be replaced runs out while the start is on its way: its end is owed, not sent",
     st(P::starting, mine).write(W::start),
     ev(E::plannedEndPassed),
     st(P::starting).owes(mine).ended(mine).write(W::start),
     {A::finish, A::switchOff, A::storeNone}},

    // Goal changes and skipped breaks.
    {"a skip holds the countdown",
     st(P::running, mine),
     ev(E::updateAsked),
     st(P::running, mine).changing(1).skip(),
     {A::holdCountdown, A::sendUpdate}},
    {"a second skip while the first is on its way is not taken: it would shorten the session twice",
     st(P::running, mine).changing(1).skip(),
     ev(E::updateAsked),
     st(P::running, mine).changing(1).skip(),
     {A::changeNotTaken}},
    {"nor a goal change that would cross it",
     st(P::running, mine).changing(1).skip(),
     ev(E::goalAsked),
     st(P::running, mine).changing(1).skip(),
     {A::changeNotTaken}},
    {"nor a skip while a pause is on its way: the back-end will hold no session",
     st(P::running, mine).write(W::pause),
     ev(E::updateAsked),
     st(P::running, mine).write(W::pause),
     {A::changeNotTaken}},
    {"a goal change holds the countdown",
     st(P::running, mine),
     ev(E::goalAsked),
     st(P::running, mine).changing(1),
     {A::holdCountdown, A::sendUpdate}},
    {"goal, then Pause: the change's copy shows its goal, the countdown frozen at the click",
     st(P::running, mine).write(W::pause).changing(1),
     ev(E::updateAnswered, mine),
     st(P::running, mine).write(W::pause),
     {A::takeCopy, A::storeSession}},
    {"its answer after the pause's: the paused session takes it, nothing is stored",
     st(P::paused, mine).changing(1),
     ev(E::updateAnswered, mine),
     st(P::paused, mine),
     {A::takeCopy}},
    {"Pause, then goal: kept here, as the back-end will hold no session",
     st(P::running, mine).write(W::pause),
     ev(E::goalAsked),
     st(P::running, mine).write(W::pause).keptGoal(),
     {A::keepGoal}},
    {"the pause taken: the paused session holds the goal kept, which the resume sends",
     st(P::running, mine).write(W::pause).keptGoal(),
     ev(E::endAnswered),
     st(P::paused, mine),
     {A::pauseCountdown, A::switchOff, A::storeNone, A::endedAtBackEnd, A::pauseDone}},
    {"the pause refused: the session runs on at the back-end, which gets the goal now",
     st(P::running, mine).write(W::pause).keptGoal(),
     ev(E::endRefused),
     st(P::running, mine).changing(1),
     {A::sendKeptGoal, A::pauseFailed}},
    {"a goal while paused is kept here",
     st(P::paused, mine),
     ev(E::goalAsked),
     st(P::paused, mine),
     {A::keepGoal}},
    {"a goal while the resume is on its way is kept, and sent once the resume is taken",
     st(P::starting, mine).write(W::start).resume(),
     ev(E::goalAsked),
     st(P::starting, mine).write(W::start).resume().keptGoal(),
     {A::keepGoal}},
    {"the resume taken: the goal kept goes to the resumed session",
     st(P::starting, mine).write(W::start).resume().keptGoal(),
     ev(E::startAnswered, other),
     st(P::running, other).changing(1),
     {A::resumeCountdown, A::holdCountdown, A::switchOn, A::storeSession, A::sendKeptGoal, A::startDone}},
    {"no resume while a change is on its way: its answer lands on the paused session",
     st(P::paused, mine).changing(1),
     ev(E::resumeAsked),
     st(P::paused, mine).changing(1),
     {A::startNotTaken}},
    {"its answer re-bases it",
     st(P::running, mine).changing(1),
     ev(E::updateAnswered, mine),
     st(P::running, mine),
     {A::showCopy, A::storeSession}},
    {"with another change on its way it stands on",
     st(P::running, mine).changing(2),
     ev(E::updateAnswered, mine),
     st(P::running, mine).changing(1),
     {A::showCopy, A::holdCountdown, A::storeSession}},
    {"a copy past its planned end runs out at once, whatever the change still on its way",
     st(P::running, mine).changing(2),
     ev(E::updateAnswered, mine, true),
     st(P::endOwed).owes(mine).ended(mine).write(W::end).changing(1),
     {A::finish, A::switchOff, A::storeNone, A::sendEnd}},
    {"a failed change counts on from where it stood",
     st(P::running, mine).changing(1),
     ev(E::updateFailed),
     st(P::running, mine),
     {A::releaseCountdown}},

    // A pause with no session shown.
    {"a pause while an owed end is on its way is answered at once, as a stop is",
     st(P::endOwed).owes(mine).ended(mine).write(W::end),
     ev(E::pauseAsked),
     st(P::endOwed).owes(mine).ended(mine).write(W::end),
     {A::pauseDone}},
};

TEST(FocusSessionLife, Roads) {
    for (const auto& row : roads) {
        // Adds the row's sentence to a failure below; without it each failure would point at the
        // same lines and not tell which row broke.
        SCOPED_TRACE(row.why);
        // The step is worked out from the two arguments and handed back as a value: the actions
        // are listed, not carried out, so no repository, timer or network is needed here.
        const FocusStep step = Life::next(row.before, row.event);
        // Set when the life holds that the event cannot meet this state. The text is streamed only
        // if the check fails, so the null pointer of a good row is not printed.
        EXPECT_EQ(step.cannotHappen, nullptr) << step.cannotHappen;
        // An EXPECT lets the loop go on, so one run shows a wrong state together with wrong
        // actions, and the rows after it.
        EXPECT_EQ(step.state, row.after);
        // Compares length and order too. With two changes on their way, showCopy has to come
        // before holdCountdown: showing the copy sets the countdown going, and a hold done earlier
        // would be undone.
        EXPECT_EQ(step.actions, row.actions);
    }
}

} // namespace
