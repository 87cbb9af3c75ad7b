#pragma once

// The rows of the focus session's life, shared by the files that hold them: one file for the starts
// and the back-end's word, one for the stops, pauses, ends and changes.

#include "focus/FocusSessionLife.h"

namespace kavri::focuslife {

using A = FocusAction;
using E = FocusEventKind;
using P = FocusPhase;
using W = FocusWrite;
using Actions = std::vector<FocusAction>;

inline FocusStep step(const FocusLifeState& state, Actions actions = {}) {
    return {state, std::move(actions)};
}

// The event cannot meet this state: nothing changes.
inline FocusStep cannotHappen(const FocusLifeState& state, const char* why) {
    return {state, {}, why};
}

inline bool shows(const FocusLifeState& s) {
    return !s.sessionId.isEmpty();
}

inline bool pending(const FocusLifeState& s) {
    return s.phase == P::starting || s.phase == P::startUnknown;
}

inline FocusLifeState in(FocusLifeState s, P phase) {
    s.phase = phase;
    return s;
}

inline FocusLifeState with(FocusLifeState s, W inFlight) {
    s.inFlight = inFlight;
    return s;
}

// The session shown ended here (its stop answered, or its planned end came).
inline FocusLifeState endedHere(FocusLifeState s) {
    s.endedId = s.sessionId;
    s.sessionId.clear();
    s.goalKept = false;
    return s;
}

FocusStep stopAsked(const FocusLifeState& s);
FocusStep pauseAsked(const FocusLifeState& s);
FocusStep endAnswered(const FocusLifeState& s);
FocusStep endRefused(const FocusLifeState& s);
FocusStep endUnanswered(const FocusLifeState& s);
FocusStep endRetryDue(const FocusLifeState& s);
FocusStep plannedEndPassed(const FocusLifeState& s);
FocusStep updateAsked(const FocusLifeState& s);
FocusStep goalAsked(const FocusLifeState& s);
FocusStep updateSettled(const FocusLifeState& s, const FocusEvent& event, bool answered);

} // namespace kavri::focuslife
