#include "menu/goals/GoalListViewModel.h"

#include "core/Iso8601.h"

#include <QPointer>

#include <algorithm>

namespace kavri {

GoalListViewModel::GoalListViewModel(std::shared_ptr<GoalsAggregating> goalsRepository,
                                     std::shared_ptr<DateConverting> dateConverter,
                                     std::shared_ptr<Clock> clock, QObject* parent)
    : QObject(parent)
    , goalsRepository_(std::move(goalsRepository))
    , dateConverter_(std::move(dateConverter))
    , clock_(std::move(clock)) {
    QPointer<GoalListViewModel> self(this);
    subscription_ = goalsRepository_->goalsPipeline().publisher().removeDuplicates().sink(
        [self](const std::vector<GoalResponse>& goals) {
            if (self)
                self->rebuild(goals);
        });
}

void GoalListViewModel::rebuild(const std::vector<GoalResponse>& list) {
    goalsOfToday_ = list;
    std::stable_partition(goalsOfToday_.begin(), goalsOfToday_.end(),
                          [](const GoalResponse& g) { return !g.isCompleted.value_or(false); });
    emit goalsOfTodayChanged();

    const QDateTime now = clock_->now();
    goals_.clear();
    for (const auto& goal : list) {
        if (goal.completedAt) {
            // A moment that does not read counts as just now.
            const QDateTime completed = iso8601::parseWithOrWithoutFraction(*goal.completedAt).value_or(now);
            if (now.msecsTo(completed) < -3000)
                continue;
            QPointer<GoalListViewModel> self(this);
            removals_.insert(clock_->after(lingering, [self, goal] {
                if (self)
                    self->removeChecked(goal);
            }));
        }
        goals_.push_back(goal);
    }
    emit goalsChanged();
}

void GoalListViewModel::removeChecked(const GoalResponse& checked) {
    // Only that goal as it was checked: one un-checked or checked again since stays (a later
    // check has its own removal), and so does another goal the back-end gave the same id.
    std::erase_if(goals_, [&](const GoalResponse& g) { return g == checked; });
    emit goalsChanged();
}

} // namespace kavri
