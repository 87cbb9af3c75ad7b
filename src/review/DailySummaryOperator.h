#pragma once

#include "account/FocusSessionRegistering.h"
#include "calendar/events/EventsRepresentationObserving.h"
#include "core/Internationalizing.h"
#include "platform/Clock.h"
#include "review/DailySummaryOperating.h"
#include "review/SummaryServicing.h"

#include <memory>
#include <optional>
#include <vector>

namespace kavri {

// What the application already holds that tells when the day's totals move: today's meetings
// begin and end, and focus sessions end. Either may be absent.
struct DailyTotalsMovers {
    std::shared_ptr<const EventsRepresentationObserving> day;
    std::shared_ptr<FocusSessionRegistering> focusSessions;
};

class DailySummaryOperator final : public DailySummaryOperating,
                                   public std::enable_shared_from_this<DailySummaryOperator> {
public:
    // Starts the first fetch.
    static std::shared_ptr<DailySummaryOperator> create(std::shared_ptr<const Internationalizing> i18n,
                                                        std::shared_ptr<SummaryServicing> summaryService,
                                                        std::shared_ptr<const Clock> clock,
                                                        DailyTotalsMovers movers = {});

    const CurrentValueSubject<std::optional<DateDailySummary>>& dateDailySummaryPipeline() const override {
        return pipeline_;
    }
    void refreshIfDayChanged() override;
    void fetchDailySummary() override;

private:
    DailySummaryOperator(std::shared_ptr<const Internationalizing> i18n,
                         std::shared_ptr<SummaryServicing> summaryService, std::shared_ptr<const Clock> clock,
                         DailyTotalsMovers movers);
    void watchMovers();
    void todayChanged(const std::vector<AnyEventPtr>& today);
    // Keeps the latest start or end of today's meetings that has come.
    void noteMeetingMoves();
    void focusSessionChanged(const std::optional<ProfileActiveFocusSession>& session);
    // Whether a meeting began or ended, or a focus session ended, after `since` and by now.
    bool totalsMovedSince(const QDateTime& since);

    std::shared_ptr<const Internationalizing> i18n_;
    std::shared_ptr<SummaryServicing> summaryService_;
    std::shared_ptr<const Clock> clock_;
    DailyTotalsMovers movers_;
    CurrentValueSubject<std::optional<DateDailySummary>> pipeline_{std::nullopt};
    struct Fetch {
        AnyCancellable request;
        std::shared_ptr<bool> answered;
    };
    std::vector<Fetch> fetches_;
    // When the request whose answer is held was sent: what happened after it is not in its totals.
    std::optional<QDateTime> heldAskedAt_;
    std::vector<AnyEventPtr> today_;
    std::optional<QDateTime> meetingMovedAt_;
    std::optional<QString> runningSession_;
    std::optional<QDateTime> focusEndedAt_;
    CancellableSet watching_;
};

} // namespace kavri
