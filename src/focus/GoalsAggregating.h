#pragma once

#include "core/StoredRecords.h"
#include "platform/Reactive.h"

#include <QString>

#include <functional>
#include <vector>

namespace kavri {

// Today's goals. Operations and their closures run on the main thread; each closure at most once.
class GoalsAggregating {
public:
    virtual ~GoalsAggregating() = default;
    // Today's list, mirrored from the stored goals of the day; sent on the main thread.
    virtual const CurrentValueSubject<std::vector<GoalResponse>>& goalsPipeline() const = 0;
    // True while a check-off is outstanding.
    virtual const CurrentValueSubject<bool>& requestInProgressSubject() const = 0;
    // Drops the stored list when its first goal belongs to another day than today.
    virtual void resetGoalsIfDayChanged() = 0;
    // Runs `then` once today's list has come from the back-end: at once when it has, else when
    // the fetch on its way (or the retry of a failed one) brings it. Cancelling the returned
    // subscription gives up the wait.
    virtual AnyCancellable whenTodayFetched(std::function<void()> then) = 0;
    // An add whose answer did not come in time fails, and succeeds later if a read of the list
    // finds its goal; meanwhile the same text is not sent again and fails at once.
    virtual void addGoal(const QString& goal, std::function<void()> success,
                         std::function<void()> failure) = 0;
    // Whether an add of this text failed for want of an answer and may yet have been stored.
    virtual bool addUnconfirmed(const QString&) const { return false; }
    virtual void updateGoal(const QString& goalId, const QString& goal, std::function<void()> success,
                            std::function<void()> failure) = 0;
    // Checks the goal, or un-checks a completed one. Dropped (no closure) for an unknown id or
    // while another check is outstanding. One not answered in time shows as asked and is sent
    // again; its closure follows the back-end's word, and the goal takes no other check meanwhile.
    virtual void checkOffGoal(const QString& goalId, std::function<void()> success,
                              std::function<void()> failure) = 0;
};

} // namespace kavri
