#pragma once

#include "platform/Reactive.h"

namespace kavri {

// How each handled day fetch ended (true: the day came), for whoever retries failed fetches.
// One per process: the events repository reports, the push transport listens; the day list's
// refresh button follows the forced fetches only.
class DayFetchOutcomes {
public:
    void report(bool succeeded, bool forced = false) const {
        outcomes_.send(succeeded);
        if (forced)
            forcedOutcomes_.send(succeeded);
    }
    Publisher<bool> publisher() const { return outcomes_.publisher(); }
    Publisher<bool> forcedPublisher() const { return forcedOutcomes_.publisher(); }

private:
    PassthroughSubject<bool> outcomes_;
    PassthroughSubject<bool> forcedOutcomes_;
};

} // namespace kavri
