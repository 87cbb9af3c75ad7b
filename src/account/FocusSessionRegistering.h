#pragma once

#include "account/FocusPlan.h"
#include "account/ProfileFocusSession.h"
#include "api/NetworkingError.h"
#include "platform/Reactive.h"

#include <QtGlobal>

#include <functional>
#include <optional>
#include <vector>

namespace kavri {

// Where the running focus session stands, as one comparable value.
struct FocusSessionStatus {
    std::optional<ProfileActiveFocusSession> focusSession;
    bool isBreakActive = false;
    bool isTimerPaused = false;
    // True for a short while after a session ended.
    bool focusRecentlyFinished = false;

    bool operator==(const FocusSessionStatus&) const = default;
};

// Where this machine's latest start stands: on its way to the back-end, or sent with no answer in
// time (the back-end may carry it out still, and it shows here once it holds it).
enum class FocusStartState { none, onItsWay, unanswered };

// What a start's caller hears: the session started, the start failed, it got no answer in time (the
// back-end may carry it out still: the session shows once it holds it), it was not taken because
// another start or a write on the session is on its way, or because a session shows (the user ends
// it first).
enum class FocusStartOutcome { started, failed, unanswered, busy, sessionShows };

// Which of the user's acts on the session shown its owner takes now: carried out, or joined to the
// write on its way. What it would not take does nothing.
struct FocusSessionActs {
    bool stop = false;
    bool pause = false;
    bool resume = false;
    // A goal change.
    bool change = false;
    // A skipped break: it shortens the session, so one at a time.
    bool skip = false;
    // The user's stop or pause whose answer is awaited, on the wire or waiting to be sent again: the
    // card shows it going. Its control takes nothing more, nor does a pause while a stop goes.
    bool stopOnItsWay = false;
    bool pauseOnItsWay = false;

    bool operator==(const FocusSessionActs&) const = default;
};

// The owner of the running focus session. Everything is called and published on the main thread.
class FocusSessionRegistering {
public:
    virtual ~FocusSessionRegistering() = default;

    // Seconds left; negative when a restored session should have ended already.
    virtual qint64 timeRemaining() const = 0;
    // The session most recently set; it outlives the session's end.
    virtual std::optional<ProfileActiveFocusSession> lastFocusSession() const = 0;
    virtual const CurrentValueSubject<std::optional<ProfileActiveFocusSession>>&
    currentFocusSessionSubject() const = 0;
    // Written by the running-session model when the current frame turns between focus and break.
    virtual const CurrentValueSubject<bool>& isBreakActive() const = 0;
    // The celebration's restart sets it back to false.
    virtual const CurrentValueSubject<bool>& focusRecentlyFinished() const = 0;
    virtual const CurrentValueSubject<FocusSessionStatus>& focusSessionStatusSubject() const = 0;
    virtual const CurrentValueSubject<std::vector<FocusTimeFrame>>& focusTimeFramesSubject() const = 0;
    virtual const CurrentValueSubject<bool>& requestInProgressSubject() const = 0;
    // What the owner takes now, published at each change.
    virtual const CurrentValueSubject<FocusSessionActs>& actsTakenSubject() const = 0;
    // The remaining seconds at every tick and whenever the countdown is set or reset.
    virtual const PassthroughSubject<qint64>& timePipeline() const = 0;
    virtual const CurrentValueSubject<bool>& timerPausedSubject() const = 0;
    // Whether a view on screen shows the countdown's seconds (calls nest: each true is undone by
    // one false). Without one the countdown wakes only when its whole minutes, a time frame or
    // its end come, and works out the seconds that passed from the clock.
    virtual void setSecondsShown(bool shown) = 0;
    // Counts this process's focus writes (start, pause, resume, end, a goal change, a skipped
    // break) as they leave and as their answers are taken, and tells whether one is on its way. A
    // profile asked for while one was on its way, or before the latest of them, may show the
    // session as it stood before that write; one asked for after them is the back-end's word.
    virtual quint64 focusWrites() const = 0;
    virtual bool focusWriteOnItsWay() const = 0;

    // One start at a time, whoever asks: while one (or a resume) is on its way or unanswered,
    // another is not sent. The caller hears the outcome once; startStateSubject shows a start on
    // its way or unanswered.
    virtual void startFocusSession(const QString& goal, qint64 durationInMinutes,
                                   const std::vector<FocusTimeFrame>& timeFrames,
                                   std::function<void(FocusStartOutcome)> outcome) = 0;
    virtual const CurrentValueSubject<FocusStartState>& startStateSubject() const = 0;
    // completed false pauses. Without a running session calls onSuccess at once; otherwise
    // after the back-end answered. An end that got no answer is sent again until it gets one. A
    // stop asked while a pause is on its way makes that pause's end the stop.
    virtual void endFocusSession(bool completed, std::function<void()> onSuccess,
                                 std::function<void()> onFailure) = 0;
    // A start of the paused session's seconds left: its caller hears the outcome as a start's does.
    virtual void resumeFocusSession(std::function<void(FocusStartOutcome)> outcome) = 0;
    virtual Publisher<ProfileActiveFocusSession, NetworkingError> updateFocusGoal(const QString& goal) = 0;
    // Skips the rest of the break at `index`: the session shortens by `skippedSeconds` and the
    // frame keeps `elapsedSeconds`.
    virtual void updateTimeFrame(int index, qint64 skippedSeconds, qint64 elapsedSeconds,
                                 std::function<void()> onSuccess,
                                 std::function<void(const NetworkingError&)> onFailure) = 0;
    // The back-end's word, from a profile asked for after the last focus write: it holds this
    // session. A new one runs here, a copy of the one here re-bases the countdown on its start
    // time (on the back-end's clock); one past its planned end ends here without silencing
    // anything. A session whose length is not positive is none. The time frames stay as they are.
    virtual void setActiveFocusSession(const ProfileActiveFocusSession& session) = 0;
    // The back-end's word that it holds no session: one shown here that ended elsewhere (or while
    // no process ran) ends here and lets the desktop go.
    virtual void backEndHoldsNoSession() = 0;
};

} // namespace kavri
