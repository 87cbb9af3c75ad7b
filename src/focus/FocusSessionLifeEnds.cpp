// The focus session's life: the stops, pauses and ends, their answers and retries, the planned end
// and the changes on their way.

#include "focus/FocusSessionLifeRows.h"

namespace kavri::focuslife {

namespace {

// The start that waited for the end on the wire goes; an end the back-end answered, either way,
// is owed no more.
FocusLifeState waitingStartGoes(FocusLifeState s, bool endAnswered) {
    s = with(s, W::start);
    s.startWaits = false;
    if (endAnswered)
        s.owedEndId.clear();
    return s;
}

// The session shown reached its planned end.
FocusStep runsOut(const FocusLifeState& s) {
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

} // namespace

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
            // The pause's end serves as the stop: the user's last word. The countdown counts on as
            // under any stop on its way, so that the planned end still comes if the stop is refused.
            return step(with(s, W::stop),
                        s.updates > 0 ? Actions{A::endJoined} : Actions{A::releaseCountdown, A::endJoined});
        }
        return step(s, {A::endJoined});
    }
    return cannotHappen(s, "every phase is listed");
}

FocusStep pauseAsked(const FocusLifeState& s) {
    switch (s.phase) {
    case P::none:
    case P::endOwed:
        // No session shown: nothing to pause. An end owed on its way tells nobody.
        return step(s, {A::pauseDone});
    case P::paused:
        // Paused already; a stop on its way answers it with its own outcome.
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
    case W::pause: {
        // A goal kept here stays with the paused session, which the resume sends.
        FocusLifeState next = in(with(s, W::none), P::paused);
        next.goalKept = false;
        return {next, {A::pauseCountdown, A::switchOff, A::storeNone, A::endedAtBackEnd, A::pauseDone}};
    }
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
    case W::pause: {
        // The session runs on at the back-end: a goal kept here meanwhile goes to it now, and the
        // countdown stands for that change as for any other.
        FocusLifeState next = with(s, W::none);
        Actions actions;
        if (s.goalKept) {
            next.goalKept = false;
            ++next.updates;
            if (FocusSessionLife::countdownRuns(s))
                actions.push_back(A::holdCountdown);
            actions.push_back(A::sendKeptGoal);
        } else if (s.inFlight == W::pause && s.updates == 0) {
            actions.push_back(A::releaseCountdown);
        }
        actions.push_back(s.inFlight == W::stop ? A::stopFailed : A::pauseFailed);
        return {next, actions};
    }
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
    return runsOut(s);
}

namespace {

// The change goes to the back-end's session: the countdown stands until its answer.
FocusStep sendChange(const FocusLifeState& s) {
    FocusLifeState next = s;
    ++next.updates;
    Actions actions;
    if (FocusSessionLife::countdownRuns(s))
        actions.push_back(A::holdCountdown);
    actions.push_back(A::sendUpdate);
    return {next, actions};
}

// The countdown would count but for the changes on their way: no pause, no resume holds it.
bool countsButForChanges(const FocusLifeState& s) {
    FocusLifeState without = s;
    without.updates = 0;
    return FocusSessionLife::countdownRuns(without);
}

} // namespace

FocusStep updateAsked(const FocusLifeState& s) {
    if (!shows(s))
        return cannotHappen(s, "a change is asked only of a session shown");
    // A skipped break shortens the back-end's session by what is left of it: sent twice, it
    // shortens it twice. It goes only to a session running there with nothing else on its way.
    const bool runsThere = s.phase == P::running || s.phase == P::restored;
    if (!runsThere || s.inFlight != W::none || s.updates > 0)
        return step(s, {A::changeNotTaken});
    FocusStep sent = sendChange(s);
    sent.state.skipping = true;
    return sent;
}

FocusStep goalAsked(const FocusLifeState& s) {
    if (!shows(s))
        return cannotHappen(s, "a change is asked only of a session shown");
    if (s.skipping)
        return step(s, {A::changeNotTaken});
    // The back-end holds no session of ours while paused, and will not once the pause on its way
    // lands, nor before the resume on its way does: the goal is kept here, and the resume sends it.
    // Should the pause be refused, or the resume be taken, it is owed to the back-end's session.
    if (s.resuming || s.inFlight == W::pause) {
        FocusLifeState next = s;
        next.goalKept = true;
        return {next, {A::keepGoal}};
    }
    if (s.phase == P::paused)
        return step(s, {A::keepGoal});
    return sendChange(s);
}

FocusStep updateSettled(const FocusLifeState& s, const FocusEvent& event, bool answered) {
    if (s.updates == 0)
        return cannotHappen(s, "no change is on its way");
    FocusLifeState next = s;
    --next.updates;
    next.skipping = false;
    // A copy of the session shown is what the back-end holds now: its goal and length show. It
    // re-bases a countdown that counts but for the changes, which stands on while another change
    // is on its way; a copy past its planned end runs out now, whatever the changes still on their
    // way make of it. A countdown that a pause or a resume holds is not restarted by a copy: it
    // stands on, moved only by the change of length.
    if (answered && event.sessionId == s.sessionId) {
        if (!countsButForChanges(s)) {
            Actions actions{A::takeCopy};
            // The stored profile names the session until the pause's answer.
            if (s.phase != P::paused && !s.resuming)
                actions.push_back(A::storeSession);
            return {next, actions};
        }
        if (event.pastEnd)
            return runsOut(next);
        if (next.updates > 0)
            return {next, {A::showCopy, A::holdCountdown, A::storeSession}};
        return {next, {A::showCopy, A::storeSession}};
    }
    if (FocusSessionLife::countdownRuns(next))
        return {next, {A::releaseCountdown}};
    return step(next);
}

} // namespace kavri::focuslife
