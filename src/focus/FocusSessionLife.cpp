#include "focus/FocusSessionLife.h"

namespace kavri {

namespace {

using A = FocusAction;
using E = FocusEventKind;
using P = FocusPhase;
using W = FocusWrite;
using Actions = std::vector<FocusAction>;

FocusStep step(const FocusLifeState& state, Actions actions = {}) {
    return {state, std::move(actions)};
}

// The event cannot meet this state: nothing changes.
FocusStep cannotHappen(const FocusLifeState& state, const char* why) {
    return {state, {}, why};
}

bool shows(const FocusLifeState& s) {
    return !s.sessionId.isEmpty();
}

bool pending(const FocusLifeState& s) {
    return s.phase == P::starting || s.phase == P::startUnknown;
}

// A user's stop or pause in flight, on the wire or waiting for its retry.
bool userEnd(const FocusLifeState& s) {
    return s.inFlight == W::stop || s.inFlight == W::pause;
}

FocusLifeState in(FocusLifeState s, P phase) {
    s.phase = phase;
    return s;
}

FocusLifeState with(FocusLifeState s, W inFlight) {
    s.inFlight = inFlight;
    return s;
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

// The back-end holds the event's session, which runs on here. It replaces whatever showed, and the
// end owed for an older one, which would end it.
FocusStep arrive(const FocusLifeState& state, const FocusEvent& event, Actions actions = {}) {
    FocusLifeState next = state;
    const bool same = state.sessionId == event.sessionId && !pending(state);
    if (!same)
        settleUserEnd(next, actions, true);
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
    actions.push_back(same ? A::showCopy : A::showArrived);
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
    return {next, actions};
}

// The session shown ended here (its stop answered, or its planned end came).
FocusLifeState endedHere(FocusLifeState s) {
    s.endedId = s.sessionId;
    s.sessionId.clear();
    return s;
}

// The start that waited for the end on the wire goes; an end the back-end answered, either way,
// is owed no more.
FocusLifeState waitingStartGoes(FocusLifeState s, bool endAnswered) {
    s = with(s, W::start);
    s.startWaits = false;
    if (endAnswered)
        s.owedEndId.clear();
    return s;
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
    if (s.phase != P::paused || s.inFlight != W::none)
        return step(s, {A::startNotTaken}); // nothing to resume, or a write goes first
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
    actions.insert(actions.end(), {A::resumeCountdown, A::switchOn, A::storeSession});
    return {next, actions};
}

// The start was not carried out: what showed before it shows on.
FocusStep startNotCarriedOut(const FocusLifeState& s, Actions actions) {
    FocusLifeState next = with(s, W::none);
    next.resuming = false;
    if (s.resuming)
        return {in(next, P::paused), actions};
    if (shows(s))
        return {in(next, P::running), actions};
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

FocusStep stopAsked(const FocusLifeState& s) {
    switch (s.phase) {
    case P::none:
    case P::endOwed:
        return step(s, {A::stopDone}); // no session shown: nothing to stop
    case P::starting:
    case P::startUnknown:
        // The session a pending start is to replace (or resume) is not ended meanwhile: the end
        // would end the new one too.
        return step(s, {shows(s) ? A::stopFailed : A::stopDone});
    case P::running:
    case P::restored:
    case P::paused:
        if (s.inFlight == W::none)
            return {with(s, W::stop), {A::sendEnd}};
        if (s.inFlight == W::pause) {
            // The pause's end serves as the stop: the user's last word.
            return step(with(s, W::stop), {A::endJoined});
        }
        return step(s, {A::endJoined});
    }
    return cannotHappen(s, "every phase is listed");
}

FocusStep pauseAsked(const FocusLifeState& s) {
    switch (s.phase) {
    case P::none:
    case P::endOwed:
    case P::paused:
        if (s.inFlight != W::none)
            return step(s, {A::endJoined});
        return step(s, {A::pauseDone});
    case P::starting:
    case P::startUnknown:
        return step(s, {shows(s) ? A::pauseFailed : A::pauseDone});
    case P::running:
    case P::restored:
        if (s.inFlight == W::none) {
            // The countdown stands still from the click.
            FocusLifeState next = with(s, W::pause);
            return {next, s.updates > 0 ? Actions{A::sendEnd} : Actions{A::holdCountdown, A::sendEnd}};
        }
        return step(s, {A::endJoined});
    }
    return cannotHappen(s, "every phase is listed");
}

FocusStep endAnswered(const FocusLifeState& s) {
    if (!FocusSessionLife::endOnTheWire(s))
        return cannotHappen(s, "no end is on the wire");
    if (s.startWaits)
        return {waitingStartGoes(s, true), {A::endedAtBackEnd, A::sendStart}};
    switch (s.inFlight) {
    case W::end: {
        FocusLifeState next = in(with(s, W::none), P::none);
        next.owedEndId.clear();
        return {next, {A::storeNone, A::endedAtBackEnd}};
    }
    case W::stop:
        return {in(with(endedHere(s), W::none), P::none),
                {A::finish, A::switchOff, A::storeNone, A::endedAtBackEnd, A::stopDone}};
    case W::pause:
        return {in(with(s, W::none), P::paused),
                {A::pauseCountdown, A::switchOff, A::storeNone, A::endedAtBackEnd, A::pauseDone}};
    case W::none:
    case W::start:
        break;
    }
    return cannotHappen(s, "no end is on the wire");
}

FocusStep endRefused(const FocusLifeState& s) {
    if (!FocusSessionLife::endOnTheWire(s))
        return cannotHappen(s, "no end is on the wire");
    if (s.startWaits)
        return {waitingStartGoes(s, true), {A::sendStart}};
    switch (s.inFlight) {
    case W::end: {
        FocusLifeState next = in(with(s, W::none), P::none);
        next.owedEndId.clear();
        return step(next);
    }
    case W::stop:
        return {with(s, W::none), {A::stopFailed}};
    case W::pause:
        return {with(s, W::none),
                s.updates > 0 ? Actions{A::pauseFailed} : Actions{A::releaseCountdown, A::pauseFailed}};
    case W::none:
    case W::start:
        break;
    }
    return cannotHappen(s, "no end is on the wire");
}

FocusStep endUnanswered(const FocusLifeState& s) {
    if (!FocusSessionLife::endOnTheWire(s))
        return cannotHappen(s, "no end is on the wire");
    // The start goes; the end stays owed, and is not sent while the start's outcome is unknown.
    if (s.startWaits)
        return {waitingStartGoes(s, false), {A::sendStart}};
    FocusLifeState next = s;
    next.retryWaits = true;
    return {next, {A::retryEndLater}};
}

FocusStep endRetryDue(const FocusLifeState& s) {
    if (!s.retryWaits)
        return cannotHappen(s, "no end waits to be sent again");
    FocusLifeState next = s;
    next.retryWaits = false;
    return {next, {A::sendEnd}};
}

FocusStep plannedEndPassed(const FocusLifeState& s) {
    if (!FocusSessionLife::countdownRuns(s))
        return cannotHappen(s, "the countdown stands still or counts nothing");
    if (pending(s)) {
        // The session a start was to replace ran out while the start's outcome is unknown: it ends
        // here, and its end is owed but not sent, as it would end the new session too.
        FocusLifeState next = endedHere(s);
        next.owedEndId = s.sessionId;
        return {next, {A::finish, A::switchOff, A::storeNone}};
    }
    if (s.phase == P::restored && s.inFlight == W::none) {
        // Never confirmed: a later profile that still holds it brings it back, ended then.
        FocusLifeState next = in(s, P::none);
        next.sessionId.clear();
        return {next, {A::clear, A::switchOff}};
    }
    // Ended here; a stop in flight is the end owed now, on the wire or waiting for its retry.
    FocusLifeState next = in(endedHere(s), P::endOwed);
    next.owedEndId = s.sessionId;
    Actions actions{A::finish, A::switchOff, A::storeNone};
    if (s.inFlight == W::stop)
        actions.push_back(A::stopDone);
    else
        actions.push_back(A::sendEnd);
    next.inFlight = W::end;
    return {next, actions};
}

FocusStep updateAsked(const FocusLifeState& s) {
    if (!shows(s))
        return cannotHappen(s, "a change is asked only of a session shown");
    FocusLifeState next = s;
    ++next.updates;
    Actions actions;
    if (FocusSessionLife::countdownRuns(s))
        actions.push_back(A::holdCountdown);
    actions.push_back(A::sendUpdate);
    return {next, actions};
}

FocusStep updateSettled(const FocusLifeState& s, const FocusEvent& event, bool answered) {
    if (s.updates == 0)
        return cannotHappen(s, "no change is on its way");
    FocusLifeState next = s;
    --next.updates;
    // A copy of the session shown re-bases its countdown; otherwise it counts on from where it stood.
    if (answered && event.sessionId == s.sessionId && !pending(s) && s.phase != P::paused &&
        s.inFlight != W::pause)
        return {next, {A::showCopy, A::storeSession}};
    if (FocusSessionLife::countdownRuns(next))
        return {next, {A::releaseCountdown}};
    return step(next);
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
    }
    return cannotHappen(state, "every event is listed");
}

} // namespace kavri
