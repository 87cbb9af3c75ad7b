#pragma once

#include "account/FocusSessionRegistering.h"
#include "api/BackendClockOffset.h"
#include "core/LateWriteFollowUp.h"
#include "core/RetryWaits.h"
#include "core/contracts/FocusDNDHandling.h"
#include "focus/FocusCountdown.h"
#include "focus/FocusServicing.h"
#include "focus/FocusSessionLife.h"
#include "focus/PendingFocusStart.h"
#include "platform/Clock.h"
#include "platform/sound/SoundPlaying.h"

#include <deque>
#include <functional>
#include <memory>

namespace kavri {

// What an event brings along for the actions: the session, its seconds left, its callers.
struct FocusEventContext {
    FocusEventContext() = default;
    FocusEventContext(std::optional<ProfileActiveFocusSession> session, qint64 remainingSeconds)
        : session(std::move(session))
        , remainingSeconds(remainingSeconds) {}
    std::optional<ProfileActiveFocusSession> session;
    qint64 remainingSeconds = 0;
    // A start's frames, for the session that start brought.
    std::optional<std::vector<FocusTimeFrame>> timeFrames;
    // The run-out came on time: chimed for.
    bool onTime = false;
    // A session found a few seconds past its end ran out on time; one found long after is not chimed for.
    static bool endedOnTime(qint64 secondsLeft) { return secondsLeft >= -9; }
    std::function<void()> done;
    std::function<void()> failed;
    // A start asked: what it sends, and who hears its outcome.
    std::optional<PendingFocusStart> start;
    std::function<void(FocusStartOutcome)> startOutcome;
    // A change asked: what it sends, or (a goal) keeps here.
    std::optional<FocusUpdateRequest> update;
};

// The one owner of the user's focus session on this machine: starts, pauses, resumes, changes
// and ends it at the back-end, counts the seconds down and publishes it all. What the back-end
// holds as far as this machine knows is one value (FocusSessionLife): every answer, request and
// run-out goes through it, and this class carries out the actions it gives.
class FocusSessionRepository final : public FocusSessionRegistering,
                                     public std::enable_shared_from_this<FocusSessionRepository> {
public:
    struct Dependencies {
        std::shared_ptr<Clock> clock;
        std::shared_ptr<FocusServicing> focusService;
        std::shared_ptr<FocusDNDHandling> dndHelper;
        // Null while no sound layer is registered.
        std::shared_ptr<SoundPlaying> sound;
        std::function<void(const QString& event)> logEvent;
        // Shown in the chat-workspace status ("in focus mode (via <domain>)").
        QString webSiteDomain;
        // Puts this machine's time on the back-end's clock, which stamps the sessions' starts.
        std::shared_ptr<const BackendClockOffset> backendClock = nullptr;
    };

    explicit FocusSessionRepository(Dependencies dependencies);
    // Runs after the back-end ended or paused a session (its blocker event changed).
    void setEndedAtBackEnd(std::function<void()> ended) { endedAtBackEnd_ = std::move(ended); }

    qint64 timeRemaining() const override { return countdown_.remaining(); }
    std::optional<ProfileActiveFocusSession> lastFocusSession() const override { return lastFocusSession_; }
    const CurrentValueSubject<std::optional<ProfileActiveFocusSession>>&
    currentFocusSessionSubject() const override {
        return currentFocusSession_;
    }
    const CurrentValueSubject<bool>& isBreakActive() const override { return isBreakActive_; }
    const CurrentValueSubject<bool>& focusRecentlyFinished() const override { return focusRecentlyFinished_; }
    const CurrentValueSubject<FocusSessionStatus>& focusSessionStatusSubject() const override {
        return status_;
    }
    const CurrentValueSubject<std::vector<FocusTimeFrame>>& focusTimeFramesSubject() const override {
        return timeFrames_;
    }
    const CurrentValueSubject<bool>& requestInProgressSubject() const override { return requestInProgress_; }
    const CurrentValueSubject<FocusSessionActs>& actsTakenSubject() const override { return actsTaken_; }
    const PassthroughSubject<qint64>& timePipeline() const override { return countdown_.seconds(); }
    const CurrentValueSubject<bool>& timerPausedSubject() const override { return countdown_.paused(); }
    void setSecondsShown(bool shown) override { countdown_.setSecondsShown(shown); }
    quint64 focusWrites() const override { return focusWrites_; }
    bool focusWriteOnItsWay() const override { return writesOnTheirWay_ > 0; }

    void startFocusSession(const QString& goal, qint64 durationInMinutes,
                           const std::vector<FocusTimeFrame>& timeFrames,
                           std::function<void(FocusStartOutcome)> outcome) override;
    const CurrentValueSubject<FocusStartState>& startStateSubject() const override { return startState_; }
    void endFocusSession(bool completed, std::function<void()> onSuccess,
                         std::function<void()> onFailure) override;
    void resumeFocusSession(std::function<void(FocusStartOutcome)> outcome) override;
    Publisher<ProfileActiveFocusSession, NetworkingError> updateFocusGoal(const QString& goal) override;
    void updateTimeFrame(int index, qint64 skippedSeconds, qint64 elapsedSeconds,
                         std::function<void()> onSuccess,
                         std::function<void(const NetworkingError&)> onFailure) override;
    void setActiveFocusSession(const ProfileActiveFocusSession& session) override;
    void backEndHoldsNoSession() override;

    const FocusLifeState& life() const { return life_; }
    // Whether the life takes the user's act now: it changes the state or joins the write on its way.
    bool takes(FocusEventKind asked) const;

private:
    using Context = FocusEventContext;
    void handle(const FocusEvent& event, Context context = {});
    void carryOut(FocusAction action, const Context& context, const FocusLifeState& before);
    void afterStep(const FocusLifeState& before);
    void restartWithStoredState();
    void settleOutlivedStart();
    // The session's context, its seconds left counted on the back-end's clock.
    Context arriving(const ProfileActiveFocusSession& session) const;
    // Now on the back-end's clock, once an answer told it.
    std::optional<QDateTime> onBackendClock() const;
    // That, or this machine's now.
    QDateTime backendNow() const;
    void showSession(const ProfileActiveFocusSession& session, qint64 remainingSeconds, bool arrived);
    void publishRequestState();
    FocusStartOrigin startOrigin() const;
    void tellStartCaller(FocusStartOutcome outcome);
    void tellEndCallers(bool done);
    void sendStart(bool resume);
    void sendEnd();
    // A change asked of the session shown: the write's answer, the session with the goal kept here,
    // or a failure at once when the life does not take it.
    Publisher<ProfileActiveFocusSession, NetworkingError> askChange(FocusEventKind asked,
                                                                    const FocusUpdateRequest& request);
    Publisher<ProfileActiveFocusSession, NetworkingError> sendUpdate(const FocusUpdateRequest& request);
    void keepGoal(const QString& goal);
    // A copy of the session shown while its countdown stands for a pause or a resume.
    void takeCopy(const ProfileActiveFocusSession& copy);
    void retryEndLater();
    void readBackLater();
    void startOvertaken(const StartReadBack& read);
    // A read-back's profile: the start's session, or the back-end's word when no focus write
    // crossed the read.
    void readBackAnswered(const StartReadBack& read, bool backEndsWord);
    // Each focus write counts as it leaves and as its answer is taken.
    void writeLeaves() {
        ++focusWrites_;
        ++writesOnTheirWay_;
    }
    void writeAnswered() {
        ++focusWrites_;
        writesOnTheirWay_ = std::max(0, writesOnTheirWay_ - 1);
    }
    // The frames kept for the session the back-end holds: taken by the session restored after a
    // restart, kept anew when they or the session stored change, forgotten when it is over.
    void rememberPlan();
    // The session shown changed or ended: the goals asked of the last one are not this one's.
    void forgetGoals() {
        keptGoal_.reset();
        askedGoal_.reset();
    }
    void runOut(qint64 secondsLeft);
    // The session is over here: counted, shown ended and marked. `announced`: it ended on time.
    void finishHere(bool announced);
    qint64 measuredLength() const;
    void markFocusRecentlyFinished();
    void play(const QString& name);
    void log(const char* event);
    std::weak_ptr<FocusSessionRepository> weak() { return weak_from_this(); }

    Dependencies d_;
    FocusLifeState life_;
    std::deque<std::pair<FocusEvent, Context>> queued_;
    bool handling_ = false;
    std::optional<ProfileActiveFocusSession> lastFocusSession_;
    CurrentValueSubject<bool> isBreakActive_{false};
    CurrentValueSubject<bool> focusRecentlyFinished_{false};
    CurrentValueSubject<FocusSessionStatus> status_{FocusSessionStatus{}};
    CurrentValueSubject<std::vector<FocusTimeFrame>> timeFrames_{std::vector<FocusTimeFrame>{}};
    CurrentValueSubject<bool> requestInProgress_{false};
    CurrentValueSubject<FocusSessionActs> actsTaken_{FocusSessionActs{}};
    CurrentValueSubject<std::optional<ProfileActiveFocusSession>> currentFocusSession_{
        std::optional<ProfileActiveFocusSession>{}};
    CurrentValueSubject<FocusStartState> startState_{FocusStartState::none};
    FocusCountdown countdown_;
    CancellableSet cancellables_;
    std::function<void()> endedAtBackEnd_;
    quint64 focusWrites_ = 0;
    int writesOnTheirWay_ = 0;
    // The start (or resume) asked for: sent when the life says so, kept over a restart until its
    // outcome is known, and read back when it got no answer.
    std::optional<PendingFocusStart> start_;
    std::function<void(FocusStartOutcome)> startCaller_;
    LateWriteFollowUp readBack_;
    // The callers of the stop or pause in flight.
    std::vector<std::pair<std::function<void()>, std::function<void()>>> endCallers_;
    AnyCancellable endRetry_;
    RetryWaits endWaits_;
    // When the current session began, on the clock's elapsed time: set when a session arrives here,
    // from the seconds it had already run on the back-end's clock.
    std::optional<std::chrono::milliseconds> startedHere_;
    // The goal saved here that no answer of the back-end carries yet: it shows over the copies
    // that come meanwhile, and goes with the change owed.
    std::optional<QString> keptGoal_;
    // The newest goal asked of the session shown, until it failed: what its resume sends.
    std::optional<QString> askedGoal_;
    // What the change being asked tells its caller, as the life decided it.
    std::optional<Publisher<ProfileActiveFocusSession, NetworkingError>> changeAnswer_;
};

} // namespace kavri
