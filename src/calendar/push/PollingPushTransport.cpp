/*
 * Turns timers, resumes, network changes and day-fetch results into push messages handed to the
 * notification observer. Triggers for the calendar meet in requestCalendarRefresh, which sends at
 * once or arms one delayed timer; deliverCalendarRefresh then builds the message. The outcome of
 * the fetch comes back through dayFetched, which arms the next retry or ends the series. Signing
 * in or out resets the pending timers and the retry state.
 */
#include "calendar/push/PollingPushTransport.h"

#include "core/PreferenceKeys.h"

#include <algorithm>

namespace kavri {

namespace {

QVariantMap message(const char* context) {
    return {{QStringLiteral("context"), QString::fromLatin1(context)},
            {QStringLiteral("code"), QStringLiteral("0")}};
}

} // namespace

PollingPushTransport::PollingPushTransport(Dependencies dependencies)
    : remoteNotificationObserver_(std::move(dependencies.remoteNotificationObserver))
    , clock_(std::move(dependencies.clock))
    , reachability_(std::move(dependencies.reachability))
    , interval_(dependencies.interval)
    , lastStatus_(reachability_->currentStatus())
    , retryWaits_(firstRetryDelay, std::min<std::chrono::milliseconds>(interval_, longestRetryDelay)) {
    // Without removeDuplicates a repeated value would restart the polling interval and throw away
    // a waiting retry.
    Preferences::publisher(PreferenceKeys::loggedIn)
        .removeDuplicates()
        .sink([this](bool signedIn) { signedInChanged(signedIn); })
        .store(cancellables_);
    dependencies.wakeMonitor->wakePublisher()
        .sink([this](const SystemWake&) { woke(); })
        .store(cancellables_);
    reachability_->statusUpdates()
        .sink([this](ReachabilityStatus status) { reachabilityChanged(status); })
        .store(cancellables_);
    dependencies.dayFetchOutcomes.sink([this](bool succeeded) { dayFetched(succeeded); })
        .store(cancellables_);
    dependencies.backendStates.sink([this](bool working) { backendStateSeen(working); }).store(cancellables_);
    dependencies.dayFetchesSent.sink([this](const std::monostate&) { dayFetchSent(); }).store(cancellables_);
    // Must follow the "loggedIn" subscription: dayFetched arms a retry only while signedIn_ is
    // set. Marking the back-end as failing lets its next working answer bring that retry forward.
    if (dependencies.dayFetchFailedBefore) {
        backendWorking_ = false;
        dayFetched(false);
    }
}

void PollingPushTransport::signedInChanged(bool signedIn) {
    signedIn_ = signedIn;
    wakeWaitsForNetwork_ = false;
    delayedRefresh_.cancel();
    retry_.cancel();
    retryWaits_.reset();
    earlyRetryTaken_ = false;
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
    // Recorded even while signed out, so that a return of the network is judged against the latest
    // status.
    lastStatus_ = status;
    if (!cameBack || !signedIn_)
        return;
    if (wakeWaitsForNetwork_) {
        wakeWaitsForNetwork_ = false;
        deliverProfileRefresh();
    }
    requestCalendarRefresh();
}

void PollingPushTransport::dayFetched(bool succeeded) {
    if (succeeded || !signedIn_) {
        retry_.cancel();
        retryWaits_.reset();
        earlyRetryTaken_ = false;
        return;
    }
    // Assigning replaces the earlier retry, so at most one waits; each further failure takes the
    // next, longer wait.
    retry_ = clock_->after(retryWaits_.next(), [this] { requestCalendarRefresh(); });
}

void PollingPushTransport::dayFetchSent() {
    // It stands for the retry: a back-end working again before it answered asks for nothing more.
    retry_.cancel();
}

void PollingPushTransport::backendStateSeen(bool working) {
    const bool cameBack = working && !backendWorking_;
    backendWorking_ = working;
    // Only a retry still waiting goes early; one already sent is answered by its own fetch.
    if (!cameBack || !retry_.isActive() || earlyRetryTaken_ || !signedIn_)
        return;
    // Stays set until a day is fetched or the sign-in state changes, which limits the series to
    // one early retry.
    earlyRetryTaken_ = true;
    requestCalendarRefresh();
}

void PollingPushTransport::requestCalendarRefresh() {
    // The refresh already waiting will serve this request too.
    if (delayedRefresh_.isActive())
        return;
    const QDateTime now = clock_->now();
    // With the last refresh 2000 ms ago, the new one waits 3000 ms. A first refresh counts as
    // fully spaced, and a negative gap, from a clock set back, is sent at once instead of waiting
    // out the difference.
    const qint64 since = lastCalendarRefresh_ ? lastCalendarRefresh_->msecsTo(now) : minimumSpacing.count();
    if (since >= 0 && since < minimumSpacing.count()) {
        delayedRefresh_ = clock_->after(std::chrono::milliseconds(minimumSpacing.count() - since),
                                        [this] { deliverCalendarRefresh(); });
        return;
    }
    deliverCalendarRefresh();
}

void PollingPushTransport::deliverCalendarRefresh() {
    // Cleared so that later requests no longer find a refresh waiting and get dropped in its
    // favour.
    delayedRefresh_ = AnyCancellable();
    // This refresh stands for the retry that was waiting; its own outcome decides the next one.
    retry_ = AnyCancellable();
    if (!signedIn_)
        return;
    // Stamped before the message goes out, so a request made while it is being received is already
    // spaced from this one.
    lastCalendarRefresh_ = clock_->now();
    QVariantMap calendar = message(RemoteNotificationContext::refreshCalendar);
    calendar.insert(QStringLiteral("integration"), toRaw(RemoteNotificationIntegration::google));
    remoteNotificationObserver_->receive(calendar);
}

void PollingPushTransport::deliverProfileRefresh() {
    remoteNotificationObserver_->receive(message(RemoteNotificationContext::refreshUserProfile));
}

} // namespace kavri
