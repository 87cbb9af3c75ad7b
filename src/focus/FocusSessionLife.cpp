// The focus session's life: the starts, the back-end's word, the restarts, and the one function
// that sends each event to its rows.

#include "focus/FocusSessionLifeRows.h"

namespace kavri {

namespace focuslife {

namespace {

// A user's stop or pause in flight, on the wire or waiting for its retry.
bool userEnd(const FocusLifeState& s) {
    return s.inFlight == W::stop || s.inFlight == W::pause;
}

// The stop or pause in flight is over without an answer of its own: its retry goes, its caller is told.
void settleUserEnd(FocusLifeState& s, Actions& actions, bool done) {
    if (!userEnd(s))
        return;
    if (s.retryWaits)
        actions.push_back(A::cancelEndRetry);
    actions.push_back(s.inFlight == W::stop ? (done ? A::stopDone : A::stopFailed)
                                            : (done ? A::pauseDone : A::pauseFailed));
    s.inFlight = W::none;
    s.retryWaits = false;
}

// A session that counts anew while a change is on its way stands still until the change's answer,
// which the back-end gives with the session it holds then.
void holdForChanges(const FocusLifeState& s, Actions& actions) {
    if (s.updates > 0)
        actions.push_back(A::holdCountdown);
}

// The back-end holds the event's session, which runs on here. It replaces whatever showed, and the
// end owed for an older one, which would end it.
FocusStep arrive(const FocusLifeState& state, const FocusEvent& event, Actions actions = {}) {
    FocusLifeState next = state;
    const bool same = state.sessionId == event.sessionId && !pending(state);
    if (!same) {
        settleUserEnd(next, actions, true);
        next.goalKept = false;
    }
    if (next.inFlight == W::end) {
        if (next.retryWaits)
            actions.push_back(A::cancelEndRetry);
        next.inFlight = W::none;
        next.retryWaits = false;
    }
    if (next.inFlight == W::start)
        next.inFlight = W::none;
    next.phase = P::running;
    next.sessionId = event.sessionId;
    next.owedEndId.clear();
    next.startWaits = false;
    next.resuming = false;
    if (same && state.phase == P::paused)
        actions.push_back(A::resumeCountdown);
    // The pause waiting for its retry froze the countdown at the click: a copy does not move it.
    if (same && state.inFlight == W::pause)
        actions.push_back(A::takeCopy);
    else
        actions.push_back(same ? A::showCopy : A::showArrived);
    holdForChanges(next, actions);
    // Already on for a session running here.
    if (!(same && state.phase == P::running))
        actions.push_back(A::switchOn);
    actions.push_back(A::storeSession);
    return {next, actions};
}

// The back-end holds the event's session past its planned end: whatever showed goes, the session
// ends here without silencing anything, and its end is owed.
FocusStep arrivePastEnd(const FocusLifeState& state, const FocusEvent& event) {
    FocusLifeState next = state;
    Actions actions;
    settleUserEnd(next, actions, true);
    if (shows(state))
        actions.push_back(A::clear);
    actions.push_back(A::markPastEnd);
    if (shows(state) && state.phase != P::paused)
        actions.push_back(A::switchOff);
    actions.push_back(A::storeNone);
    if (next.retryWaits)
        actions.push_back(A::cancelEndRetry);
    actions.push_back(A::sendEnd);
    next.phase = P::endOwed;
    next.sessionId.clear();
    next.owedEndId = event.sessionId;
    next.endedId = event.sessionId;
    next.inFlight = W::end;
    next.retryWaits = false;
    next.goalKept = false;
    return {next, actions};
}

FocusStep startAsked(const FocusLifeState& s) {
    switch (s.phase) {
    case P::none:
        return {in(with(s, W::start), P::starting), {A::sendStart}};
    case P::endOwed:
        // The end on the wire is answered first; an end waiting for its retry waits on meanwhile, and
        // is not sent while the start's outcome is unknown.
        if (!s.retryWaits) {
            FocusLifeState next = in(s, P::starting);
            next.startWaits = true;
            return step(next);
        }
        {
            FocusLifeState next = in(with(s, W::start), P::starting);
            next.retryWaits = false;
            return {next, {A::cancelEndRetry, A::sendStart}};
        }
    case P::starting:
    case P::startUnknown:
        // One start at a time: a second one could make two sessions.
    case P::running:
    case P::restored:
    case P::paused:
        // A session shows: whoever asks, it is the user's to end first.
        return step(s, {A::startNotTaken});
    }
    return cannotHappen(s, "every phase is listed");
}

FocusStep resumeAsked(const FocusLifeState& s) {
    // Nothing to resume, or a write goes first: a change's answer lands on the paused session, not
    // on the one the resume makes.
    if (s.phase != P::paused || s.inFlight != W::none || s.updates > 0)
        return step(s, {A::startNotTaken});
    FocusLifeState next = in(with(s, W::start), P::starting);
    next.resuming = true;
    return {next, {A::sendResume}};
}

// The outcome of the start (or resume) on the wire, or of its read-backs.
FocusStep startFound(const FocusLifeState& s, const FocusEvent& event, Actions actions) {
    if (!s.resuming)
        return arrive(s, event, std::move(actions));
    // The back-end holds the resumed session under its own id; the countdown goes on.
    FocusLifeState next = in(with(s, W::none), P::running);
    next.sessionId = event.sessionId;
    next.resuming = false;
    // The resume left with the goal it had; one saved since goes now.
    if (next.goalKept) {
        next.goalKept = false;
        ++next.updates;
    }
    actions.push_back(A::resumeCountdown);
    holdForChanges(next, actions);
    actions.insert(actions.end(), {A::switchOn, A::storeSession});
    if (s.goalKept)
        actions.push_back(A::sendKeptGoal);
    return {next, actions};
}

// The start was not carried out: what showed before it shows on.
FocusStep startNotCarriedOut(const FocusLifeState& s, Actions actions) {
    FocusLifeState next = with(s, W::none);
    next.resuming = false;
    // A goal kept for the resume stays with the paused session, which the next resume sends.
    next.goalKept = false;
    if (s.resuming)
        return {in(next, P::paused), actions};
    if (shows(s)) {
        // After the reads of a start with no answer the switch is set for the session that runs on:
        // the last process may have left it either way.
        if (s.phase == P::startUnknown)
            actions.push_back(A::switchOn);
        return {in(next, P::running), actions};
    }
    if (s.owedEndId.isEmpty())
        return {in(next, P::none), actions};
    // The end owed goes now.
    next.phase = P::endOwed;
    next.inFlight = W::end;
    actions.push_back(A::sendEnd);
    return {next, actions};
}

FocusStep startAnswered(const FocusLifeState& s, const FocusEvent& event) {
    if (!FocusSessionLife::startOnTheWire(s))
        return cannotHappen(s, "no start is on the wire");
    FocusStep found = startFound(s, event, {});
    found.actions.push_back(A::startDone);
    return found;
}

FocusStep startRefused(const FocusLifeState& s) {
    if (!FocusSessionLife::startOnTheWire(s))
        return cannotHappen(s, "no start is on the wire");
    return startNotCarriedOut(s, {A::startFailed});
}

FocusStep startLate(const FocusLifeState& s) {
    if (!FocusSessionLife::startOnTheWire(s))
        return cannotHappen(s, "no start is on the wire");
    return {in(with(s, W::none), P::startUnknown), {A::readBackLater, A::startUnanswered}};
}

FocusStep readBackFound(const FocusLifeState& s, const FocusEvent& event) {
    if (s.phase != P::startUnknown)
        return cannotHappen(s, "only a start with no answer is read back");
    return startFound(s, event, {});
}

FocusStep readBacksOver(const FocusLifeState& s) {
    if (s.phase != P::startUnknown)
        return cannotHappen(s, "only a start with no answer is read back");
    return startNotCarriedOut(s, {});
}

// The back-end holds no session.
FocusStep holdsNone(const FocusLifeState& s) {
    Actions actions;
    switch (s.phase) {
    case P::none:
        return step(s);
    case P::endOwed: {
        // Nothing left to end.
        FocusLifeState next = in(with(s, W::none), P::none);
        next.owedEndId.clear();
        next.retryWaits = false;
        return {next, {A::cancelEndRetry}};
    }
    case P::paused: {
        // The paused session's stop is carried out.
        if (s.inFlight != W::stop)
            return step(s);
        FocusLifeState next = in(endedHere(s), P::none);
        settleUserEnd(next, actions, true);
        actions.insert(actions.begin(), {A::finish, A::storeNone});
        return {next, actions};
    }
    case P::startUnknown: {
        // The session shown ended elsewhere; the start may still be carried out.
        if (!shows(s) || s.resuming)
            return step(s);
        FocusLifeState next = s;
        next.sessionId.clear();
        return {next, {A::clear, A::switchOff, A::storeNone}};
    }
    case P::running:
    case P::restored: {
        // Ended elsewhere, or the stop or pause waiting for its retry was carried out.
        FocusLifeState next = s;
        if (s.inFlight == W::pause) {
            settleUserEnd(next, actions, true);
            next.goalKept = false;
            actions.insert(actions.begin(), {A::pauseCountdown, A::switchOff, A::storeNone});
            return {in(next, P::paused), actions};
        }
        if (s.inFlight == W::stop) {
            next = endedHere(next);
            settleUserEnd(next, actions, true);
            actions.insert(actions.begin(), {A::finish, A::switchOff, A::storeNone});
            return {in(next, P::none), actions};
        }
        next.sessionId.clear();
        next.goalKept = false;
        return {in(next, P::none), {A::clear, A::switchOff, A::storeNone}};
    }
    case P::starting:
        break;
    }
    return cannotHappen(s, "a profile asked while a write is on the wire is not the back-end's word");
}

FocusStep profileAnswered(const FocusLifeState& s, const FocusEvent& event) {
    if (FocusSessionLife::writeOnTheWire(s))
        return cannotHappen(s, "a profile asked while a write is on the wire is not the back-end's word");
    if (event.sessionId.isEmpty())
        return holdsNone(s);
    // A copy of the profile that still names a session ended here does not bring it back.
    if (event.sessionId == s.endedId)
        return step(s);
    const bool shown = event.sessionId == s.sessionId;
    switch (s.phase) {
    case P::none:
    case P::running:
    case P::restored:
        if (event.pastEnd)
            return arrivePastEnd(s, event);
        return arrive(s, event);
    case P::paused:
        // One past its end runs nowhere; one that runs was started or resumed elsewhere.
        if (event.pastEnd)
            return step(s);
        return arrive(s, event);
    case P::startUnknown:
        if (s.resuming) {
            if (event.pastEnd || shown)
                return step(s);
            return startFound(s, event, {A::cancelReadBack});
        }
        // The session the start was to replace still runs, or runs out here by its countdown.
        if (shown)
            return step(s);
        if (event.pastEnd) {
            // Another one past its end: the session shown is not at the back-end, and the end owed
            // goes once the start's outcome is known.
            FocusLifeState next = s;
            Actions actions;
            if (shows(s))
                actions.insert(actions.end(), {A::clear, A::switchOff, A::storeNone});
            actions.push_back(A::markPastEnd);
            next.sessionId.clear();
            next.owedEndId = event.sessionId;
            next.endedId = event.sessionId;
            return {next, actions};
        }
        return arrive(s, event, {A::cancelReadBack});
    case P::endOwed:
        if (event.pastEnd) {
            FocusLifeState next = s;
            next.owedEndId = event.sessionId;
            return step(next);
        }
        return arrive(s, event);
    case P::starting:
        break;
    }
    return cannotHappen(s, "a profile asked while a write is on the wire is not the back-end's word");
}

FocusStep restarted(const FocusLifeState& s, const FocusEvent& event, bool afterStart) {
    if (s != FocusLifeState{})
        return cannotHappen(s, "a restart is the first thing of a process");
    FocusLifeState next = s;
    Actions actions;
    // Over while no process ran: nothing is switched on the stored word alone; the back-end's
    // profile brings it if it still holds it.
    if (!event.pastEnd && !event.sessionId.isEmpty()) {
        next.phase = P::restored;
        next.sessionId = event.sessionId;
        actions = {A::showArrived, A::keepSwitch};
    }
    if (afterStart) {
        next.phase = P::startUnknown;
        actions.push_back(A::readBackLater);
    }
    return {next, actions};
}

} // namespace

} // namespace focuslife

using namespace focuslife;

bool FocusSessionLife::endOnTheWire(const FocusLifeState& s) {
    return (s.inFlight == W::stop || s.inFlight == W::pause || s.inFlight == W::end) && !s.retryWaits;
}

bool FocusSessionLife::startOnTheWire(const FocusLifeState& s) {
    return s.phase == P::starting && s.inFlight == W::start;
}

bool FocusSessionLife::writeOnTheWire(const FocusLifeState& s) {
    return endOnTheWire(s) || startOnTheWire(s) || s.updates > 0;
}

bool FocusSessionLife::countdownRuns(const FocusLifeState& s) {
    const bool counting = s.phase == P::running || s.phase == P::restored || pending(s);
    return counting && shows(s) && !s.resuming && s.inFlight != W::pause && s.updates == 0;
}

FocusStep FocusSessionLife::next(const FocusLifeState& state, const FocusEvent& event) {
    switch (event.kind) {
    case E::restarted:
        return restarted(state, event, false);
    case E::restartedAfterStart:
        return restarted(state, event, true);
    case E::startAsked:
        return startAsked(state);
    case E::resumeAsked:
        return resumeAsked(state);
    case E::startAnswered:
        return startAnswered(state, event);
    case E::startRefused:
        return startRefused(state);
    case E::startLate:
        return startLate(state);
    case E::readBackFound:
        return readBackFound(state, event);
    case E::readBacksOver:
        return readBacksOver(state);
    case E::profileAnswered:
        return profileAnswered(state, event);
    case E::stopAsked:
        return stopAsked(state);
    case E::pauseAsked:
        return pauseAsked(state);
    case E::endAnswered:
        return endAnswered(state);
    case E::endRefused:
        return endRefused(state);
    case E::endUnanswered:
        return endUnanswered(state);
    case E::endRetryDue:
        return endRetryDue(state);
    case E::plannedEndPassed:
        return plannedEndPassed(state);
    case E::updateAsked:
        return updateAsked(state);
    case E::updateAnswered:
        return updateSettled(state, event, true);
    case E::updateFailed:
        return updateSettled(state, event, false);
    case E::goalAsked:
        return goalAsked(state);
    }
    return cannotHappen(state, "every event is listed");
}

} // namespace kavri
