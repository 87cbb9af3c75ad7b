#include "calendar/push/PollingPushTransport.h"
#include "core/PreferenceKeys.h"
#include "core/RemoteNotificationObserver.h"
#include "core/RemoteNotificationParser.h"
#include "platform/PreferenceStore.h"
#include "support/FakeNetworkReachability.h"
#include "support/FakeSystemWakeMonitor.h"
#include "support/ManualClock.h"

#include <gtest/gtest.h>

using namespace kavri;
using namespace kavri::test;
using namespace std::chrono_literals;

namespace {

class PushTransport : public ::testing::Test {
protected:
    void SetUp() override {
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        received = observer->payloadPipeline().sink([this](const RemoteNotificationPayload& p) {
            const bool calendar = p.context == QLatin1String(RemoteNotificationContext::refreshCalendar);
            EXPECT_TRUE(!calendar || p.integration == RemoteNotificationIntegration::google);
            deliveries.push_back({calendar ? "calendar" : "profile", start.secsTo(clock->now())});
        });
        transport = std::make_unique<PollingPushTransport>(observer, clock, wakes, network, 300s);
    }
    void signIn(bool signedIn = true) { Preferences::set(PreferenceKeys::loggedIn, signedIn); }

    using Delivery = std::pair<std::string, qint64>; // what, seconds after the start
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    const QDateTime start = clock->now();
    std::shared_ptr<RemoteNotificationObserver> observer =
        std::make_shared<RemoteNotificationObserver>(std::make_shared<RemoteNotificationParser>());
    std::shared_ptr<FakeSystemWakeMonitor> wakes = std::make_shared<FakeSystemWakeMonitor>();
    std::shared_ptr<FakeNetworkReachability> network = std::make_shared<FakeNetworkReachability>();
    std::unique_ptr<PollingPushTransport> transport;
    AnyCancellable received;
    std::vector<Delivery> deliveries;
};

} // namespace

TEST_F(PushTransport, PollsTheCalendarOnlyWhileSignedIn) {
    clock->advance(600s);
    wakes->wake();
    EXPECT_TRUE(deliveries.empty());

    signIn();
    clock->advance(299s);
    EXPECT_TRUE(deliveries.empty());
    clock->advance(1s);
    clock->advance(300s);
    EXPECT_EQ(deliveries, (std::vector<Delivery>{{"calendar", 900}, {"calendar", 1200}}));

    signIn(false);
    clock->advance(900s);
    EXPECT_EQ(deliveries.size(), 2u);
}

TEST_F(PushTransport, ResumeRefreshesTheProfileAndTheCalendar) {
    signIn();
    clock->advance(10s);
    wakes->wake();
    EXPECT_EQ(deliveries, (std::vector<Delivery>{{"profile", 10}, {"calendar", 10}}));
}

TEST_F(PushTransport, ResumeOfflineWaitsForTheNetwork) {
    signIn();
    network->report(ReachabilityStatus::notReachable);
    wakes->wake();
    EXPECT_TRUE(deliveries.empty());
    clock->advance(20s);
    network->report(ReachabilityStatus::reachable);
    EXPECT_EQ(deliveries, (std::vector<Delivery>{{"profile", 20}, {"calendar", 20}}));
}

TEST_F(PushTransport, NetworkComingBackRefreshesTheCalendarAtMostEveryFiveSeconds) {
    signIn();
    network->report(ReachabilityStatus::reachable); // another network, never lost
    EXPECT_TRUE(deliveries.empty());

    network->report(ReachabilityStatus::notReachable);
    network->report(ReachabilityStatus::reachable);
    clock->advance(2s);
    network->report(ReachabilityStatus::notReachable);
    network->report(ReachabilityStatus::reachable);
    network->report(ReachabilityStatus::notReachable);
    network->report(ReachabilityStatus::reachable);
    EXPECT_EQ(deliveries, (std::vector<Delivery>{{"calendar", 0}}));
    clock->advance(3s);
    EXPECT_EQ(deliveries, (std::vector<Delivery>{{"calendar", 0}, {"calendar", 5}})) << "delayed, once";
}
