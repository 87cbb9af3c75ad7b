#pragma once

#include "core/Analytics.h"
#include "core/DateConverting.h"
#include "core/LateWriteFollowUp.h"
#include "core/RetryWaits.h"
#include "core/TimerScheduling.h"
#include "focus/GoalSettingServicing.h"
#include "focus/GoalsAggregating.h"
#include "platform/Clock.h"

#include <QStringList>

#include <map>
#include <memory>
#include <optional>

namespace kavri {

// The one owner of today's goals: fetches them at creation and again for each new day (at the
// change of day, and when a goal view asks for the day rule on a day not fetched yet), keeps
// them in the stored "goalsOfTheDay" (the list a previous run stored is published at once) and
// carries out the user's changes. Only the stored preference feeds goalsPipeline. Whoever asks
// for the day's list while a fetch of it is on its way shares that fetch; a failed fetch is
// tried again while someone is signed in, as the day's events are. An add whose connection ended
// before its answer reads the list again: the goal may exist all the same; absent there, it is
// sent once more. An add not answered in time fails and is never sent again; the list is read
// later, so that it shows the goal if the back-end stored it after all. A check not answered in
// time shows as asked and is sent again until the back-end answers it (a second check sets the
// same); a list read meanwhile that holds it as asked ends it.
class GoalsRepository final : public GoalsAggregating, public std::enable_shared_from_this<GoalsRepository> {
public:
    struct Dependencies {
        std::shared_ptr<GoalSettingServicing> goalSettingService;
        std::shared_ptr<DateConverting> dateConverter;
        std::shared_ptr<Clock> clock;
        std::function<void(const QString& event, const AnalyticsProperties& properties)> logEvent;
        // The change of day and the daily refresh; may be absent.
        std::shared_ptr<const TimerScheduling> dailyTicks;
    };

    // Starts observing the stored list and fetches today's goals.
    static std::shared_ptr<GoalsRepository> make(Dependencies dependencies);

    const CurrentValueSubject<std::vector<GoalResponse>>& goalsPipeline() const override { return goals_; }
    const CurrentValueSubject<bool>& requestInProgressSubject() const override { return requestInProgress_; }
    // The day rule; then fetches today's list unless it came or is on its way.
    void resetGoalsIfDayChanged() override;
    AnyCancellable whenTodayFetched(std::function<void()> then) override;
    void addGoal(const QString& goal, std::function<void()> success, std::function<void()> failure) override;
    bool addUnconfirmed(const QString& goal) const override;
    void updateGoal(const QString& goalId, const QString& goal, std::function<void()> success,
                    std::function<void()> failure) override;
    void checkOffGoal(const QString& goalId, std::function<void()> success,
                      std::function<void()> failure) override;
    // Today's list, unless a fetch of it is on its way.
    void fetchGoals();

private:
    explicit GoalsRepository(Dependencies dependencies);
    QString today() const;
    void fetchGoalsUnlessFetchedToday();
    // Fetches today's list and stores it; `ended` follows either outcome.
    void fetchToday(std::function<void(bool failed)> ended);
    void fetchFailed(const QString& day);
    // Every stored goal with the answer's id replaced by the answer; an absent list becomes empty.
    void storeReplacing(const GoalResponse& answer);
    // `heldBefore`: the ids of the goals of that text held before the add.
    void sendGoal(const QString& goal, const QStringList& heldBefore, bool mayResend,
                  std::function<void()> success, std::function<void()> failure);
    // Whether the stored list holds a goal of that text other than those held before the add.
    static bool addedSince(const QString& goal, const QStringList& heldBefore);
    void readAfterLateAdd();
    void settleLateAdd();
    // Sends a change of one goal; its answer replaces the goal in the stored list.
    void saveChange(Publisher<GoalResponse, NetworkingError> request, const QString& succeeded,
                    std::function<void()> success, std::function<void(const NetworkingError&)> failed);

    // A check whose answer did not come in time, until the back-end's word on it.
    struct LateCheck {
        bool wanted = false;
        // The goal's check as the back-end last told it: shown again when the check fails.
        std::optional<bool> isCompletedBefore;
        std::optional<QString> completedAtBefore;
        std::function<void()> success;
        std::function<void()> failure;
        QString lastError;
        // The check sent again; once no try was answered, the next read of the list has the last word.
        std::unique_ptr<LateWriteFollowUp> tries;
    };
    void checkLate(const QString& goalId, LateCheck check);
    void sendCheckAgain(const QString& goalId, LateWriteFollowUp::Settled settled);
    // Returns whether the check ended.
    bool lateCheckFailed(const QString& goalId, const NetworkingError& error);
    // No try was answered: the list read has the last word.
    void readAfterLateCheck(const QString& goalId);
    // Shows the late checks as asked in a list just read; returns those it ended, each with
    // whether the list holds it as asked.
    std::vector<std::pair<QString, bool>> settleLateChecks(std::vector<GoalResponse>& goals);
    // `held`: the back-end holds the check as asked. Else told as failed, and with `showAsBefore`
    // shown as the back-end last told it.
    void endLateCheck(const QString& goalId, bool held, bool showAsBefore);

    Dependencies d_;
    CurrentValueSubject<bool> requestInProgress_{false};
    CurrentValueSubject<std::vector<GoalResponse>> goals_{{}};
    AnyCancellable stored_;
    CancellableSet dailyTicks_;
    // The day of the last list that came, and the day of the fetch on its way.
    QString fetchedDay_;
    QString fetchingDay_;
    // Each list that came, by its day.
    PassthroughSubject<QString> fetched_;
    RetryWaits retryWaits_;
    AnyCancellable retry_;
    // An add whose answer did not come in time, until a list holds its goal or the reads end.
    struct LateAdd {
        QString goal;
        QStringList heldBefore;
        std::function<void()> found;
    };
    std::optional<LateAdd> lateAdd_;
    LateWriteFollowUp lateAddReads_;
    std::map<QString, LateCheck> lateChecks_;
};

} // namespace kavri
