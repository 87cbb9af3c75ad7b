#pragma once

#include "core/Internationalizing.h"
#include "platform/Clock.h"
#include "review/DailySummaryOperating.h"
#include "review/SummaryServicing.h"

#include <memory>
#include <vector>

namespace kavri {

class DailySummaryOperator final : public DailySummaryOperating,
                                   public std::enable_shared_from_this<DailySummaryOperator> {
public:
    // Starts the first fetch.
    static std::shared_ptr<DailySummaryOperator> create(std::shared_ptr<const Internationalizing> i18n,
                                                        std::shared_ptr<SummaryServicing> summaryService,
                                                        std::shared_ptr<const Clock> clock);

    const CurrentValueSubject<std::optional<DateDailySummary>>& dateDailySummaryPipeline() const override {
        return pipeline_;
    }
    void refreshIfDayChanged() override;
    void fetchDailySummary() override;

private:
    DailySummaryOperator(std::shared_ptr<const Internationalizing> i18n,
                         std::shared_ptr<SummaryServicing> summaryService,
                         std::shared_ptr<const Clock> clock);

    std::shared_ptr<const Internationalizing> i18n_;
    std::shared_ptr<SummaryServicing> summaryService_;
    std::shared_ptr<const Clock> clock_;
    CurrentValueSubject<std::optional<DateDailySummary>> pipeline_{std::nullopt};
    struct Fetch {
        AnyCancellable request;
        std::shared_ptr<bool> answered;
    };
    std::vector<Fetch> fetches_;
};

} // namespace kavri
