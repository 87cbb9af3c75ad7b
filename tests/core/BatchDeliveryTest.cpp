/*
 * Exercises the batch queue, error reporter and client factory against a real HTTP server on the
 * loopback interface, while a manual clock decides when a flush is due. Events go from track()
 * into a queue, are posted as JSON when the interval ends, and leave the queue once the collector
 * accepts them. Flush times are simulated but the network exchange is real, so tests advance the
 * clock first and then wait for the request or its answer. The collector's handler runs on another
 * thread, hence its lock.
 */
#include "core/BatchAnalyticsDestination.h"
#include "core/ErrorReporter.h"
#include "core/PreferenceKeys.h"
#include "core/ReportingServices.h"
#include "support/FakeNetworkReachability.h"
#include "support/ManualClock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <httplib.h>

#include "support/QtPrinting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

using namespace kavri;
using namespace std::chrono_literals;
using kavri::test::FakeNetworkReachability;
using kavri::test::ManualClock;

namespace {

// A collector on the loopback interface; stopped and joined however the test ends.
class LocalCollector {
public:
    LocalCollector() {
        // Runs on the server's thread while the test reads the same vectors. Body and
        // authorization are added under one lock, so index i means the same request in both. The
        // request is counted before its answer goes out, so a test that sees it may still be ahead
        // of the client.
        server_.Post("/collect", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(mutex_);
            bodies_.push_back(QByteArray::fromStdString(request.body));
            authorizations_.push_back(QString::fromStdString(request.get_header_value("Authorization")));
            response.status = status_.load();
            response.set_content("{}", "application/json");
        });
        // Binding happens here and not on the thread, so the port is known before url() can be
        // called.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~LocalCollector() {
        // The thread sits in the listening call until the server is told to stop; joining first
        // would wait forever.
        server_.stop();
        thread_.join();
    }

    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/collect").arg(port_)); }
    void answerWith(int status) { status_ = status; }
    std::size_t received() const {
        std::lock_guard lock(mutex_);
        return bodies_.size();
    }
    QJsonObject body(std::size_t i) const {
        std::lock_guard lock(mutex_);
        return QJsonDocument::fromJson(bodies_.at(i)).object();
    }
    QString authorization(std::size_t i) const {
        std::lock_guard lock(mutex_);
        return authorizations_.at(i);
    }
    bool waitFor(std::size_t count) const {
        // Waiting this way keeps Qt's event loop running, which the client's network traffic
        // needs. After 5 s without enough requests it returns false, so callers assert on the
        // result.
        return QTest::qWaitFor([&] { return received() >= count; }, 5000);
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    // Written by the test and read by the handler on the server's thread, hence atomic.
    std::atomic<int> status_{200};
    mutable std::mutex mutex_;
    std::vector<QByteArray> bodies_;
    std::vector<QString> authorizations_;
};

// Names in the order of the batch; a body without an "events" array gives an empty list, which
// then fails the comparison.
QStringList eventNames(const QJsonObject& batch) {
    QStringList names;
    for (const auto& event : batch.value("events").toArray())
        names << event.toObject().value("name").toString();
    return names;
}

class BatchDelivery : public ::testing::Test {
protected:
    void SetUp() override {
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        Preferences::set(PreferenceKeys::macSerialNumber, std::optional<QString>(QStringLiteral("device-1")));
    }

    // The interval is 60 s and the queue bound 1000 unless a test passes a smaller one. Each
    // destination gets its own poster but shares the fixture's clock and reachability, which is
    // how a test steers it.
    std::unique_ptr<BatchAnalyticsDestination> destination(bool keepsUserProperties = false,
                                                           std::size_t maxQueued = 1000) {
        BatchQueueOptions options{collector.url(), "test-key", "batching", 60s, maxQueued, 100};
        return std::make_unique<BatchAnalyticsDestination>(
            options, keepsUserProperties, std::make_shared<NetworkJsonPoster>(), clock, reachability);
    }
    LocalCollector collector; // outlives every poster below
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<FakeNetworkReachability> reachability = std::make_shared<FakeNetworkReachability>();
};

TEST_F(BatchDelivery, PostsQueuedEventsAsOneBatchOnItsInterval) {
    auto client = destination(true);
    client->setUserProperty("emailAddress", QStringLiteral("ada@example.com"));
    client->track("quitClicked", {{"page", "appMenu"}});
    client->track("openMenu", {});
    // One second short of the interval nothing may be under way; the next second completes 60 s
    // and triggers the post.
    clock->advance(59s);
    EXPECT_FALSE(client->queue().isPosting());

    clock->advance(1s);
    ASSERT_TRUE(collector.waitFor(1));
    const QJsonObject batch = collector.body(0);
    EXPECT_EQ(batch.value("client").toString(), "batching");
    EXPECT_EQ(eventNames(batch), (QStringList{"quitClicked", "openMenu"}));
    const QJsonObject first = batch.value("events").toArray().at(0).toObject();
    EXPECT_EQ(first.value("properties").toObject().value("page").toString(), "appMenu");
    EXPECT_EQ(first.value("userProperties").toObject().value("emailAddress").toString(), "ada@example.com");
    EXPECT_EQ(collector.authorization(0), "Bearer test-key");
    // The request has arrived, but the events leave the queue only when its answer is back, so
    // this is waited for and not checked at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return client->queue().queued() == 0; }, 5000));
}

TEST_F(BatchDelivery, HoldsEventsWhileOfflineAndSendsThemOnceBack) {
    auto client = destination();
    reachability->report(ReachabilityStatus::notReachable);
    client->track("quitClicked", {});
    // A full interval passes offline; the event must neither be posted nor be lost.
    clock->advance(60s);
    EXPECT_FALSE(client->queue().isPosting());
    EXPECT_EQ(client->queue().queued(), 1u);

    reachability->report(ReachabilityStatus::reachable);
    // Reachability alone is not relied on to send the event; another interval is run to bring the
    // next flush.
    clock->advance(60s);
    ASSERT_TRUE(collector.waitFor(1));
    EXPECT_EQ(eventNames(collector.body(0)), QStringList{"quitClicked"});
}

TEST_F(BatchDelivery, KeepsABatchTheCollectorRefusedForTheNextFlush) {
    auto client = destination();
    collector.answerWith(503);
    client->track("first", {});
    clock->advance(60s);
    ASSERT_TRUE(collector.waitFor(1));
    // The refusal must have come back before the next flush, or that flush finds a batch in flight.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !client->queue().isPosting(); }, 5000));
    // After the 503 the event is still queued, so the next batch must carry it ahead of "second".
    EXPECT_EQ(client->queue().queued(), 1u);

    collector.answerWith(200);
    client->track("second", {});
    clock->advance(60s);
    ASSERT_TRUE(collector.waitFor(2));
    EXPECT_EQ(eventNames(collector.body(1)), (QStringList{"first", "second"}));
}

TEST_F(BatchDelivery, DropsTheOldestEventsBeyondItsBound) {
    // With a bound of 3, tracking five events pushes out e1 and e2, and the rest keep their order.
    auto client = destination(false, 3);
    for (const char* name : {"e1", "e2", "e3", "e4", "e5"})
        client->track(name, {});
    clock->advance(60s);
    ASSERT_TRUE(collector.waitFor(1));
    EXPECT_EQ(eventNames(collector.body(0)), (QStringList{"e3", "e4", "e5"}));
}

TEST_F(BatchDelivery, AtQuitTheLastEventsAreDeliveredBeforeReturning) {
    auto poster = std::make_shared<NetworkJsonPoster>();
    BatchAnalyticsDestination client({collector.url(), "k", "eventAnalytics", 30s, 1000, 100}, false, poster,
                                     clock, reachability);
    client.track("Application Closed", {});
    // Flushes by hand, without moving the clock, as nothing will wait for the 30 s interval at
    // quit.
    client.queue().flush();
    // Blocks until the post is finished or 5 s have passed. The checks below do not wait, so they
    // hold only if the answer has been handled by the time this returns.
    poster->waitForPending(5s);
    EXPECT_EQ(collector.received(), 1u);
    EXPECT_EQ(client.queue().queued(), 0u);
}

TEST_F(BatchDelivery, ErrorReportsArePostedAtOnce) {
    BatchErrorReporter reporter({collector.url(), QString()}, std::make_shared<NetworkJsonPoster>(), clock,
                                reachability);
    reporter.capture(makeNonFatalError(NonFatalErrorCode::fetchProfileMultipleWithin5Sec, "Called: test"));
    // The clock is never advanced in this test, so the report can arrive only if capturing it
    // starts the post.
    ASSERT_TRUE(collector.waitFor(1));
    const QJsonObject report = collector.body(0).value("events").toArray().at(0).toObject();
    EXPECT_EQ(report.value("errorCode").toInt(), 1006);
    EXPECT_EQ(report.value("detail").toString(), "Called: test");
    EXPECT_EQ(report.value("macSerialNumber").toString(), "device-1");
    // This test sets no email provider, so the report names the device but no user.
    EXPECT_FALSE(report.contains("userEmail"));
    EXPECT_EQ(collector.authorization(0), "");
}

TEST_F(BatchDelivery, AnEmptyCollectorAddressSwitchesTheClientsOff) {
    const AnalyticsClients off =
        makeAnalyticsClients({}, std::make_shared<NetworkJsonPoster>(), clock, reachability);
    // The negated "or" demands that all four are null; a single client left on fails it.
    EXPECT_FALSE(off.platformClient || off.crashAndAnalytics || off.batchingClient || off.eventClient);

    const AnalyticsClients on = makeAnalyticsClients(
        {collector.url(), "k"}, std::make_shared<NetworkJsonPoster>(), clock, reachability);
    ASSERT_TRUE(on.platformClient && on.crashAndAnalytics && on.batchingClient && on.eventClient);
    // The event-analytics client announces the start by itself; the batching one waits 60 s.
    clock->advance(30s);
    // At 30 s only the event-analytics client's interval has ended, so the first body is known to
    // be its own.
    ASSERT_TRUE(collector.waitFor(1));
    EXPECT_EQ(collector.body(0).value("client").toString(), "eventAnalytics");
    EXPECT_EQ(eventNames(collector.body(0)), QStringList{"Application Opened"});
}

} // namespace
