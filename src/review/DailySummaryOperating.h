#pragma once

#include "platform/Reactive.h"

#include <QDateTime>

#include <optional>

namespace kavri {

// Today's summary as the menu reads it.
struct DailySummaryResponse {
    std::optional<double> dailyScore;
};

// A summary and when it was received.
struct DateDailySummary {
    QDateTime date;
    DailySummaryResponse dailySummary;
};

// The shared source of today's summary.
class DailySummaryOperating {
public:
    virtual ~DailySummaryOperating() = default;
    // The last summary received, on the main thread; absent until one arrives.
    virtual const CurrentValueSubject<std::optional<DateDailySummary>>& dateDailySummaryPipeline() const = 0;
    // Fetches today's summary; failures are ignored.
    virtual void fetchDailySummary() = 0;
    // Fetches again when the summary held is of another day; nothing when none is held.
    virtual void refreshIfDayChanged() = 0;
};

} // namespace kavri
