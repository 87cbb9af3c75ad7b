// Today's summary held once: the first fetch, and a new fetch only when the day of receipt has
// passed in the user's zone or nothing is held, one request at a time.

#include "review/DailySummaryOperator.h"
#include "ReviewDoubles.h"

#include <gtest/gtest.h>

using namespace kavri;
using namespace kavri::test;
using namespace std::chrono_literals;

namespace {

class CountingSummaries final : public SummaryServicing {
public:
    std::vector<PassthroughSubject<DailySummaryResponse, NetworkingError>> requests;
    Publisher<DailySummaryResponse, NetworkingError> dailySummary() override {
        requests.emplace_back();
        return requests.back().publisher();
    }
    Publisher<WeeklySummaryResponse, NetworkingError> weeklySummary() override { return {}; }
};

DailySummaryResponse summary(qint64 meetingMinutes) {
    return {"2026-03-10", "c", std::nullopt, {std::nullopt, 0}, {std::nullopt, meetingMinutes}};
}

TEST(DailySummaryOperatorTest, RefetchesOnlyAfterTheDayOfReceipt) {
    const QDateTime late(QDate(2026, 3, 10), QTime(23, 59), QTimeZone::utc());
    auto clock = std::make_shared<ManualClock>(late);
    auto i18n = std::make_shared<ZoneInternationalizing>();
    auto service = std::make_shared<CountingSummaries>();
    auto op = DailySummaryOperator::create(i18n, service, clock);
    ASSERT_EQ(service->requests.size(), 1u);
    service->requests[0].sendCompletion(
        Completion<NetworkingError>::failure(NetworkingError(APIErrorCode::userNotFound)));
    op->refreshIfDayChanged();
    ASSERT_EQ(service->requests.size(), 2u) << "nothing held: asked again";
    op->refreshIfDayChanged();
    EXPECT_EQ(service->requests.size(), 2u) << "not while a request is on its way";

    service->requests[1].send(summary(90));
    ASSERT_TRUE(op->dateDailySummaryPipeline().value());
    EXPECT_EQ(op->dateDailySummaryPipeline().value()->date, late);
    clock->advance(59s);
    op->refreshIfDayChanged();
    EXPECT_EQ(service->requests.size(), 2u) << "23:59:59 is the same day";
    clock->advance(2min);
    op->refreshIfDayChanged();
    EXPECT_EQ(service->requests.size(), 3u) << "00:01 the next day";
    op->refreshIfDayChanged();
    EXPECT_EQ(service->requests.size(), 3u) << "today's figures are on their way";
    EXPECT_EQ(op->dateDailySummaryPipeline().value()->dailySummary.meetingTime.totalDuration, 90)
        << "yesterday's figures stay until today's arrive";
}

TEST(DailySummaryOperatorTest, TheDayFollowsTheZoneAndTwoAnswersArriveInOrder) {
    // Received at 22:30 UTC: 23:30 in Stockholm, so 40 minutes later is the next day there only.
    auto clock =
        std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 10), QTime(22, 30), QTimeZone::utc()));
    auto i18n = std::make_shared<ZoneInternationalizing>();
    auto service = std::make_shared<CountingSummaries>();
    auto op = DailySummaryOperator::create(i18n, service, clock);
    op->fetchDailySummary();
    service->requests[1].send(summary(2));
    service->requests[0].send(summary(1));
    EXPECT_EQ(op->dateDailySummaryPipeline().value()->dailySummary.meetingTime.totalDuration, 1)
        << "the last to arrive";
    op->refreshIfDayChanged();
    EXPECT_EQ(service->requests.size(), 2u);
    i18n->zone = QTimeZone("Europe/Stockholm");
    clock->advance(40min);
    op->refreshIfDayChanged();
    EXPECT_EQ(service->requests.size(), 3u);
}

} // namespace
