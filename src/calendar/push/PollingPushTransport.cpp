#include "calendar/push/PollingPushTransport.h"

#include "core/PreferenceKeys.h"

namespace kavri {

namespace {

QVariantMap message(const char* context) {
    return {{QStringLiteral("context"), QString::fromLatin1(context)},
            {QStringLiteral("code"), QStringLiteral("0")}};
}

} // namespace

PollingPushTransport::PollingPushTransport(
    std::shared_ptr<RemoteNotificationObserving> remoteNotificationObserver, std::shared_ptr<Clock> clock,
    std::shared_ptr<SystemWakeMonitoring> wakeMonitor, std::shared_ptr<NetworkReachability> reachability,
    std::chrono::seconds interval)
    : remoteNotificationObserver_(std::move(remoteNotificationObserver))
    , clock_(std::move(clock))
    , reachability_(std::move(reachability))
    , interval_(interval)
    , lastStatus_(reachability_->currentStatus()) {
    Preferences::publisher(PreferenceKeys::loggedIn)
        .removeDuplicates()
        .sink([this](bool signedIn) { signedInChanged(signedIn); })
        .store(cancellables_);
    wakeMonitor->wakePublisher().sink([this](const SystemWake&) { woke(); }).store(cancellables_);
    reachability_->statusUpdates()
        .sink([this](ReachabilityStatus status) { reachabilityChanged(status); })
        .store(cancellables_);
}

void PollingPushTransport::signedInChanged(bool signedIn) {
    signedIn_ = signedIn;
    wakeWaitsForNetwork_ = false;
    delayedRefresh_.cancel();
    if (signedIn)
        polling_ = clock_->every(interval_, [this] { requestCalendarRefresh(); });
    else
        polling_.cancel();
}

void PollingPushTransport::woke() {
    if (!signedIn_)
        return;
    if (!reachability_->isReachable()) {
        wakeWaitsForNetwork_ = true;
        return;
    }
    deliverProfileRefresh();
    requestCalendarRefresh();
}

void PollingPushTransport::reachabilityChanged(ReachabilityStatus status) {
    const bool cameBack =
        status == ReachabilityStatus::reachable && lastStatus_ != ReachabilityStatus::reachable;
    lastStatus_ = status;
    if (!cameBack || !signedIn_)
        return;
    if (wakeWaitsForNetwork_) {
        wakeWaitsForNetwork_ = false;
        deliverProfileRefresh();
    }
    requestCalendarRefresh();
}

void PollingPushTransport::requestCalendarRefresh() {
    if (delayedRefresh_.isActive())
        return;
    const QDateTime now = clock_->now();
    const qint64 since = lastCalendarRefresh_ ? lastCalendarRefresh_->msecsTo(now) : minimumSpacing.count();
    if (since >= 0 && since < minimumSpacing.count()) {
        delayedRefresh_ = clock_->after(std::chrono::milliseconds(minimumSpacing.count() - since),
                                        [this] { deliverCalendarRefresh(); });
        return;
    }
    deliverCalendarRefresh();
}

void PollingPushTransport::deliverCalendarRefresh() {
    delayedRefresh_ = AnyCancellable();
    if (!signedIn_)
        return;
    lastCalendarRefresh_ = clock_->now();
    QVariantMap calendar = message(RemoteNotificationContext::refreshCalendar);
    calendar.insert(QStringLiteral("integration"), toRaw(RemoteNotificationIntegration::google));
    remoteNotificationObserver_->receive(calendar);
}

void PollingPushTransport::deliverProfileRefresh() {
    remoteNotificationObserver_->receive(message(RemoteNotificationContext::refreshUserProfile));
}

} // namespace kavri
