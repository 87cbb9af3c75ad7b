/*
 * Lets a test play the back-end for focus code. Requests made through the session double are
 * recorded with their callbacks, and the test settles them later by hand, so it can look at the
 * state in between. Its setters push values into subjects inherited from InertFocusSessions, which
 * is how views and models under test see a session, a tick or a busy flag. The events double works
 * the same way: what the test sends into its two subjects is what readers get.
 */
#pragma once

// Doubles shared by the focus panel tests: a session owner whose requests the test answers,
// and an events repository the test feeds.

#include "calendar/EventsAggregating.h"
#include "support/InertFocusSessions.h"

#include <QStringList>

#include <utility>

namespace kavri::test {

class ScriptedFocusRepository final : public InertFocusSessions {
public:
    // One start that was taken. The callback is kept with the request, so the caller hears nothing
    // until answerStart runs.
    struct Start {
        QString goal;
        qint64 minutes = 0;
        std::vector<FocusTimeFrame> frames;
        std::function<void(FocusStartOutcome)> outcome;
    };
    // Takes every act on the session until the test says otherwise.
    ScriptedFocusRepository() { acts_.send({true, true, true, true, true}); }
    std::vector<Start> starts;
    QStringList calls;
    std::optional<ProfileActiveFocusSession> last;

    std::optional<ProfileActiveFocusSession> lastFocusSession() const override { return last; }
    void startFocusSession(const QString& goal, qint64 minutes, const std::vector<FocusTimeFrame>& frames,
                           std::function<void(FocusStartOutcome)> outcome) override {
        // As the repository: a start is not taken while a session shows.
        if (session_.value()) {
            // The refusal is told at once, and neither starts nor the in-progress flag changes, so
            // a test can count only the starts that were taken.
            if (outcome)
                outcome(FocusStartOutcome::sessionShows);
            return;
        }
        starts.push_back({goal, minutes, frames, std::move(outcome)});
        inProgress_.send(true);
    }
    // As the real repository answers: the flag drops before the caller hears the outcome.
    void answerStart(bool success) {
        inProgress_.send(false);
        if (success) {
            ProfileActiveFocusSession s;
            s.id = QStringLiteral("fs_1");
            // Answers the newest start, so at least one must have been recorded before this runs.
            s.goal = starts.back().goal;
            s.durationInSeconds = starts.back().minutes * 60;
            // The session shows before the outcome is told. From here on further starts are
            // refused until a test calls setSession(std::nullopt).
            session_.send(s);
        }
        if (starts.back().outcome)
            starts.back().outcome(success ? FocusStartOutcome::started : FocusStartOutcome::failed);
    }
    void endFocusSession(bool completed, std::function<void()>, std::function<void()> onFailure) override {
        calls << QStringLiteral("end %1").arg(completed);
        // Only the failure callback is kept; the success one is dropped. A later end replaces the
        // one waiting here.
        endFailure = std::move(onFailure);
    }
    // The last end or pause asked for failed.
    void failEnd() {
        // The member is emptied before the call, so a failure is told once, and a callback that
        // asks for another end can store its own handler here.
        if (auto failed = std::exchange(endFailure, nullptr))
            failed();
    }
    std::function<void()> endFailure;
    void resumeFocusSession(std::function<void(FocusStartOutcome)> outcome) override {
        calls << QStringLiteral("resume");
        resumeOutcome = std::move(outcome);
    }
    std::function<void(FocusStartOutcome)> resumeOutcome;
    Publisher<ProfileActiveFocusSession, NetworkingError> updateFocusGoal(const QString& goal) override {
        calls << QStringLiteral("goal ") + goal;
        return InertFocusSessions::updateFocusGoal(goal);
    }

    void setSession(std::optional<ProfileActiveFocusSession> session) { session_.send(std::move(session)); }
    void setRequestInProgress(bool value) { inProgress_.send(value); }
    void setActs(FocusSessionActs acts) { acts_.send(acts); }
    void setStartState(FocusStartState state) { startState_.send(state); }
    void setPaused(bool value) { paused_.send(value); }
    void setFrames(std::vector<FocusTimeFrame> frames) { frames_.send(std::move(frames)); }
    void tick(qint64 seconds) { time_.send(seconds); }
    const CurrentValueSubject<bool>& recentlyFinished() const { return recentlyFinished_; }
};

// The refresh and fetch requests do nothing, so the events change only when a test sends into list
// or snapshots.
class FedEvents final : public EventsAggregating {
public:
    Publisher<std::vector<AnyEventPtr>> events() const override { return list.publisher(); }
    const CurrentValueSubject<std::vector<EventSnapshot>>& inMemoryEventSnapshots() const override {
        return snapshots;
    }
    bool eventSnapshotRequestInProgress() const override { return false; }
    Publisher<bool> eventSnapshotRequestInProgressPublisher() const override { return just(false); }
    bool eventsFetchedOnce() const override { return true; }
    void refreshEvents(bool, bool) override {}
    void reevaluateEvents() override {}
    void fetchEventSnapshot(const AnyEventPtr&) override {}
    void pruneEventSnapshots() override {}
    void updateEvent(const AnyEventPtr&) override {}

    CurrentValueSubject<std::vector<AnyEventPtr>> list{std::vector<AnyEventPtr>{}};
    CurrentValueSubject<std::vector<EventSnapshot>> snapshots{std::vector<EventSnapshot>{}};
};

} // namespace kavri::test
