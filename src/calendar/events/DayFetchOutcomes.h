#pragma once

#include "platform/Reactive.h"

#include <functional>

namespace kavri {

// How each handled day fetch ended (true: the day came), for whoever retries failed fetches.
// One per process: the events repository reports, the push transport listens; the day list's
// refresh button follows the forced fetches, the day list says when the last fetch failed, and
// views whose own load failed load again when the day comes.
class DayFetchOutcomes {
public:
    // A fetch of the day went out, whoever asked for it: its outcome is the one to wait for.
    void reportSent() const { sent_.send({}); }
    Publisher<std::monostate> sentPublisher() const { return sent_.publisher(); }

    void report(bool succeeded, bool forced = false) const {
        if (lastFailed_.value() == succeeded)
            lastFailed_.send(!succeeded);
        outcomes_.send(succeeded);
        if (forced)
            forcedOutcomes_.send(succeeded);
    }
    // A new account's day has no failed fetch yet.
    void forget() const {
        if (lastFailed_.value())
            lastFailed_.send(false);
    }
    Publisher<bool> publisher() const { return outcomes_.publisher(); }
    // For a view's own load that failed with everything else (an offline start): runs `reload`
    // at each fetch of the day that succeeds while `loadFailed` holds, as the user's refresh
    // would once the back-end answers again.
    AnyCancellable reloadAfterFailure(std::function<bool()> loadFailed, std::function<void()> reload) const {
        return outcomes_.sink(
            [loadFailed = std::move(loadFailed), reload = std::move(reload)](const bool& dayCame) {
                if (dayCame && loadFailed())
                    reload();
            });
    }
    Publisher<bool> forcedPublisher() const { return forcedOutcomes_.publisher(); }
    // True while the day shown is the one kept from before a failed fetch.
    const CurrentValueSubject<bool>& lastFailed() const { return lastFailed_; }

private:
    PassthroughSubject<std::monostate> sent_;
    PassthroughSubject<bool> outcomes_;
    PassthroughSubject<bool> forcedOutcomes_;
    CurrentValueSubject<bool> lastFailed_{false};
};

} // namespace kavri
