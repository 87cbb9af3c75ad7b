#pragma once

#include "core/StoredRecords.h"
#include "platform/Reactive.h"

#include <vector>

namespace kavri {

// Today's goals.
class GoalsAggregating {
public:
    virtual ~GoalsAggregating() = default;
    // Today's list, mirrored from the stored goals of the day; sent on the main thread.
    virtual const CurrentValueSubject<std::vector<GoalResponse>>& goalsPipeline() const = 0;
};

} // namespace kavri
