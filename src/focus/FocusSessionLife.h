#pragma once

#include <QString>

#include <vector>

namespace kavri {

// Where the focus session stands between this machine and the back-end.
enum class FocusPhase {
    // No session here; the back-end holds none of ours as far as this machine knows.
    none,
    // A start (or a resume) is on its way, or waits for the end on its way: no answer yet.
    starting,
    // The start (or resume) got no answer in time: the back-end may carry it out still, so the
    // profile is read back until the session shows or the reads end. Never sent again.
    startUnknown,
    // The back-end holds the session shown here.
    running,
    // Shown from the stored profile after a restart; the back-end has not confirmed it yet.
    restored,
    // Paused here; the back-end holds none.
    paused,
    // Ended here (or found past its planned end); the back-end has not taken the end yet.
    endOwed,
};

// The write whose outcome is awaited, one at a time: on the wire, or waiting to be sent again.
enum class FocusWrite { none, start, stop, pause, end };

enum class FocusEventKind {
    // The first thing of a process that finds a session in the stored profile (the event's
    // session); `pastEnd` when its planned end passed while no process ran.
    restarted,
    // As restarted, when the last process had sent a start that it never heard the outcome of.
    // The event's session is the stored one it was to replace, if any.
    restartedAfterStart,
    startAsked,
    resumeAsked,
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
    // The answer to the end on the wire (the user's stop or pause, or an end owed).
    endAnswered,
    // Refused for good (a status the back-end will give again).
    endRefused,
    // No answer in time (or, for an end owed, any failure that may go through later): an end is
    // repeatable, so it is neither taken nor refused.
    endUnanswered,
    // The wait before sending again an end that got no answer is over.
    endRetryDue,
    // The countdown reached the session's planned end.
    plannedEndPassed,
    // A skipped break (a write that is not idempotent: taken once until its answer), or a goal change
    // sent: answered with the session (a copy of the one shown or not; `pastEnd` when its planned end
    // passed), or failed.
    updateAsked,
    updateAnswered,
    updateFailed,
    // The user saved a goal for the session shown: sent, or kept here while the back-end holds no
    // session of it (paused, a pause on its way, a resume on its way).
    goalAsked,
};

struct FocusEvent {
    FocusEventKind kind;
    // The session the event brings (an answer's, a read-back's, a profile's, the stored one).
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
    // The countdown stands still (a pause or a change on its way), or counts on from where it stood.
    holdCountdown,
    releaseCountdown,
    // Paused here; and on again after a resume, by the event's session when it brings one.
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
    sendResume,
    sendEnd,
    sendUpdate,
    retryEndLater,
    cancelEndRetry,
    // The back-end took an end: the day's list learns the blocker's end.
    endedAtBackEnd,
    readBackLater,
    cancelReadBack,
    // The start's caller hears its outcome: started, refused, no answer yet, or not taken because
    // another start or write is on its way.
    startDone,
    startFailed,
    startUnanswered,
    startNotTaken,
    // The stop's or pause's caller hears its outcome; one asked while an end is already on its way
    // waits for that end's answer.
    stopDone,
    stopFailed,
    pauseDone,
    pauseFailed,
    endJoined,
    // A copy of the session shown while its countdown stands for a pause or a resume: its goal and
    // length show, and the countdown stands on where it stood, moved only by the change of length.
    takeCopy,
    // The goal saved shows on the session here at once, with no write: the resume carries it, or the
    // change owed once the back-end holds the session again.
    keepGoal,
    // The goal kept here goes to the back-end, which holds the session again.
    sendKeptGoal,
    // The change's caller hears at once that it is not taken (a skip on its way, or no session
    // of ours running at the back-end).
    changeNotTaken,
};

struct FocusLifeState {
    FocusPhase phase = FocusPhase::none;
    // The session shown here (running, restored, paused; or the one a pending start is to replace,
    // or a pending resume to resume).
    QString sessionId;
    // A session ended here whose end the back-end has not taken: it may still run there.
    QString owedEndId;
    // The last session ended here: a copy of the profile that still names it does not bring it back.
    QString endedId;
    FocusWrite inFlight = FocusWrite::none;
    // The end in flight got no answer: it waits to be sent again, nothing is on the wire.
    bool retryWaits = false;
    // A start asked while an end was on the wire goes once that end is answered.
    bool startWaits = false;
    // The start on its way (or unanswered) resumes the paused session shown.
    bool resuming = false;
    // Goal changes and skipped breaks on their way.
    int updates = 0;
    // A goal kept here while a pause (or the stop that joined it) or a resume is on its way: the
    // back-end's session lacks it, and it is sent if that session runs on (the pause or stop
    // refused) or runs again (the resume taken).
    bool goalKept = false;
    // The one update on its way is a skipped break: no goal change crosses it, so that neither
    // answer shows a goal or a length older than the other's.
    bool skipping = false;

    bool operator==(const FocusLifeState&) const = default;
};

struct FocusStep {
    FocusLifeState state;
    std::vector<FocusAction> actions;
    // Why the event cannot meet the state it met; null for every pair that can.
    const char* cannotHappen = nullptr;
};

// The focus session's life in one place: what the back-end holds as far as this machine knows, and
// what each answer, request and countdown event does to it. The repository carries the actions out.
class FocusSessionLife final {
public:
    static FocusStep next(const FocusLifeState& state, const FocusEvent& event);

    // What the state says of the wire and the countdown, for the repository and the table's walk.
    static bool endOnTheWire(const FocusLifeState& state);
    static bool startOnTheWire(const FocusLifeState& state);
    static bool writeOnTheWire(const FocusLifeState& state);
    static bool countdownRuns(const FocusLifeState& state);
};

} // namespace kavri
