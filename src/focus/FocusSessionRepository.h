#pragma once

#include "account/FocusSessionRegistering.h"
#include "core/RetryWaits.h"
#include "core/contracts/FocusDNDHandling.h"
#include "focus/FocusServicing.h"
#include "focus/OwedFocusEnd.h"
#include "platform/Clock.h"
#include "platform/sound/SoundPlaying.h"

#include <QSet>

#include <functional>
#include <memory>

namespace kavri {

// The one owner of the user's focus session on this machine: starts, pauses, resumes, changes
// and ends it at the back-end, counts the seconds down on the injected clock and publishes it all.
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
    quint64 focusWritesAnswered() const override { return writesAnswered_; }

    void startFocusSession(const QString& goal, qint64 durationInMinutes,
                           const std::vector<FocusTimeFrame>& timeFrames,
                           std::function<void()> onSuccess) override;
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

    // Whether the last start that failed got no answer in time (the back-end may carry it out).
    bool lastStartLate() const override { return lastStartLate_; }

private:
    void keepSwitchForStoredSession();
    // The back-end's word came (or the planned end): the stored session is no longer waited for.
    void stopWaitingForStoredSession();
    // Sets the countdown going for the session; `arrived`: it was not the one shown.
    void showSession(const ProfileActiveFocusSession& session, qint64 remainingSeconds, bool arrived);
    FocusStartOrigin startOrigin() const;
    // The session the back-end started at our request, with the frames it was asked with.
    void takeStart(const ProfileActiveFocusSession& session, const std::vector<FocusTimeFrame>& timeFrames);
    void readLateStart(const FocusStartRequest& request, const FocusStartOrigin& origin,
                       const std::vector<FocusTimeFrame>& timeFrames);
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
    // The session is over here: counted, shown ended, forgotten by the stored profile, and the
    // desktop let go. Whether the back-end knows is another matter (OwedFocusEnd).
    void finishHere(const QString& sessionId, bool announced);
    void sendStart(const QString& goal, qint64 durationInMinutes,
                   const std::vector<FocusTimeFrame>& timeFrames, std::function<void()> onSuccess);
    void resetCountdown();
    qint64 measuredLength() const;
    void markFocusRecentlyFinished();
    void play(const QString& name);
    void log(const char* event);
    FocusModeSlackStatusSettings slackSettings(const std::optional<QString>& goal) const;
    std::weak_ptr<FocusSessionRepository> weak() { return weak_from_this(); }

    Dependencies d_;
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
    CancellableSet cancellables_;
    AnyCancellable timer_;
    // While the countdown runs: when it last counted, and how many views show its seconds.
    std::optional<QDateTime> countedAt_;
    int secondsShown_ = 0;
    quint64 timerGeneration_ = 0;
    // While a session stored by the last process waits for the back-end's word: the stored
    // profile's next write, and the session's planned end.
    AnyCancellable storedProfileWatch_;
    AnyCancellable storedSessionEnd_;
    // The session shown is the stored profile's, which the back-end has not confirmed yet.
    bool storedSessionUnconfirmed_ = false;
    std::function<void()> endedAtBackEnd_;
    quint64 writesAnswered_ = 0;
    bool lastStartLate_ = false;
    AnyCancellable lateStartRead_;
    RetryWaits lateStartWaits_{RetryWaits::lateAnswerFirst, RetryWaits::lateAnswerLast};
    // Sessions ended here, never to be restored again.
    QSet<QString> endedSessions_;
    std::shared_ptr<OwedFocusEnd> owedEnd_;
    // When the current session began, on this machine's clock: set when a session arrives here,
    // from the seconds it had already run by its own account. The back-end stamps its start on
    // its own clock, which need not agree with ours; a session measured against that stamp came
    // out shorter by the difference, or empty.
    QDateTime startedHere_;
};

} // namespace kavri
