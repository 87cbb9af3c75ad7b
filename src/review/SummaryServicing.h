#pragma once

#include "api/NetworkingError.h"
#include "platform/Reactive.h"
#include "review/SummaryModels.h"

namespace kavri {

// The back-end's summaries of the current day and week; answers arrive on the main thread.
class SummaryServicing {
public:
    virtual ~SummaryServicing() = default;
    virtual Publisher<DailySummaryResponse, NetworkingError> dailySummary() = 0;
    virtual Publisher<WeeklySummaryResponse, NetworkingError> weeklySummary() = 0;
};

} // namespace kavri
