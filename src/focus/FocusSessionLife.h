#pragma once

#include <QString>

#include <vector>

namespace kavri {

// Where the focus session stands between this machine and the back-end.
enum class FocusPhase {
    // No session here; the back-end holds none of ours as far as this machine knows.
    none,
    // A start is on its way (or waits for the end on its way): no answer yet.
    starting,
    // The start got no answer in time: the back-end may carry it out still, so the profile is read
    // back until the session shows or the reads end. Never sent again.
    startUnknown,
    // The back-end holds the session shown here.
    running,
    // Shown from the stored profile after a restart; the back-end has not confirmed it yet.
    restored,
    // Paused here; the back-end holds none.
    paused,
    // Ended here at its planned end; the back-end has not taken the end yet.
    endOwed,
};

// The write on its way to the back-end, one at a time.
enum class FocusWrite { none, start, stop, pause, resume, end };

enum class FocusEventKind {
    // Restarted with a session in the stored profile (the event's session); `pastEnd` when its
    // planned end passed while no process ran.
    restarted,
    startAsked,
    startAnswered,
    // Refused, or failed so that it was not carried out.
    startRefused,
    // No answer in time: it may have been carried out.
    startLate,
    // A read-back found the start's session.
    readBackFound,
    readBacksOver,
    // A profile asked for after the last focus write was answered: the back-end's word. Its session
    // (none when absent or not positive in length), `pastEnd` when that one's planned end passed.
    profileAnswered,
    stopAsked,
    pauseAsked,
    resumeAsked,
    // The answer to the end on its way (the user's stop or pause, or an end owed).
    endAnswered,
    // Refused for good (a status the back-end will give again).
    endRefused,
    // No answer in time (or, for an end owed, any failure that may go through later): an end is
    // repeatable, so it is neither taken nor refused.
    endUnanswered,
    resumeAnswered,
    resumeFailed,
    // The wait before sending again an end that got no answer is over.
    endRetryDue,
    // The countdown reached the session's planned end.
    plannedEndPassed,
};

struct FocusEvent {
    FocusEventKind kind;
    // The session the event brings (a start's or a read-back's answer, a profile's, the stored one).
    QString sessionId = {};
    bool pastEnd = false;
};

enum class FocusAction {
    // The event's session counts down here, as a new one (arrived) or as a new copy of the one shown.
    showArrived,
    showCopy,
    // The session shown goes without an end of its own (ended elsewhere, never confirmed).
    clear,
    // The session ended here: counted, marked just finished, chimed when on time, cleared.
    finish,
    // A session that arrived past its end: marked just finished (chimed when only just past).
    markPastEnd,
    pauseCountdown,
    resumeCountdown,
    switchOn,
    switchOff,
    // Leaves the switch as the last process left it until the back-end's word.
    keepSwitch,
    // The stored profile names the event's session, or none.
    storeSession,
    storeNone,
    sendStart,
    sendEnd,
    sendResume,
    retryEndLater,
    // The back-end took an end: the day's list learns the blocker's end.
    endedAtBackEnd,
    cancelEndRetry,
    readBackLater,
    cancelReadBack,
    // The caller's callbacks.
    stopDone,
    stopFailed,
    pauseDone,
    pauseFailed,
    startDone,
};

struct FocusLifeState {
    FocusPhase phase = FocusPhase::none;
    // The session shown here (running, restored, paused).
    QString sessionId;
    // A session ended here whose end the back-end has not taken: it may still run there.
    QString owedEndId;
    FocusWrite inFlight = FocusWrite::none;
    // A start asked while an end was on its way goes once that end is answered.
    bool startWaits = false;

    bool operator==(const FocusLifeState&) const = default;
};

struct FocusStep {
    FocusLifeState state;
    std::vector<FocusAction> actions;
    // Whether the event can happen in the state it met; a table test lists each pair.
    bool expected = true;
};

// The focus session's life in one place: what the back-end holds as far as this machine knows, and
// what each answer, request and countdown event does to it. The repository carries the actions out.
class FocusSessionLife final {
public:
    static FocusStep next(const FocusLifeState& state, const FocusEvent& event);
};

} // namespace kavri
