#include "review/DailySummaryOperator.h"

namespace kavri {

std::shared_ptr<DailySummaryOperator>
DailySummaryOperator::create(std::shared_ptr<const Internationalizing> i18n,
                             std::shared_ptr<SummaryServicing> summaryService,
                             std::shared_ptr<const Clock> clock) {
    std::shared_ptr<DailySummaryOperator> op(
        new DailySummaryOperator(std::move(i18n), std::move(summaryService), std::move(clock)));
    op->fetchDailySummary();
    return op;
}

DailySummaryOperator::DailySummaryOperator(std::shared_ptr<const Internationalizing> i18n,
                                           std::shared_ptr<SummaryServicing> summaryService,
                                           std::shared_ptr<const Clock> clock)
    : i18n_(std::move(i18n))
    , summaryService_(std::move(summaryService))
    , clock_(std::move(clock)) {}

void DailySummaryOperator::fetchDailySummary() {
    std::weak_ptr<DailySummaryOperator> weak = weak_from_this();
    // Failures keep what is held; nothing is retried or reported.
    cancellables_.insert(summaryService_->dailySummary().sink([weak](const DailySummaryResponse& summary) {
        if (auto self = weak.lock())
            self->pipeline_.send(DateDailySummary{self->clock_->now(), summary});
    }));
}

void DailySummaryOperator::refreshIfDayChanged() {
    const auto& held = pipeline_.value();
    if (!held)
        return;
    const QTimeZone zone = i18n_->timeZone();
    if (held->date.toTimeZone(zone).date() != clock_->now().toTimeZone(zone).date())
        fetchDailySummary();
}

} // namespace kavri
