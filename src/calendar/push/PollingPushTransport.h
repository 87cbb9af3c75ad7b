#pragma once

#include "core/RemoteNotificationObserving.h"
#include "core/RetryWaits.h"
#include "platform/Clock.h"
#include "platform/NetworkReachability.h"
#include "platform/session/SystemWakeMonitoring.h"

#include <chrono>
#include <memory>
#include <optional>

namespace kavri {

// Stands in for the push service, which does not reach Linux desktops. While the user is
// signed in ("loggedIn"), it hands the application the push messages the back-end would have
// sent: a calendar refresh every `interval`, after a resume from suspend and when the network
// comes back, and a profile refresh after a resume. A resume while offline waits for the
// network. Calendar refreshes are at least five seconds apart (a later one is delayed, not
// dropped), so a resume that also brings the network back fetches once. It registers no push
// token.
//
// A failed day fetch is asked again sooner than the next poll: after `firstRetryDelay`, then
// after twice the previous wait, never longer than `longestRetryDelay` (nor `interval`), so a
// back-end that comes back is asked within that wait; and at once when the back-end works again
// after failing (once per series: a back-end that fails only the day's request
// would otherwise be asked after each of its other answers). Any calendar refresh replaces the
// pending retry, and so does any fetch of the day sent meanwhile (the day list's refresh): its
// outcome decides the next retry; a fetched day ends the series. Retries keep the five-second spacing, so the
// events repository never takes them for repeated pushes. A fetch that failed before the
// transport was made (an offline start fails its first fetch while the tray item is being shown)
// starts the series as if it had been heard.
class PollingPushTransport {
public:
    struct Dependencies {
        std::shared_ptr<RemoteNotificationObserving> remoteNotificationObserver;
        std::shared_ptr<Clock> clock;
        std::shared_ptr<SystemWakeMonitoring> wakeMonitor;
        std::shared_ptr<NetworkReachability> reachability;
        std::chrono::seconds interval;
        // How each day fetch ended (true: the day came).
        Publisher<bool> dayFetchOutcomes;
        // Whether each finished request to the back-end found it working.
        Publisher<bool> backendStates;
        // Each fetch of the day that went out, whoever asked for it.
        Publisher<std::monostate> dayFetchesSent = {};
        // The last fetch of the day, before this transport listened, failed.
        bool dayFetchFailedBefore = false;
    };

    explicit PollingPushTransport(Dependencies dependencies);
    PollingPushTransport(const PollingPushTransport&) = delete;
    PollingPushTransport& operator=(const PollingPushTransport&) = delete;

    static constexpr std::chrono::milliseconds minimumSpacing{5000};
    static constexpr std::chrono::milliseconds firstRetryDelay = RetryWaits::dayFetchFirst;
    // The user sees a day that could not be refreshed for at most that long after the back-end
    // answers again.
    static constexpr std::chrono::milliseconds longestRetryDelay = RetryWaits::dayFetchLongest;

private:
    void signedInChanged(bool signedIn);
    void woke();
    void reachabilityChanged(ReachabilityStatus status);
    void dayFetched(bool succeeded);
    void dayFetchSent();
    void backendStateSeen(bool working);
    void requestCalendarRefresh();
    void deliverCalendarRefresh();
    void deliverProfileRefresh();

    std::shared_ptr<RemoteNotificationObserving> remoteNotificationObserver_;
    std::shared_ptr<Clock> clock_;
    std::shared_ptr<NetworkReachability> reachability_;
    std::chrono::seconds interval_;
    bool signedIn_ = false;
    bool wakeWaitsForNetwork_ = false;
    ReachabilityStatus lastStatus_;
    std::optional<QDateTime> lastCalendarRefresh_;
    // The waits before the retries; started afresh when a fetch did not fail.
    RetryWaits retryWaits_;
    bool backendWorking_ = true;
    bool earlyRetryTaken_ = false;
    AnyCancellable polling_;
    AnyCancellable delayedRefresh_;
    AnyCancellable retry_;
    CancellableSet cancellables_;
};

} // namespace kavri
