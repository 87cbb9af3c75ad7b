/*
 * Answers the focus-session interface with constants and with subjects left at their initial
 * values. The accessors return references to the protected subjects, so a derived double can send
 * through them and reach the code that subscribed. Starting and resuming drop their callbacks,
 * ending a session and updating a time frame report success at once, and updating the goal fails.
 */
#pragma once

// A focus-session owner that holds no session and sends nothing; doubles derive from it and
// override what their test watches.

#include "account/FocusSessionRegistering.h"

namespace kavri::test {

class InertFocusSessions : public FocusSessionRegistering {
public:
    // A constant, not worked out from session_: a double that sends a session there must also
    // override this and lastFocusSession() if its test reads them.
    qint64 timeRemaining() const override { return 0; }
    std::optional<ProfileActiveFocusSession> lastFocusSession() const override { return std::nullopt; }
    const CurrentValueSubject<std::optional<ProfileActiveFocusSession>>&
    currentFocusSessionSubject() const override {
        return session_;
    }
    const CurrentValueSubject<bool>& isBreakActive() const override { return breakActive_; }
    const CurrentValueSubject<bool>& focusRecentlyFinished() const override { return recentlyFinished_; }
    const CurrentValueSubject<FocusSessionStatus>& focusSessionStatusSubject() const override {
        return status_;
    }
    const CurrentValueSubject<std::vector<FocusTimeFrame>>& focusTimeFramesSubject() const override {
        return frames_;
    }
    const CurrentValueSubject<bool>& requestInProgressSubject() const override { return inProgress_; }
    const CurrentValueSubject<FocusSessionActs>& actsTakenSubject() const override { return acts_; }
    const PassthroughSubject<qint64>& timePipeline() const override { return time_; }
    const CurrentValueSubject<bool>& timerPausedSubject() const override { return paused_; }
    void setSecondsShown(bool) override {}
    // Stays 0 even after endFocusSession() reported success, so code that compares the count
    // before and after sees no write.
    quint64 focusWrites() const override { return 0; }
    bool focusWriteOnItsWay() const override { return false; }
    // The outcome callback is never called, so a caller that waits for it stays in its waiting
    // state.
    void startFocusSession(const QString&, qint64, const std::vector<FocusTimeFrame>&,
                           std::function<void(FocusStartOutcome)>) override {}
    const CurrentValueSubject<FocusStartState>& startStateSubject() const override { return startState_; }
    // The callback runs inside the call, before it returns, and session_ is left as it was. The
    // check is needed because calling an empty std::function throws.
    void endFocusSession(bool, std::function<void()> onSuccess, std::function<void()>) override {
        if (onSuccess)
            onSuccess();
    }
    void resumeFocusSession(std::function<void(FocusStartOutcome)>) override {}
    Publisher<ProfileActiveFocusSession, NetworkingError> updateFocusGoal(const QString&) override {
        return fail<ProfileActiveFocusSession, NetworkingError>(
            NetworkingError(APIErrorCode::noActiveFocusSessionToUpdate));
    }
    // Reports success without touching frames_, so subscribers to the time frames see no change.
    void updateTimeFrame(int, qint64, qint64, std::function<void()> onSuccess,
                         std::function<void(const NetworkingError&)>) override {
        if (onSuccess)
            onSuccess();
    }
    void setActiveFocusSession(const ProfileActiveFocusSession&) override {}
    void backEndHoldsNoSession() override {}

protected:
    CurrentValueSubject<std::optional<ProfileActiveFocusSession>> session_{
        std::optional<ProfileActiveFocusSession>{}};
    CurrentValueSubject<bool> breakActive_{false};
    CurrentValueSubject<bool> recentlyFinished_{false};
    CurrentValueSubject<FocusSessionStatus> status_{FocusSessionStatus{}};
    CurrentValueSubject<std::vector<FocusTimeFrame>> frames_{std::vector<FocusTimeFrame>{}};
    CurrentValueSubject<bool> inProgress_{false};
    CurrentValueSubject<FocusSessionActs> acts_{FocusSessionActs{}};
    CurrentValueSubject<FocusStartState> startState_{FocusStartState::none};
    // Unlike the subjects beside it, this one holds no current value: a subscriber gets nothing
    // until a derived double sends.
    PassthroughSubject<qint64> time_;
    CurrentValueSubject<bool> paused_{false};
};

} // namespace kavri::test
