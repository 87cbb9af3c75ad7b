#pragma once

#include "platform/Reactive.h"
#include "review/SummaryModels.h"

#include <QDateTime>

#include <optional>

namespace kavri {

struct DateDailySummary {
    // When the client received it (not the back-end's "day").
    QDateTime date;
    DailySummaryResponse dailySummary;
};

// Today's summary, held once for the summary card and the menu footer.
class DailySummaryOperating {
public:
    virtual ~DailySummaryOperating() = default;
    // None until the first summary arrived; then the latest one to arrive.
    virtual const CurrentValueSubject<std::optional<DateDailySummary>>& dateDailySummaryPipeline() const = 0;
    // Fetches again when the held summary was received on another calendar day, when none is
    // held, or when since it was asked for one of the day's meetings began or ended or a focus
    // session ended; never while a request is on its way.
    virtual void refreshIfDayChanged() = 0;
    virtual void fetchDailySummary() = 0;
};

} // namespace kavri
