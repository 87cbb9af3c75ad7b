#include "focus/FocusSessionLife.h"

namespace kavri {

namespace {

using A = FocusAction;
using E = FocusEventKind;
using P = FocusPhase;
using W = FocusWrite;

FocusStep stay(const FocusLifeState& state, std::vector<FocusAction> actions = {}) {
    return {state, std::move(actions)};
}

// The event cannot meet this state: nothing changes.
FocusStep cannotHappen(const FocusLifeState& state) {
    return {state, {}, false};
}

FocusLifeState with(FocusLifeState state, P phase, W inFlight) {
    state.phase = phase;
    state.inFlight = inFlight;
    return state;
}

// The back-end holds the event's session, which runs on here. A new session replaces the one whose
// end is owed there: that end would end it.
FocusStep arrive(const FocusLifeState& state, const FocusEvent& event, std::vector<FocusAction> before = {}) {
    FocusLifeState next = with(state, P::running, W::none);
    const bool same = state.sessionId == event.sessionId &&
                      (state.phase == P::running || state.phase == P::restored || state.phase == P::paused);
    next.sessionId = event.sessionId;
    next.owedEndId.clear();
    std::vector<FocusAction> actions = std::move(before);
    if (!state.owedEndId.isEmpty())
        actions.push_back(A::cancelEndRetry);
    actions.push_back(same ? A::showCopy : A::showArrived);
    // Already on for a session running here.
    if (!(same && state.phase == P::running))
        actions.push_back(A::switchOn);
    actions.push_back(A::storeSession);
    return {next, actions};
}

// The back-end holds the event's session past its planned end: it ends here without silencing
// anything, and its end is owed.
FocusStep arrivePastEnd(const FocusLifeState& state, const FocusEvent& event, bool switchWasOn,
                        bool sessionShown) {
    FocusLifeState next = with(state, P::endOwed, W::end);
    next.sessionId.clear();
    next.owedEndId = event.sessionId;
    std::vector<FocusAction> actions;
    if (sessionShown)
        actions.push_back(A::clear);
    actions.push_back(A::markPastEnd);
    if (switchWasOn)
        actions.push_back(A::switchOff);
    actions.insert(actions.end(), {A::storeNone, A::sendEnd});
    return {next, actions};
}

// The shown session (running or restored) meets the back-end's profile.
FocusStep shownMeetsProfile(const FocusLifeState& state, const FocusEvent& event) {
    if (state.inFlight != W::none)
        return cannotHappen(state); // a profile asked while a write is on its way is not the back-end's word
    if (event.sessionId.isEmpty()) {
        FocusLifeState next = with(state, P::none, W::none);
        next.sessionId.clear();
        return {next, {A::clear, A::switchOff, A::storeNone}};
    }
    if (event.pastEnd)
        return arrivePastEnd(state, event, true, true);
    return arrive(state, event);
}

// A stop or a pause asked for the shown session: one write at a time.
FocusStep endAsked(const FocusLifeState& state, W write) {
    if (state.inFlight != W::none)
        return stay(state);
    return {with(state, state.phase, write), {A::sendEnd}};
}

FocusStep shownEndAnswered(const FocusLifeState& state) {
    FocusLifeState next = state;
    next.inFlight = W::none;
    switch (state.inFlight) {
    case W::stop:
        next.phase = P::none;
        next.sessionId.clear();
        return {next, {A::finish, A::switchOff, A::storeNone, A::endedAtBackEnd, A::stopDone}};
    case W::pause:
        next.phase = P::paused;
        return {next, {A::pauseCountdown, A::switchOff, A::storeNone, A::endedAtBackEnd, A::pauseDone}};
    default:
        return cannotHappen(state);
    }
}

FocusStep shownEndRefused(const FocusLifeState& state) {
    FocusLifeState next = state;
    next.inFlight = W::none;
    switch (state.inFlight) {
    case W::stop:
        return {next, {A::stopFailed}};
    case W::pause:
        return {next, {A::pauseFailed}};
    default:
        return cannotHappen(state);
    }
}

// An end with no answer is sent again: it is repeatable, and its outcome unknown.
FocusStep shownEndUnanswered(const FocusLifeState& state) {
    if (state.inFlight != W::stop && state.inFlight != W::pause)
        return cannotHappen(state);
    return stay(state, {A::retryEndLater});
}

// The stop or pause that got no answer goes again.
FocusStep endRetryDue(const FocusLifeState& state) {
    if (state.inFlight != W::stop && state.inFlight != W::pause)
        return cannotHappen(state);
    return stay(state, {A::sendEnd});
}

// A session with no end of its own reached here: the shown one ended here or the stop serves as its end.
FocusStep runOut(const FocusLifeState& state) {
    FocusLifeState next = with(state, P::endOwed, W::end);
    next.owedEndId = state.sessionId;
    next.sessionId.clear();
    std::vector<FocusAction> actions{A::finish, A::switchOff, A::storeNone};
    // A stop or pause on its way is the end owed now.
    if (state.inFlight == W::stop)
        actions.push_back(A::stopDone);
    else if (state.inFlight == W::pause)
        actions.push_back(A::pauseDone);
    else
        actions.push_back(A::sendEnd);
    return {next, actions};
}

// The session a start was to replace ran out while the start's outcome is unknown: it ends here,
// and its end is owed but not sent, as it would end the new session too.
FocusStep runOutBeforeStart(const FocusLifeState& state) {
    if (state.sessionId.isEmpty())
        return cannotHappen(state);
    FocusLifeState next = state;
    next.owedEndId = state.sessionId;
    next.sessionId.clear();
    return {next, {A::finish, A::switchOff, A::storeNone}};
}

// A stop or pause while a start is pending: with no session shown there is nothing to end; the
// session the start is to replace is not ended meanwhile, as the end would end the new one too.
FocusStep endAskedBeforeStart(const FocusLifeState& state, FocusAction done, FocusAction failed) {
    return stay(state, {state.sessionId.isEmpty() ? done : failed});
}

// Stop, pause and resume where no session of its own shows: nothing to end but what a pending start is
// to replace; anything else cannot happen here.
FocusStep withoutSessionShown(const FocusLifeState& state, const FocusEvent& event) {
    switch (event.kind) {
    case E::stopAsked:
        return endAskedBeforeStart(state, A::stopDone, A::stopFailed);
    case E::pauseAsked:
        return endAskedBeforeStart(state, A::pauseDone, A::pauseFailed);
    case E::resumeAsked:
        return stay(state);
    default:
        return cannotHappen(state);
    }
}

FocusStep fromNone(const FocusLifeState& state, const FocusEvent& event) {
    switch (event.kind) {
    case E::restarted: {
        // Over while no process ran: nothing is switched on the stored word alone; the back-end's
        // profile brings it if it still holds it.
        if (event.pastEnd)
            return stay(state);
        FocusLifeState next = with(state, P::restored, W::none);
        next.sessionId = event.sessionId;
        return {next, {A::showArrived, A::keepSwitch}};
    }
    case E::startAsked:
        return {with(state, P::starting, W::start), {A::sendStart}};
    case E::profileAnswered:
        if (event.sessionId.isEmpty())
            return stay(state);
        if (event.pastEnd)
            return arrivePastEnd(state, event, false, false);
        return arrive(state, event);
    default:
        return withoutSessionShown(state, event);
    }
}

FocusStep fromStarting(const FocusLifeState& state, const FocusEvent& event) {
    switch (event.kind) {
    case E::startAsked:
        return stay(state); // one start at a time: the first one's outcome shows
    case E::startAnswered:
        if (state.inFlight != W::start)
            return cannotHappen(state);
        {
            FocusStep step = arrive(state, event);
            step.actions.push_back(A::startDone);
            return step;
        }
    case E::startRefused: {
        if (state.inFlight != W::start)
            return cannotHappen(state);
        // The session it was to replace runs on.
        if (!state.sessionId.isEmpty())
            return {with(state, P::running, W::none), {}};
        if (state.owedEndId.isEmpty())
            return {with(state, P::none, W::none), {}};
        return {with(state, P::endOwed, W::none), {A::retryEndLater}};
    }
    case E::plannedEndPassed:
        return runOutBeforeStart(state);
    case E::startLate:
        if (state.inFlight != W::start)
            return cannotHappen(state);
        return {with(state, P::startUnknown, W::none), {A::readBackLater}};
    case E::endAnswered:
    case E::endRefused:
    case E::endUnanswered: {
        if (state.inFlight != W::end || !state.startWaits)
            return cannotHappen(state);
        // The start that waited for it goes now; the end stays owed unless it was taken or refused
        // for good, and is not sent while the start's outcome is unknown.
        FocusLifeState next = with(state, P::starting, W::start);
        next.startWaits = false;
        std::vector<FocusAction> actions;
        if (event.kind != E::endUnanswered)
            next.owedEndId.clear();
        if (event.kind == E::endAnswered)
            actions.push_back(A::endedAtBackEnd);
        actions.push_back(A::sendStart);
        return {next, actions};
    }
    default:
        return withoutSessionShown(state, event);
    }
}

FocusStep fromStartUnknown(const FocusLifeState& state, const FocusEvent& event) {
    switch (event.kind) {
    case E::startAsked:
        return stay(state); // it may have started: a second start could make two
    case E::readBackFound:
        return arrive(state, event, {A::cancelReadBack});
    case E::readBacksOver:
        // Not carried out: the session it was to replace runs on.
        if (!state.sessionId.isEmpty())
            return {with(state, P::running, W::none), {}};
        if (state.owedEndId.isEmpty())
            return {with(state, P::none, W::none), {}};
        return {with(state, P::endOwed, W::end), {A::sendEnd}};
    case E::profileAnswered:
        if (event.sessionId.isEmpty() && !state.sessionId.isEmpty()) {
            // The session shown ended elsewhere; the start may still be carried out.
            FocusLifeState next = state;
            next.sessionId.clear();
            return {next, {A::clear, A::switchOff, A::storeNone}};
        }
        if (event.sessionId.isEmpty() || event.sessionId == state.sessionId)
            return stay(state); // the start may still be carried out
        if (event.pastEnd) {
            // Its end goes once the start's outcome is known.
            FocusLifeState next = state;
            next.owedEndId = event.sessionId;
            return {next, {A::markPastEnd}};
        }
        return arrive(state, event, {A::cancelReadBack});
    case E::plannedEndPassed:
        return runOutBeforeStart(state);
    default:
        return withoutSessionShown(state, event);
    }
}

FocusStep fromShown(const FocusLifeState& state, const FocusEvent& event) {
    switch (event.kind) {
    case E::startAsked:
        // A new session replaces the running one at the back-end, which shows until the answer.
        // A restored one is not confirmed yet, and a write on its way goes first.
        if (state.phase != P::running || state.inFlight != W::none)
            return stay(state);
        return {with(state, P::starting, W::start), {A::sendStart}};
    case E::profileAnswered:
        // The restored session confirmed, or the back-end's copy of the running one.
        return shownMeetsProfile(state, event);
    case E::stopAsked:
        return endAsked(state, W::stop);
    case E::pauseAsked:
        return endAsked(state, W::pause);
    case E::resumeAsked:
        return stay(state);
    case E::endAnswered:
        return shownEndAnswered(state);
    case E::endRefused:
        return shownEndRefused(state);
    case E::endUnanswered:
        return shownEndUnanswered(state);
    case E::endRetryDue:
        return endRetryDue(state);
    case E::plannedEndPassed:
        if (state.phase == P::restored && state.inFlight == W::none) {
            // Never confirmed: a later profile that still holds it brings it back, ended then.
            FocusLifeState next = with(state, P::none, W::none);
            next.sessionId.clear();
            return {next, {A::clear, A::switchOff}};
        }
        return runOut(state);
    default:
        return cannotHappen(state);
    }
}

FocusStep fromPaused(const FocusLifeState& state, const FocusEvent& event) {
    switch (event.kind) {
    case E::startAsked:
        return stay(state); // the paused session shows with its resume
    case E::resumeAsked:
        if (state.inFlight != W::none)
            return stay(state);
        return {with(state, P::paused, W::resume), {A::sendResume}};
    case E::resumeAnswered: {
        if (state.inFlight != W::resume)
            return cannotHappen(state);
        // The back-end holds the resumed session under its own id.
        FocusLifeState next = with(state, P::running, W::none);
        next.sessionId = event.sessionId;
        return {next, {A::resumeCountdown, A::switchOn, A::storeSession}};
    }
    case E::resumeFailed:
        if (state.inFlight != W::resume)
            return cannotHappen(state);
        return {with(state, P::paused, W::none), {}};
    case E::profileAnswered:
        if (state.inFlight != W::none)
            return cannotHappen(state);
        // A session past its end runs nowhere; one that runs was started or resumed elsewhere.
        if (event.sessionId.isEmpty() || event.pastEnd)
            return stay(state);
        return arrive(state, event);
    case E::stopAsked:
        // Ends the paused session here; the back-end, which holds none, is told all the same.
        return endAsked(state, W::stop);
    case E::pauseAsked:
        return stay(state, {A::pauseDone});
    case E::endAnswered:
        return shownEndAnswered(state);
    case E::endRefused:
        return shownEndRefused(state);
    case E::endUnanswered:
        return shownEndUnanswered(state);
    case E::endRetryDue:
        return endRetryDue(state);
    default:
        return cannotHappen(state);
    }
}

FocusStep fromEndOwed(const FocusLifeState& state, const FocusEvent& event) {
    switch (event.kind) {
    case E::startAsked: {
        // An end on its way is answered first; otherwise its retry waits while the start goes.
        if (state.inFlight == W::end) {
            FocusLifeState next = with(state, P::starting, W::end);
            next.startWaits = true;
            return {next, {}};
        }
        return {with(state, P::starting, W::start), {A::cancelEndRetry, A::sendStart}};
    }
    case E::endAnswered: {
        if (state.inFlight != W::end)
            return cannotHappen(state);
        FocusLifeState next = with(state, P::none, W::none);
        next.owedEndId.clear();
        return {next, {A::storeNone, A::endedAtBackEnd}};
    }
    case E::endRefused: {
        if (state.inFlight != W::end)
            return cannotHappen(state);
        FocusLifeState next = with(state, P::none, W::none);
        next.owedEndId.clear();
        return {next, {}};
    }
    case E::endUnanswered:
        if (state.inFlight != W::end)
            return cannotHappen(state);
        return {with(state, P::endOwed, W::none), {A::retryEndLater}};
    case E::endRetryDue:
        // Also for a stop that got no answer and became the end owed at the planned end.
        return {with(state, P::endOwed, W::end), {A::sendEnd}};
    case E::profileAnswered: {
        if (state.inFlight != W::none)
            return cannotHappen(state);
        if (event.sessionId.isEmpty()) {
            // The back-end holds nothing to end.
            FocusLifeState next = with(state, P::none, W::none);
            next.owedEndId.clear();
            return {next, {A::cancelEndRetry}};
        }
        if (event.pastEnd) {
            FocusLifeState next = state;
            next.owedEndId = event.sessionId;
            return {next, {}};
        }
        return arrive(state, event);
    }
    default:
        return withoutSessionShown(state, event);
    }
}

} // namespace

FocusStep FocusSessionLife::next(const FocusLifeState& state, const FocusEvent& event) {
    switch (state.phase) {
    case P::none:
        return fromNone(state, event);
    case P::starting:
        return fromStarting(state, event);
    case P::startUnknown:
        return fromStartUnknown(state, event);
    case P::running:
    case P::restored:
        return fromShown(state, event);
    case P::paused:
        return fromPaused(state, event);
    case P::endOwed:
        return fromEndOwed(state, event);
    }
    return cannotHappen(state);
}

} // namespace kavri
