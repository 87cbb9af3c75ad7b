/*
 * Sets a deadline for the next day, sets another whenever one fires, and turns each into the two
 * daily signals.
 */
#include "core/TimerScheduler.h"

#include "core/Analytics.h"

namespace kavri {

TimerScheduler::TimerScheduler(std::shared_ptr<Internationalizing> i18n, std::shared_ptr<Clock> clock,
                               std::shared_ptr<NetworkReachability> reachability)
    : i18n_(std::move(i18n))
    , clock_(std::move(clock))
    , reachability_(std::move(reachability)) {
    arm();
    zoneChanges_ = i18n_->timeZoneChanges().sink([this](const QTimeZone&) { arm(); });
}

void TimerScheduler::arm() {
    deadline_ = clock_->at(i18n_->startOfNextDay(), [this] { tick(); });
}

void TimerScheduler::tick() {
    arm();
    // A wait left over from the previous tick would otherwise go on sending refreshes even when
    // this tick finds the network reachable.
    listening_.cancel();
    dayStarted_.send({});
    // A null reachability_ counts as reachable.
    if (!reachability_ || reachability_->isReachable()) {
        dailyRefresh_.send({});
        return;
    }
    listening_ = reachability_->statusUpdates().sink([this](const ReachabilityStatus& status) {
        if (status != ReachabilityStatus::reachable)
            return;
        logAnalyticsEvent(QStringLiteral("dailyEventConnectivityDebugging"));
        dailyRefresh_.send({});
    });
}

} // namespace kavri
