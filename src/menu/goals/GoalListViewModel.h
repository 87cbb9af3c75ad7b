#pragma once

#include "core/DateConverting.h"
#include "focus/GoalsAggregating.h"
#include "platform/Clock.h"

#include <QObject>

#include <memory>

namespace kavri {

// The two lists the goal views show: `goals`, today's goals without those checked off more
// than 3 s ago (a goal just checked stays 4 s more), and `goalsOfToday`, open goals first.
class GoalListViewModel final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds lingering{4000};

    GoalListViewModel(std::shared_ptr<GoalsAggregating> goalsRepository,
                      std::shared_ptr<DateConverting> dateConverter, std::shared_ptr<Clock> clock,
                      QObject* parent = nullptr);

    const std::shared_ptr<GoalsAggregating>& goalsRepository() const { return goalsRepository_; }
    const std::vector<GoalResponse>& goals() const { return goals_; }
    const std::vector<GoalResponse>& goalsOfToday() const { return goalsOfToday_; }

signals:
    void goalsChanged();
    void goalsOfTodayChanged();

private:
    void rebuild(const std::vector<GoalResponse>& goals);
    void removeChecked(const GoalResponse& checked);

    std::shared_ptr<GoalsAggregating> goalsRepository_;
    std::shared_ptr<DateConverting> dateConverter_;
    std::shared_ptr<Clock> clock_;
    std::vector<GoalResponse> goals_;
    std::vector<GoalResponse> goalsOfToday_;
    AnyCancellable subscription_;
    // Not cancelled by a rebuild: each removes its goal from whatever list is current then.
    CancellableSet removals_;
};

} // namespace kavri
