#pragma once

#include "core/Analytics.h"
#include "core/DateConverting.h"
#include "focus/GoalSettingServicing.h"
#include "focus/GoalsAggregating.h"
#include "platform/Clock.h"

#include <memory>

namespace kavri {

// The one owner of today's goals: fetches them once, keeps them in the stored "goalsOfTheDay"
// (the list a previous run stored is published at once) and carries out the user's changes.
// Only the stored preference feeds goalsPipeline.
class GoalsRepository final : public GoalsAggregating, public std::enable_shared_from_this<GoalsRepository> {
public:
    struct Dependencies {
        std::shared_ptr<GoalSettingServicing> goalSettingService;
        std::shared_ptr<DateConverting> dateConverter;
        std::shared_ptr<Clock> clock;
        std::function<void(const QString& event, const AnalyticsProperties& properties)> logEvent;
    };

    // Starts observing the stored list and fetches today's goals.
    static std::shared_ptr<GoalsRepository> make(Dependencies dependencies);

    const CurrentValueSubject<std::vector<GoalResponse>>& goalsPipeline() const override { return goals_; }
    const CurrentValueSubject<bool>& requestInProgressSubject() const override { return requestInProgress_; }
    void resetGoalsIfDayChanged() override;
    void addGoal(const QString& goal, std::function<void()> success, std::function<void()> failure) override;
    void updateGoal(const QString& goalId, const QString& goal, std::function<void()> success,
                    std::function<void()> failure) override;
    void checkOffGoal(const QString& goalId, std::function<void()> success,
                      std::function<void()> failure) override;
    void fetchGoals();

private:
    explicit GoalsRepository(Dependencies dependencies);
    QString today() const;
    // Every stored goal with the answer's id replaced by the answer; an absent list becomes empty.
    void storeReplacing(const GoalResponse& answer);
    void saveChange(Publisher<GoalResponse, NetworkingError> request, const QString& succeeded,
                    std::function<QString(const NetworkingError&)> failureValue,
                    std::function<void()> success, std::function<void()> failure);

    Dependencies d_;
    CurrentValueSubject<bool> requestInProgress_{false};
    CurrentValueSubject<std::vector<GoalResponse>> goals_{{}};
    AnyCancellable stored_;
};

} // namespace kavri
