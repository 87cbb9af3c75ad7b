/*
 * Drives the daily refresh signal with a hand-moved clock, a fake time zone source and a fake
 * network, so that months pass without waiting. start() builds I18N and the scheduler on one
 * shared clock and subscribes; each signal is stored as the clock's time in the current zone and
 * compared with local midnight plus one second. The network decides whether a tick signals at once
 * or has to wait, and the recorded analytics events show which signals came after such a wait.
 */
#include "core/TimerScheduler.h"
#include "core/Analytics.h"
#include "core/I18N.h"
#include "core/PreferenceKeys.h"
#include "support/CoreDoubles.h"
#include "support/FakeNetworkReachability.h"
#include "support/FakeTimeZoneSource.h"
#include "support/ManualClock.h"

#include "support/QtPrinting.h"

#include <gtest/gtest.h>

using namespace kavri;
using namespace std::chrono_literals;
using kavri::test::FakeNetworkReachability;
using kavri::test::FakeTimeZoneSource;
using kavri::test::ManualClock;
using kavri::test::RecordingAnalyticsDestination;

namespace {

const QTimeZone berlin("Europe/Berlin");

// The arguments are wall-clock time in the zone, so two calls one calendar day apart may lie 23,
// 24 or 25 hours apart.
QDateTime at(int y, int mo, int d, int h, int mi, int s = 0, const QTimeZone& zone = berlin) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), zone);
}

class DailyRefresh : public ::testing::Test {
protected:
    void SetUp() override {
        // The store and the analytics clients are set globally and would outlive a test, so each
        // test starts with fresh ones.
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        setAnalyticsClients({analytics, nullptr, nullptr, nullptr});
    }
    void TearDown() override { setAnalyticsClients({}); }

    // Call this before touching clock, i18n or scheduler, which are null until then. The clock is
    // made first because the other two are built on it.
    void start(const QDateTime& now) {
        clock = std::make_shared<ManualClock>(now);
        i18n = std::make_shared<I18N>(clock, zones);
        scheduler = std::make_unique<TimerScheduler>(i18n, clock, reachability);
        subscription = scheduler->dailyRefresh().sink(
            [this](const std::monostate&) { signals_.push_back(clock->now().toTimeZone(i18n->timeZone())); });
    }
    std::size_t connectivityEvents() const {
        return std::count_if(analytics->events.begin(), analytics->events.end(),
                             [](const auto& e) { return e.name == "dailyEventConnectivityDebugging"; });
    }

    std::shared_ptr<RecordingAnalyticsDestination> analytics =
        std::make_shared<RecordingAnalyticsDestination>();
    std::shared_ptr<FakeTimeZoneSource> zones = std::make_shared<FakeTimeZoneSource>(berlin);
    std::shared_ptr<FakeNetworkReachability> reachability = std::make_shared<FakeNetworkReachability>();
    std::shared_ptr<ManualClock> clock;
    std::shared_ptr<I18N> i18n;
    std::unique_ptr<TimerScheduler> scheduler;
    // Members are destroyed in reverse order, so the subscription ends before the scheduler it
    // listens to.
    AnyCancellable subscription;
    // The trailing underscore matters: Qt defines signals as a macro unless its keywords are
    // turned off.
    std::vector<QDateTime> signals_;
};

TEST_F(DailyRefresh, FiresOnceJustAfterEachMidnight) {
    start(at(2026, 3, 10, 15, 0));
    // Midnight itself is still too early; the tick is due at 00:00:01.
    clock->advanceTo(at(2026, 3, 11, 0, 0, 0));
    EXPECT_TRUE(signals_.empty());
    clock->advance(1s);
    ASSERT_EQ(signals_.size(), 1u);
    EXPECT_EQ(signals_[0], at(2026, 3, 11, 0, 0, 1));
    clock->advance(24h);
    ASSERT_EQ(signals_.size(), 2u);
    EXPECT_EQ(signals_[1], at(2026, 3, 12, 0, 0, 1));
    EXPECT_EQ(connectivityEvents(), 0u);
}

TEST_F(DailyRefresh, StaysAtLocalMidnightAcrossDaylightSavingChanges) {
    start(at(2026, 3, 28, 12, 0));
    // Berlin skips an hour on 29 March, so 72 hours from noon on the 28th end at 13:00 on the
    // 31st, past three midnights.
    clock->advance(72h);
    ASSERT_EQ(signals_.size(), 3u);
    EXPECT_EQ(signals_[0], at(2026, 3, 29, 0, 0, 1));
    EXPECT_EQ(signals_[1], at(2026, 3, 30, 0, 0, 1)); // 23 hours later
    EXPECT_EQ(signals_[2], at(2026, 3, 31, 0, 0, 1));
    EXPECT_EQ(signals_[0].msecsTo(signals_[1]), 23 * 3600 * 1000);

    signals_.clear();
    clock->advanceTo(at(2026, 10, 25, 12, 0));
    // The jump to October passes every midnight of the summer. Those signals are dropped so that
    // the one after the clock change can be counted alone.
    signals_.clear();
    clock->advance(24h);
    ASSERT_EQ(signals_.size(), 1u);
    EXPECT_EQ(signals_[0], at(2026, 10, 26, 0, 0, 1)); // after a 25-hour day
}

TEST_F(DailyRefresh, FiresOnWakeAfterSleepingThroughMidnight) {
    start(at(2026, 3, 10, 22, 0));
    // The sleep runs from 22:00 to 08:00. The tick missed at 00:00:01 comes once, at the time of
    // waking, and the next is back at midnight.
    clock->sleep(10h);
    ASSERT_EQ(signals_.size(), 1u);
    EXPECT_EQ(signals_[0], at(2026, 3, 11, 8, 0));
    clock->advanceTo(at(2026, 3, 12, 0, 0, 1));
    EXPECT_EQ(signals_.size(), 2u);
}

TEST_F(DailyRefresh, WaitsForTheNetworkWhenOfflineAtTheTick) {
    start(at(2026, 3, 10, 15, 0));
    reachability->report(ReachabilityStatus::notReachable);
    clock->advanceTo(at(2026, 3, 11, 0, 0, 1));
    EXPECT_TRUE(signals_.empty());
    EXPECT_EQ(connectivityEvents(), 0u);

    // Neither an undetermined state nor a second notReachable releases the waiting signal; it
    // takes a reachable report.
    reachability->report(ReachabilityStatus::undetermined);
    reachability->report(ReachabilityStatus::notReachable);
    EXPECT_TRUE(signals_.empty());
    reachability->report(ReachabilityStatus::reachable);
    EXPECT_EQ(signals_.size(), 1u);
    EXPECT_EQ(connectivityEvents(), 1u);
    // A move to another reachable network the same day counts again.
    reachability->report(ReachabilityStatus::reachable);
    EXPECT_EQ(signals_.size(), 2u);
    EXPECT_EQ(connectivityEvents(), 2u);

    // The next tick, online, ends the listening.
    clock->advanceTo(at(2026, 3, 12, 0, 0, 1));
    EXPECT_EQ(signals_.size(), 3u);
    // With no listener left, the reachable report that follows changes neither count.
    EXPECT_EQ(reachability->listeners(), 0u);
    reachability->report(ReachabilityStatus::reachable);
    EXPECT_EQ(signals_.size(), 3u);
    EXPECT_EQ(connectivityEvents(), 2u);
}

TEST_F(DailyRefresh, MovesToTheNewZonesMidnight) {
    start(at(2026, 3, 10, 15, 0));
    const QTimeZone newYork("America/New_York");
    // On this date New York already has summer time and Berlin does not, so its midnight comes
    // five hours after Berlin's.
    zones->change(newYork);
    clock->advanceTo(at(2026, 3, 11, 0, 0, 1)); // Berlin's midnight passes quietly
    EXPECT_TRUE(signals_.empty());
    clock->advanceTo(at(2026, 3, 11, 0, 0, 1, newYork));
    ASSERT_EQ(signals_.size(), 1u);
    EXPECT_EQ(signals_[0], at(2026, 3, 11, 0, 0, 1, newYork));
}

} // namespace
