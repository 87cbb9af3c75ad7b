#include "review/DailySummaryOperator.h"

#include "calendar/events/AnyEvent.h"

#include <algorithm>

namespace kavri {

std::shared_ptr<DailySummaryOperator>
DailySummaryOperator::create(std::shared_ptr<const Internationalizing> i18n,
                             std::shared_ptr<SummaryServicing> summaryService,
                             std::shared_ptr<const Clock> clock, DailyTotalsMovers movers) {
    std::shared_ptr<DailySummaryOperator> op(new DailySummaryOperator(
        std::move(i18n), std::move(summaryService), std::move(clock), std::move(movers)));
    op->watchMovers();
    op->fetchDailySummary();
    return op;
}

DailySummaryOperator::DailySummaryOperator(std::shared_ptr<const Internationalizing> i18n,
                                           std::shared_ptr<SummaryServicing> summaryService,
                                           std::shared_ptr<const Clock> clock, DailyTotalsMovers movers)
    : i18n_(std::move(i18n))
    , summaryService_(std::move(summaryService))
    , clock_(std::move(clock))
    , movers_(std::move(movers)) {}

void DailySummaryOperator::watchMovers() {
    std::weak_ptr<DailySummaryOperator> weak = weak_from_this();
    if (movers_.day)
        movers_.day->todayEventsSubject()
            .publisher()
            .sink([weak](const std::vector<AnyEventPtr>& today) {
                if (auto self = weak.lock())
                    self->todayChanged(today);
            })
            .store(watching_);
    if (movers_.focusSessions)
        movers_.focusSessions->currentFocusSessionSubject()
            .publisher()
            .sink([weak](const std::optional<ProfileActiveFocusSession>& session) {
                if (auto self = weak.lock())
                    self->focusSessionChanged(session);
            })
            .store(watching_);
}

void DailySummaryOperator::focusSessionChanged(const std::optional<ProfileActiveFocusSession>& session) {
    const std::optional<QString> id = session ? std::optional<QString>(session->id) : std::nullopt;
    // Gone, or replaced by another: the one that ran has ended.
    if (runningSession_ && runningSession_ != id)
        focusEndedAt_ = clock_->utcNow();
    runningSession_ = id;
}

void DailySummaryOperator::todayChanged(const std::vector<AnyEventPtr>& today) {
    // A meeting that ended leaves a list that hides past events: what it moved is kept.
    noteMeetingMoves();
    today_ = today;
}

void DailySummaryOperator::noteMeetingMoves() {
    const QDateTime now = clock_->utcNow();
    for (const auto& event : today_) {
        if (event->isAllDay())
            continue;
        for (const auto* moment : {&event->startDate(), &event->endDate()})
            if (*moment && !(now < **moment) && (!meetingMovedAt_ || *meetingMovedAt_ < **moment))
                meetingMovedAt_ = **moment;
    }
}

void DailySummaryOperator::fetchDailySummary() {
    // Answered requests leave the list, so that they do not pile up.
    std::erase_if(fetches_, [](const Fetch& fetch) { return *fetch.answered; });
    auto answered = std::make_shared<bool>(false);
    std::weak_ptr<DailySummaryOperator> weak = weak_from_this();
    const QDateTime askedAt = clock_->utcNow();
    // Failures keep what is held; nothing is retried or reported.
    AnyCancellable request = summaryService_->dailySummary().sink(
        [weak, answered, askedAt](const DailySummaryResponse& summary) {
            *answered = true;
            if (auto self = weak.lock()) {
                self->heldAskedAt_ = askedAt;
                self->pipeline_.send(DateDailySummary{self->clock_->now(), summary});
            }
        },
        [answered](const Completion<NetworkingError>&) { *answered = true; });
    fetches_.push_back({std::move(request), std::move(answered)});
}

bool DailySummaryOperator::totalsMovedSince(const QDateTime& since) {
    noteMeetingMoves();
    const QDateTime now = clock_->utcNow();
    // By now: a clock set back does not make every opening ask.
    const auto within = [&](const std::optional<QDateTime>& moment) {
        return moment && since < *moment && !(now < *moment);
    };
    return within(focusEndedAt_) || within(meetingMovedAt_);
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
    if (held->date.toTimeZone(zone).date() != clock_->utcNow().toTimeZone(zone).date()) {
        fetchDailySummary();
        return;
    }
    // The same day's figures stay until something the application saw has moved them: then
    // asked for once more.
    if (heldAskedAt_ && totalsMovedSince(*heldAskedAt_))
        fetchDailySummary();
}

} // namespace kavri
