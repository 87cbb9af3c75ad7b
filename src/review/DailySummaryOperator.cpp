#include "review/DailySummaryOperator.h"

#include <algorithm>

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
    // Answered requests leave the list, so that they do not pile up.
    std::erase_if(fetches_, [](const Fetch& fetch) { return *fetch.answered; });
    auto answered = std::make_shared<bool>(false);
    std::weak_ptr<DailySummaryOperator> weak = weak_from_this();
    // Failures keep what is held; nothing is retried or reported.
    AnyCancellable request = summaryService_->dailySummary().sink(
        [weak, answered](const DailySummaryResponse& summary) {
            *answered = true;
            if (auto self = weak.lock())
                self->pipeline_.send(DateDailySummary{self->clock_->now(), summary});
        },
        [answered](const Completion<NetworkingError>&) { *answered = true; });
    fetches_.push_back({std::move(request), std::move(answered)});
}

void DailySummaryOperator::refreshIfDayChanged() {
    const auto& held = pipeline_.value();
    // A request on its way brings today's figures: the footer and the card both ask at an
    // opening on a new day.
    const bool asking =
        std::any_of(fetches_.begin(), fetches_.end(), [](const Fetch& fetch) { return !*fetch.answered; });
    if (asking)
        return;
    // Nothing held: the first request failed (offline at start). Asked again, or the footer and
    // the card would stay without figures until the user asks for the statistics.
    if (!held) {
        fetchDailySummary();
        return;
    }
    const QTimeZone zone = i18n_->timeZone();
    if (held->date.toTimeZone(zone).date() != clock_->utcNow().toTimeZone(zone).date())
        fetchDailySummary();
}

} // namespace kavri
