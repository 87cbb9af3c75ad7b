#pragma once

#include "platform/Reactive.h"

namespace kavri {

// How each handled day fetch ended (true: the day came), for whoever retries failed fetches.
// One per process: the events repository reports, the push transport listens.
class DayFetchOutcomes {
public:
    void report(bool succeeded) const { outcomes_.send(succeeded); }
    Publisher<bool> publisher() const { return outcomes_.publisher(); }

private:
    PassthroughSubject<bool> outcomes_;
};

} // namespace kavri
