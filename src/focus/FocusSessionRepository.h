#pragma once

#include "account/FocusSessionRegistering.h"
#include "core/RetryWaits.h"
#include "core/contracts/FocusDNDHandling.h"
#include "focus/FocusServicing.h"
#include "focus/FocusSessionLife.h"
#include "platform/Clock.h"
#include "platform/sound/SoundPlaying.h"

#include <QSet>

#include <deque>
#include <functional>
#include <memory>

namespace kavri {

// The one owner of the user's focus session on this machine: starts, pauses, resumes, changes
// and ends it at the back-end, counts the seconds down on the injected clock and publishes it all.
// What the back-end holds as far as this machine knows is one value (FocusSessionLife): every
// answer, request and run-out goes through it, and this class carries out the actions it gives.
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
    };

    explicit FocusSessionRepository(Dependencies dependencies);
    // Runs after the back-end ended or paused a session (its blocker event changed).
    void setEndedAtBackEnd(std::function<void()> ended) { endedAtBackEnd_ = std::move(ended); }

    qint64 timeRemaining() const override;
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
    const PassthroughSubject<qint64>& timePipeline() const override { return timePipeline_; }
    const CurrentValueSubject<bool>& timerPausedSubject() const override { return timerPaused_; }
    void setSecondsShown(bool shown) override;
    quint64 focusWrites() const override { return focusWrites_; }
    bool focusWriteOnItsWay() const override { return writesOnTheirWay_ > 0; }

    void startFocusSession(const QString& goal, qint64 durationInMinutes,
                           const std::vector<FocusTimeFrame>& timeFrames,
                           std::function<void()> onSuccess) override;
    const CurrentValueSubject<FocusStartState>& startStateSubject() const override { return startState_; }
    void endFocusSession(bool completed, std::function<void()> onSuccess,
                         std::function<void()> onFailure) override;
    void resumeFocusSession() override;
    Publisher<ProfileActiveFocusSession, NetworkingError> updateFocusGoal(const QString& goal) override;
    void updateTimeFrame(int index, qint64 skippedSeconds, qint64 elapsedSeconds,
                         std::function<void()> onSuccess,
                         std::function<void(const NetworkingError&)> onFailure) override;
    void setActiveFocusSession(const ProfileActiveFocusSession& session) override;
    void restoreFocusSession(const ProfileActiveFocusSession& session, qint64 remainingSeconds) override;
    void toggleDoNotDisturbForFocusSession(const std::optional<ProfileActiveFocusSession>& session) override;
    void backEndHoldsNoSession() override;

    const FocusLifeState& life() const { return life_; }

private:
    // What an event brings along for the actions: the session, its seconds left, the caller's
    // callbacks.
    struct Context {
        Context() = default;
        Context(std::optional<ProfileActiveFocusSession> session, qint64 remainingSeconds)
            : session(std::move(session))
            , remainingSeconds(remainingSeconds) {}
        std::optional<ProfileActiveFocusSession> session;
        qint64 remainingSeconds = 0;
        // A start's frames, for the session that start brought.
        std::optional<std::vector<FocusTimeFrame>> timeFrames;
        // The run-out came on time: chimed for.
        bool onTime = false;
        std::function<void()> done;
        std::function<void()> failed;
    };
    void handle(const FocusEvent& event, const Context& context);
    void handle(const FocusEvent& event);
    void carryOut(FocusAction action, const Context& context);
    // The back-end's word on the session it holds.
    void backEndHolds(const std::optional<ProfileActiveFocusSession>& session, qint64 remainingSeconds);
    void restartWithStoredSession();
    // Sets the countdown going for the session; `arrived`: it was not the one shown.
    void showSession(const ProfileActiveFocusSession& session, qint64 remainingSeconds, bool arrived);
    void publishRequestState();
    FocusStartOrigin startOrigin() const;
    void sendStart();
    void sendEnd();
    void sendResume();
    void retryEndLater();
    void readBackLater();
    void readBackAgain();
    void updateLeaves();
    void updateAnswered(const std::optional<ProfileActiveFocusSession>& session);
    // A write leaves, and its answer (or failure) comes.
    void writeLeaves();
    void writeAnswered();
    // The frames kept for the running session: taken by the session restored after a restart,
    // kept anew when they change, forgotten when the session is over.
    void takeStoredPlan(const ProfileActiveFocusSession& session);
    void rememberPlan();
    void forgetPlan();
    void startTimer();
    void stopTimer();
    void scheduleTick();
    // Whole seconds since the countdown last counted, at least one.
    qint64 secondsToCount() const;
    qint64 secondsToNextWake() const;
    void tick(qint64 seconds);
    // The session is over here: counted, shown ended and marked. `announced`: it ended on time.
    void finishHere(bool announced);
    void resetCountdown();
    qint64 measuredLength() const;
    void markFocusRecentlyFinished();
    void play(const QString& name);
    void log(const char* event);
    FocusModeSlackStatusSettings slackSettings(const std::optional<QString>& goal) const;
    std::weak_ptr<FocusSessionRepository> weak() { return weak_from_this(); }

    Dependencies d_;
    FocusLifeState life_;
    std::deque<std::pair<FocusEvent, Context>> queued_;
    bool handling_ = false;
    qint64 timeRemaining_ = 0;
    std::optional<ProfileActiveFocusSession> lastFocusSession_;
    CurrentValueSubject<bool> isBreakActive_{false};
    CurrentValueSubject<bool> focusRecentlyFinished_{false};
    CurrentValueSubject<FocusSessionStatus> status_{FocusSessionStatus{}};
    CurrentValueSubject<std::vector<FocusTimeFrame>> timeFrames_{std::vector<FocusTimeFrame>{}};
    CurrentValueSubject<bool> requestInProgress_{false};
    PassthroughSubject<qint64> timePipeline_;
    CurrentValueSubject<bool> timerPaused_{false};
    CurrentValueSubject<std::optional<ProfileActiveFocusSession>> currentFocusSession_{
        std::optional<ProfileActiveFocusSession>{}};
    CurrentValueSubject<FocusStartState> startState_{FocusStartState::none};
    CancellableSet cancellables_;
    AnyCancellable timer_;
    // While the countdown runs: when it last counted, and how many views show its seconds.
    std::optional<QDateTime> countedAt_;
    int secondsShown_ = 0;
    quint64 timerGeneration_ = 0;
    std::function<void()> endedAtBackEnd_;
    quint64 focusWrites_ = 0;
    int writesOnTheirWay_ = 0;
    int updatesOnTheirWay_ = 0;
    // The start asked for, sent when the life says so and read back when it got no answer.
    struct PendingStart {
        FocusStartRequest request;
        std::vector<FocusTimeFrame> timeFrames;
        std::function<void()> onSuccess;
        FocusStartOrigin origin;
    };
    std::optional<PendingStart> start_;
    AnyCancellable readBack_;
    RetryWaits readBackWaits_{RetryWaits::lateAnswerFirst, RetryWaits::lateAnswerLast};
    // The caller's callbacks of the stop or pause on its way.
    std::function<void()> endDone_;
    std::function<void()> endFailed_;
    AnyCancellable endRetry_;
    RetryWaits endWaits_;
    // Sessions ended here, never to be restored again.
    QSet<QString> endedSessions_;
    // When the current session began, on this machine's clock: set when a session arrives here,
    // from the seconds it had already run by its own account. The back-end stamps its start on
    // its own clock, which need not agree with ours; a session measured against that stamp came
    // out shorter by the difference, or empty.
    QDateTime startedHere_;
};

} // namespace kavri
