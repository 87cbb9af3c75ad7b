// Every road of the focus session between this machine and the back-end, as
// (state, event) -> (state, actions), and the pairs that cannot meet, each with its reason.

#include "focus/FocusSessionLife.h"

#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace kavri {

// Readable failures of the table.
void PrintTo(const FocusLifeState& s, std::ostream* os) {
    *os << "{phase " << int(s.phase) << ", session '" << s.sessionId.toStdString() << "', owed '"
        << s.owedEndId.toStdString() << "', in flight " << int(s.inFlight)
        << (s.startWaits ? ", start waits" : "") << "}";
}

} // namespace kavri

using namespace kavri;

namespace {

using P = FocusPhase;
using E = FocusEventKind;
using A = FocusAction;
using W = FocusWrite;
using Actions = std::vector<FocusAction>;

FocusLifeState st(P phase, QString session = {}, W inFlight = W::none, QString owed = {},
                  bool startWaits = false) {
    return {phase, std::move(session), std::move(owed), inFlight, startWaits};
}

const QString mine = QStringLiteral("s1");
const QString other = QStringLiteral("s2");
const QString old = QStringLiteral("s0");

const FocusLifeState none = st(P::none);
const FocusLifeState starting = st(P::starting, {}, W::start);
const FocusLifeState startingOverOwed = st(P::starting, {}, W::start, old);
const FocusLifeState startWaitingForEnd = st(P::starting, {}, W::end, old, true);
const FocusLifeState unknown = st(P::startUnknown);
const FocusLifeState unknownOverOwed = st(P::startUnknown, {}, W::none, old);
const FocusLifeState running = st(P::running, mine);
const FocusLifeState stopping = st(P::running, mine, W::stop);
const FocusLifeState pausing = st(P::running, mine, W::pause);
const FocusLifeState restored = st(P::restored, mine);
const FocusLifeState restoredStopping = st(P::restored, mine, W::stop);
const FocusLifeState paused = st(P::paused, mine);
const FocusLifeState resuming = st(P::paused, mine, W::resume);
const FocusLifeState owed = st(P::endOwed, {}, W::none, old);
const FocusLifeState owedSending = st(P::endOwed, {}, W::end, old);

FocusEvent ev(E kind, QString session = {}, bool pastEnd = false) {
    return {kind, std::move(session), pastEnd};
}

struct Row {
    const char* why;
    FocusLifeState before;
    FocusEvent event;
    FocusLifeState after;
    Actions actions;
};

const std::vector<Row> rows = {
    // A restart.
    {"a stored session that still runs shows with the switch left as it is",
     none,
     ev(E::restarted, mine),
     restored,
     {A::showArrived, A::keepSwitch}},
    {"a stored session over while no process ran: nothing is switched on the stored word",
     none,
     ev(E::restarted, mine, true),
     none,
     {}},

    // Starts.
    {"a start leaves", none, ev(E::startAsked), starting, {A::sendStart}},
    {"one start at a time: the hot key's start on its way takes no second one",
     starting,
     ev(E::startAsked),
     starting,
     {}},
    {"nor while the first one's outcome is unknown", unknown, ev(E::startAsked), unknown, {}},
    {"a new session replaces the running one, which shows until the answer",
     running,
     ev(E::startAsked),
     st(P::starting, mine, W::start),
     {A::sendStart}},
    {"one write at a time", stopping, ev(E::startAsked), stopping, {}},
    {"refused: the running session runs on",
     st(P::starting, mine, W::start),
     ev(E::startRefused),
     running,
     {}},
    {"answered: the new session replaces it",
     st(P::starting, mine, W::start),
     ev(E::startAnswered, other),
     st(P::running, other),
     {A::showArrived, A::switchOn, A::storeSession, A::startDone}},
    {"the session to be replaced runs out meanwhile: ended here, its end owed but not sent",
     st(P::starting, mine, W::start),
     ev(E::plannedEndPassed, mine),
     st(P::starting, {}, W::start, mine),
     {A::finish, A::switchOff, A::storeNone}},
    {"its stop is not sent while the start is on its way: the end would end the new one",
     st(P::starting, mine, W::start),
     ev(E::stopAsked),
     st(P::starting, mine, W::start),
     {A::stopFailed}},
    {"the reads end without the new one: the running session runs on",
     st(P::startUnknown, mine),
     ev(E::readBacksOver),
     running,
     {}},
    {"the session to be replaced runs out while the start is unknown",
     st(P::startUnknown, mine),
     ev(E::plannedEndPassed, mine),
     st(P::startUnknown, {}, W::none, mine),
     {A::finish, A::switchOff, A::storeNone}},
    {"the session to be replaced ended elsewhere; the start may still come",
     st(P::startUnknown, mine),
     ev(E::profileAnswered),
     unknown,
     {A::clear, A::switchOff, A::storeNone}},
    {"the back-end still holds the session to be replaced",
     st(P::startUnknown, mine),
     ev(E::profileAnswered, mine),
     st(P::startUnknown, mine),
     {}},
    {"its pause is not sent while the start's outcome is unknown",
     st(P::startUnknown, mine),
     ev(E::pauseAsked),
     st(P::startUnknown, mine),
     {A::pauseFailed}},
    {"a restored session shows", restored, ev(E::startAsked), restored, {}},
    {"the paused session shows with its resume", paused, ev(E::startAsked), paused, {}},
    {"with an end owed and none on its way, the start goes and the end's retry waits",
     owed,
     ev(E::startAsked),
     startingOverOwed,
     {A::cancelEndRetry, A::sendStart}},
    {"with the end on its way, the start goes after its answer",
     owedSending,
     ev(E::startAsked),
     startWaitingForEnd,
     {}},
    {"the start answered runs",
     starting,
     ev(E::startAnswered, mine),
     running,
     {A::showArrived, A::switchOn, A::storeSession, A::startDone}},
    {"the new session replaces the one whose end was owed: that end is never sent",
     startingOverOwed,
     ev(E::startAnswered, mine),
     running,
     {A::cancelEndRetry, A::showArrived, A::switchOn, A::storeSession, A::startDone}},
    {"a refused start leaves nothing", starting, ev(E::startRefused), none, {}},
    {"a refused start leaves the end owed to go later",
     startingOverOwed,
     ev(E::startRefused),
     owed,
     {A::retryEndLater}},
    {"a start with no answer in time is read back, never sent again",
     starting,
     ev(E::startLate),
     unknown,
     {A::readBackLater}},
    {"while its outcome is unknown no end goes out",
     startingOverOwed,
     ev(E::startLate),
     unknownOverOwed,
     {A::readBackLater}},
    {"the end the start waited for is taken: the start goes",
     startWaitingForEnd,
     ev(E::endAnswered),
     starting,
     {A::endedAtBackEnd, A::sendStart}},
    {"refused for good: the start goes, nothing owed",
     startWaitingForEnd,
     ev(E::endRefused),
     starting,
     {A::sendStart}},
    {"the end got no answer: the start goes, and the end stays owed without a retry of its own",
     startWaitingForEnd,
     ev(E::endUnanswered),
     startingOverOwed,
     {A::sendStart}},

    // The read-back of a start with no answer.
    {"the read-back finds the start's session",
     unknown,
     ev(E::readBackFound, mine),
     running,
     {A::cancelReadBack, A::showArrived, A::switchOn, A::storeSession}},
    {"found over an end owed: that end is dropped",
     unknownOverOwed,
     ev(E::readBackFound, mine),
     running,
     {A::cancelReadBack, A::cancelEndRetry, A::showArrived, A::switchOn, A::storeSession}},
    {"the reads end without it: a new start may go", unknown, ev(E::readBacksOver), none, {}},
    {"the reads end without it: the end owed goes now",
     unknownOverOwed,
     ev(E::readBacksOver),
     owedSending,
     {A::sendEnd}},
    {"a profile without a session: the start may still be carried out",
     unknown,
     ev(E::profileAnswered),
     unknown,
     {}},
    {"a profile with a session: the back-end holds it",
     unknown,
     ev(E::profileAnswered, other),
     st(P::running, other),
     {A::cancelReadBack, A::showArrived, A::switchOn, A::storeSession}},
    {"a session past its end is owed its end, sent once the start's outcome is known",
     unknown,
     ev(E::profileAnswered, other, true),
     st(P::startUnknown, {}, W::none, other),
     {A::markPastEnd}},

    // The back-end's word.
    {"another device's session arrives",
     none,
     ev(E::profileAnswered, other),
     st(P::running, other),
     {A::showArrived, A::switchOn, A::storeSession}},
    {"nothing held, nothing here", none, ev(E::profileAnswered), none, {}},
    {"a session past its end (a quit with its end owed) ends here without touching the switch",
     none,
     ev(E::profileAnswered, old, true),
     owedSending,
     {A::markPastEnd, A::storeNone, A::sendEnd}},
    {"a copy of the running session re-bases the countdown",
     running,
     ev(E::profileAnswered, mine),
     running,
     {A::showCopy, A::storeSession}},
    {"the session ended elsewhere: it ends here and the desktop speaks again",
     running,
     ev(E::profileAnswered),
     none,
     {A::clear, A::switchOff, A::storeNone}},
    {"another session took its place at the back-end",
     running,
     ev(E::profileAnswered, other),
     st(P::running, other),
     {A::showArrived, A::switchOn, A::storeSession}},
    {"the back-end holds the running session past its end: ended here, its end sent",
     running,
     ev(E::profileAnswered, mine, true),
     st(P::endOwed, {}, W::end, mine),
     {A::clear, A::markPastEnd, A::switchOff, A::storeNone, A::sendEnd}},
    {"the restored session confirmed: the switch goes on",
     restored,
     ev(E::profileAnswered, mine),
     running,
     {A::showCopy, A::switchOn, A::storeSession}},
    {"the restored session is gone: the silence left on is undone",
     restored,
     ev(E::profileAnswered),
     none,
     {A::clear, A::switchOff, A::storeNone}},
    {"the restored session is over at the back-end too",
     restored,
     ev(E::profileAnswered, mine, true),
     st(P::endOwed, {}, W::end, mine),
     {A::clear, A::markPastEnd, A::switchOff, A::storeNone, A::sendEnd}},
    {"paused here, the back-end holds none", paused, ev(E::profileAnswered), paused, {}},
    {"paused here, another device runs a session",
     paused,
     ev(E::profileAnswered, other),
     st(P::running, other),
     {A::showArrived, A::switchOn, A::storeSession}},
    {"paused here, a session past its end runs nowhere",
     paused,
     ev(E::profileAnswered, other, true),
     paused,
     {}},
    {"the back-end holds none: nothing to end", owed, ev(E::profileAnswered), none, {A::cancelEndRetry}},
    {"the back-end still holds the session owed its end", owed, ev(E::profileAnswered, old, true), owed, {}},
    {"another session runs there: the end owed would end it",
     owed,
     ev(E::profileAnswered, other),
     st(P::running, other),
     {A::cancelEndRetry, A::showArrived, A::switchOn, A::storeSession}},

    // Stops and pauses.
    {"no session: done at once", none, ev(E::stopAsked), none, {A::stopDone}},
    {"no session: done at once", none, ev(E::pauseAsked), none, {A::pauseDone}},
    {"nothing to resume", none, ev(E::resumeAsked), none, {}},
    {"no session shown while a start is on its way", starting, ev(E::stopAsked), starting, {A::stopDone}},
    {"no session shown while a start is on its way", starting, ev(E::pauseAsked), starting, {A::pauseDone}},
    {"nothing to resume", starting, ev(E::resumeAsked), starting, {}},
    {"no session shown while a start's outcome is unknown",
     unknown,
     ev(E::stopAsked),
     unknown,
     {A::stopDone}},
    {"no session shown while a start's outcome is unknown",
     unknown,
     ev(E::pauseAsked),
     unknown,
     {A::pauseDone}},
    {"nothing to resume", unknown, ev(E::resumeAsked), unknown, {}},
    {"the stop leaves", running, ev(E::stopAsked), stopping, {A::sendEnd}},
    {"the pause leaves", running, ev(E::pauseAsked), pausing, {A::sendEnd}},
    {"one write at a time", stopping, ev(E::pauseAsked), stopping, {}},
    {"one write at a time", pausing, ev(E::stopAsked), pausing, {}},
    {"a running session is not resumed", running, ev(E::resumeAsked), running, {}},
    {"the restored session's stop is sent", restored, ev(E::stopAsked), restoredStopping, {A::sendEnd}},
    {"the restored session's pause is sent",
     restored,
     ev(E::pauseAsked),
     st(P::restored, mine, W::pause),
     {A::sendEnd}},
    {"a restored session runs", restored, ev(E::resumeAsked), restored, {}},
    {"the stop answered: over here, the desktop speaks",
     stopping,
     ev(E::endAnswered),
     none,
     {A::finish, A::switchOff, A::storeNone, A::endedAtBackEnd, A::stopDone}},
    {"the restored session's stop answered",
     restoredStopping,
     ev(E::endAnswered),
     none,
     {A::finish, A::switchOff, A::storeNone, A::endedAtBackEnd, A::stopDone}},
    {"the restored session's stop refused: it shows on",
     restoredStopping,
     ev(E::endRefused),
     restored,
     {A::stopFailed}},
    {"the restored session's stop with no answer goes again",
     restoredStopping,
     ev(E::endUnanswered),
     restoredStopping,
     {A::retryEndLater}},
    {"the restored session's stop goes again",
     restoredStopping,
     ev(E::endRetryDue),
     restoredStopping,
     {A::sendEnd}},
    {"the pause answered: paused here, the desktop speaks",
     pausing,
     ev(E::endAnswered),
     paused,
     {A::pauseCountdown, A::switchOff, A::storeNone, A::endedAtBackEnd, A::pauseDone}},
    {"a refused stop: the session runs on and says so",
     stopping,
     ev(E::endRefused),
     running,
     {A::stopFailed}},
    {"a refused pause: the session runs on and says so",
     pausing,
     ev(E::endRefused),
     running,
     {A::pauseFailed}},
    {"a pause with no answer is sent again, never called refused",
     pausing,
     ev(E::endUnanswered),
     pausing,
     {A::retryEndLater}},
    {"a stop with no answer is sent again", stopping, ev(E::endUnanswered), stopping, {A::retryEndLater}},
    {"the wait is over: the pause goes again", pausing, ev(E::endRetryDue), pausing, {A::sendEnd}},
    {"the wait is over: the stop goes again", stopping, ev(E::endRetryDue), stopping, {A::sendEnd}},
    {"the paused session's stop tells the back-end all the same",
     paused,
     ev(E::stopAsked),
     st(P::paused, mine, W::stop),
     {A::sendEnd}},
    {"already paused", paused, ev(E::pauseAsked), paused, {A::pauseDone}},
    {"the paused session's stop answered",
     st(P::paused, mine, W::stop),
     ev(E::endAnswered),
     none,
     {A::finish, A::switchOff, A::storeNone, A::endedAtBackEnd, A::stopDone}},
    {"the paused session's stop refused",
     st(P::paused, mine, W::stop),
     ev(E::endRefused),
     paused,
     {A::stopFailed}},
    {"the paused session's stop with no answer goes again",
     st(P::paused, mine, W::stop),
     ev(E::endUnanswered),
     st(P::paused, mine, W::stop),
     {A::retryEndLater}},
    {"the paused session's stop goes again",
     st(P::paused, mine, W::stop),
     ev(E::endRetryDue),
     st(P::paused, mine, W::stop),
     {A::sendEnd}},
    {"the resume leaves", paused, ev(E::resumeAsked), resuming, {A::sendResume}},
    {"one resume at a time", resuming, ev(E::resumeAsked), resuming, {}},
    {"the resume answered: the countdown goes on, the back-end holds the resumed session",
     resuming,
     ev(E::resumeAnswered, other),
     st(P::running, other),
     {A::resumeCountdown, A::switchOn, A::storeSession}},
    {"a failed resume stays paused", resuming, ev(E::resumeFailed), paused, {}},
    {"no session shown", owed, ev(E::stopAsked), owed, {A::stopDone}},
    {"no session shown", owed, ev(E::pauseAsked), owed, {A::pauseDone}},
    {"nothing to resume", owed, ev(E::resumeAsked), owed, {}},

    // The planned end and the end owed.
    {"the planned end: ended here at once, the end sent",
     running,
     ev(E::plannedEndPassed, mine),
     st(P::endOwed, {}, W::end, mine),
     {A::finish, A::switchOff, A::storeNone, A::sendEnd}},
    {"the stop on its way is the end owed",
     stopping,
     ev(E::plannedEndPassed, mine),
     st(P::endOwed, {}, W::end, mine),
     {A::finish, A::switchOff, A::storeNone, A::stopDone}},
    {"the pause on its way is the end owed",
     pausing,
     ev(E::plannedEndPassed, mine),
     st(P::endOwed, {}, W::end, mine),
     {A::finish, A::switchOff, A::storeNone, A::pauseDone}},
    {"never confirmed by its planned end: taken away, the silence undone, no end sent",
     restored,
     ev(E::plannedEndPassed, mine),
     none,
     {A::clear, A::switchOff}},
    {"the restored session's stop on its way is the end owed",
     restoredStopping,
     ev(E::plannedEndPassed, mine),
     st(P::endOwed, {}, W::end, mine),
     {A::finish, A::switchOff, A::storeNone, A::stopDone}},
    {"the end owed taken", owedSending, ev(E::endAnswered), none, {A::storeNone, A::endedAtBackEnd}},
    {"the end owed refused for good (signed out)", owedSending, ev(E::endRefused), none, {}},
    {"the end owed got no answer: sent again later",
     owedSending,
     ev(E::endUnanswered),
     owed,
     {A::retryEndLater}},
    {"the wait is over: the end owed goes again", owed, ev(E::endRetryDue), owedSending, {A::sendEnd}},
    {"a stop that became the end owed goes again after its wait",
     owedSending,
     ev(E::endRetryDue),
     owedSending,
     {A::sendEnd}},
};

// Pairs that cannot meet, by phase; each with why.
struct Impossible {
    P phase;
    std::set<E> events;
    const char* why;
};

const std::vector<Impossible> impossible = {
    {P::none,
     {E::startAnswered, E::startRefused, E::startLate, E::readBackFound, E::readBacksOver, E::endAnswered,
      E::endRefused, E::endUnanswered, E::resumeAnswered, E::resumeFailed, E::endRetryDue,
      E::plannedEndPassed},
     "nothing is on its way, read back, waited for or counted down"},
    {P::starting,
     {E::restarted, E::readBackFound, E::readBacksOver, E::profileAnswered, E::resumeAnswered,
      E::resumeFailed, E::endRetryDue},
     "a restart begins in none; no read-back, resume or retry runs while a start is on its way; a profile "
     "asked while a write is on its way is not the back-end's word"},
    {P::startUnknown,
     {E::restarted, E::startAnswered, E::startRefused, E::startLate, E::endAnswered, E::endRefused,
      E::endUnanswered, E::resumeAnswered, E::resumeFailed, E::endRetryDue},
     "the start's own answer never comes after its time-out; no end or resume goes meanwhile"},
    {P::running,
     {E::restarted, E::startAnswered, E::startRefused, E::startLate, E::readBackFound, E::readBacksOver,
      E::resumeAnswered, E::resumeFailed},
     "a start over the running session leaves this phase; no read-back or resume is on its way"},
    {P::restored,
     {E::restarted, E::startAnswered, E::startRefused, E::startLate, E::readBackFound, E::readBacksOver,
      E::resumeAnswered, E::resumeFailed},
     "a restored session is the first thing of a process: nothing of a start or resume is on its way"},
    {P::paused,
     {E::restarted, E::startAnswered, E::startRefused, E::startLate, E::readBackFound, E::readBacksOver,
      E::plannedEndPassed},
     "no start or read-back is on its way, and the countdown stands still while paused"},
    {P::endOwed,
     {E::restarted, E::startAnswered, E::startRefused, E::startLate, E::readBackFound, E::readBacksOver,
      E::resumeAnswered, E::resumeFailed, E::plannedEndPassed},
     "the session is over here: no start, read-back, resume or countdown"},
};

const std::vector<E> allEvents = {E::restarted,   E::startAsked,      E::startAnswered,  E::startRefused,
                                  E::startLate,   E::readBackFound,   E::readBacksOver,  E::profileAnswered,
                                  E::stopAsked,   E::pauseAsked,      E::resumeAsked,    E::endAnswered,
                                  E::endRefused,  E::endUnanswered,   E::resumeAnswered, E::resumeFailed,
                                  E::endRetryDue, E::plannedEndPassed};
const std::vector<P> allPhases = {P::none,     P::starting, P::startUnknown, P::running,
                                  P::restored, P::paused,   P::endOwed};

TEST(FocusSessionLife, EveryRoad) {
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        const FocusStep step = FocusSessionLife::next(row.before, row.event);
        EXPECT_TRUE(step.expected);
        EXPECT_EQ(step.state, row.after);
        EXPECT_EQ(step.actions, row.actions);
    }
}

TEST(FocusSessionLife, PairsThatCannotMeetChangeNothing) {
    for (const auto& group : impossible) {
        SCOPED_TRACE(group.why);
        const FocusLifeState state = st(group.phase, group.phase == P::running ? mine : QString());
        for (const auto event : group.events) {
            const FocusStep step = FocusSessionLife::next(state, ev(event, other));
            EXPECT_FALSE(step.expected) << int(group.phase) << " " << int(event);
            EXPECT_EQ(step.state, state);
            EXPECT_TRUE(step.actions.empty());
        }
    }
}

// Every phase meets every event in a row or in the list of pairs that cannot meet.
TEST(FocusSessionLife, EveryPairIsDecided) {
    std::set<std::pair<P, E>> decided;
    for (const auto& row : rows)
        decided.insert({row.before.phase, row.event.kind});
    for (const auto& group : impossible)
        for (const auto event : group.events) {
            EXPECT_FALSE(decided.contains({group.phase, event}))
                << "both a row and impossible: " << int(group.phase) << " " << int(event);
            decided.insert({group.phase, event});
        }
    for (const auto phase : allPhases)
        for (const auto event : allEvents)
            EXPECT_TRUE(decided.contains({phase, event})) << "undecided: " << int(phase) << " " << int(event);
}

} // namespace
