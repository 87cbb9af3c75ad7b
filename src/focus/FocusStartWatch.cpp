/*
 * Judges a session start by two signals that meet in one shared Attempt: the repository's
 * completion and the fall of its request flag. start() arms the attempt, the completion disarms
 * it, and the sink set up in the constructor reports failure if it is still armed. Both callbacks
 * hold the attempt weakly, so neither touches it once the watch is gone.
 */
#include "focus/FocusStartWatch.h"

namespace kavri {

FocusStartWatch::FocusStartWatch(std::shared_ptr<FocusSessionRegistering> repository,
                                 std::shared_ptr<Clock> clock)
    : repository_(std::move(repository)) {
    std::weak_ptr<Attempt> weak = attempt_;
    watch_ = repository_->requestInProgressSubject().publisher().sink([weak, clock](bool inProgress) {
        const auto attempt = weak.lock();
        if (inProgress || !attempt || !attempt->inFlight)
            return;
        clock->post([weak] {
            const auto attempt = weak.lock();
            if (!attempt || !attempt->inFlight)
                return;
            attempt->inFlight = false;
            if (attempt->failed)
                attempt->failed();
        });
    });
}

void FocusStartWatch::start(const QString& goal, qint64 minutes, const std::vector<FocusTimeFrame>& frames,
                            std::function<void()> started, std::function<void()> failed) {
    // Set before the repository is called, as the sink ignores a falling flag while nothing is in
    // flight.
    attempt_->inFlight = true;
    attempt_->failed = std::move(failed);
    std::weak_ptr<Attempt> weak = attempt_;
    repository_->startFocusSession(goal, minutes, frames, [weak, started = std::move(started)] {
        if (const auto attempt = weak.lock())
            attempt->inFlight = false;
        if (started)
            started();
    });
}

} // namespace kavri
