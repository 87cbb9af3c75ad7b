#pragma once

#include "account/FocusSessionRegistering.h"
#include "platform/Clock.h"

#include <functional>
#include <memory>

namespace kavri {

// Starts focus sessions and tells a failed start apart. The repository reports a failed start
// only by its request flag falling without the start completing; a success lowers the flag just
// before it completes, so a fall is judged a turn later.
class FocusStartWatch final {
public:
    FocusStartWatch(std::shared_ptr<FocusSessionRegistering> repository, std::shared_ptr<Clock> clock);

    // One of `started` and `failed` runs. `started` runs even when the watch is gone by then;
    // `failed` only while it lives.
    void start(const QString& goal, qint64 minutes, const std::vector<FocusTimeFrame>& frames,
               std::function<void()> started, std::function<void()> failed);
    bool inFlight() const { return attempt_->inFlight; }

private:
    struct Attempt {
        bool inFlight = false;
        std::function<void()> failed;
    };

    std::shared_ptr<FocusSessionRegistering> repository_;
    std::shared_ptr<Attempt> attempt_ = std::make_shared<Attempt>();
    AnyCancellable watch_;
};

} // namespace kavri
