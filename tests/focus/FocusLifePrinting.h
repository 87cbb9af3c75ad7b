/*
 * Turns the focus session's phases, writes, events, actions and whole state into text, and builds
 * events briefly for tests. The enum printers index a table by the enum's value, and the state
 * printer puts its line together from them. GoogleTest finds PrintTo by argument-dependent lookup,
 * so the overloads belong in the namespace of the types they print.
 */
#pragma once

// Names for the focus session's life in failures and in the walk's nodes.

#include "focus/FocusSessionLife.h"

#include <ostream>

namespace kavri {

// The table follows the enum's declaration order. A new or moved phase needs the same change here,
// or the names shift and the last value reads past the end.
inline const char* name(FocusPhase p) {
    static const char* names[] = {"none",     "starting", "startUnknown", "running",
                                  "restored", "paused",   "endOwed"};
    return names[int(p)];
}

inline const char* name(FocusWrite w) {
    static const char* names[] = {"none", "start", "stop", "pause", "end"};
    return names[int(w)];
}

// Indexed by position as well: value 0 gives "restarted" and value 10 gives "stopAsked".
inline const char* name(FocusEventKind e) {
    static const char* names[] = {
        "restarted",    "restartedAfterStart", "startAsked",    "resumeAsked",    "startAnswered",
        "startRefused", "startLate",           "readBackFound", "readBacksOver",  "profileAnswered",
        "stopAsked",    "pauseAsked",          "endAnswered",   "endRefused",     "endUnanswered",
        "endRetryDue",  "plannedEndPassed",    "updateAsked",   "updateAnswered", "updateFailed",
        "goalAsked"};
    return names[int(e)];
}

inline void PrintTo(FocusAction a, std::ostream* os) {
    static const char* names[] = {
        "showArrived",     "showCopy",         "clear",          "finish",          "markPastEnd",
        "holdCountdown",   "releaseCountdown", "pauseCountdown", "resumeCountdown", "switchOn",
        "switchOff",       "keepSwitch",       "storeSession",   "storeNone",       "sendStart",
        "sendResume",      "sendEnd",          "sendUpdate",     "retryEndLater",   "cancelEndRetry",
        "endedAtBackEnd",  "readBackLater",    "cancelReadBack", "startDone",       "startFailed",
        "startUnanswered", "startNotTaken",    "stopDone",       "stopFailed",      "pauseDone",
        "pauseFailed",     "endJoined",        "takeCopy",       "keepGoal",        "sendKeptGoal",
        "changeNotTaken"};
    *os << names[int(a)];
}

// Ids stand in quotes so that an empty one shows as ''. The flags appear only when set, while the
// phase, the ids, the write in flight and the update count are always printed.
inline void PrintTo(const FocusLifeState& s, std::ostream* os) {
    *os << "{" << name(s.phase) << " shown '" << s.sessionId.toStdString() << "' owed '"
        << s.owedEndId.toStdString() << "' ended '" << s.endedId.toStdString() << "' in flight "
        << name(s.inFlight) << (s.retryWaits ? " retry waits" : "") << (s.startWaits ? " start waits" : "")
        << (s.resuming ? " resuming" : "") << " updates " << s.updates << (s.goalKept ? " goal kept" : "")
        << (s.skipping ? " skipping" : "") << "}";
}

inline FocusEvent ev(FocusEventKind kind, QString session = {}, bool pastEnd = false) {
    return {kind, std::move(session), pastEnd};
}

} // namespace kavri
