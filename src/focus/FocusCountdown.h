#pragma once

#include "account/FocusPlan.h"
#include "platform/Clock.h"

#include <functional>
#include <memory>
#include <optional>

namespace kavri {

// The focus session's countdown on the injected clock: the seconds left, told at every whole second
// while a view shows them, and otherwise only when a time frame or the end comes (the seconds that
// passed meanwhile are worked out from the clock when asked). It counts the clock's elapsed time:
// a sleep passes the session's time, the wall clock set anew does not. Main thread only.
class FocusCountdown final {
public:
    struct Plan {
        qint64 sessionLength = 0;
        std::vector<FocusTimeFrame> frames;
    };

    // `runOut` is told at each wake once no second is left, with the seconds left (0 or less).
    FocusCountdown(std::shared_ptr<Clock> clock, std::function<Plan()> plan,
                   std::function<void(qint64)> runOut);
    ~FocusCountdown();
    FocusCountdown(const FocusCountdown&) = delete;
    FocusCountdown& operator=(const FocusCountdown&) = delete;

    // Counts down from these seconds (not paused).
    void start(qint64 seconds);
    // Stands still where it is, or goes on from there.
    void hold();
    void release();
    void pause();
    // A countdown that stands (held or paused) stands on with `seconds` more (or fewer) left.
    void moveStanding(qint64 seconds);
    // Nothing left, nothing counted.
    void reset();
    bool counting() const { return countedAt_.has_value(); }
    // Between wakes, less the seconds that passed since the last one.
    qint64 remaining() const;
    // Views that show the seconds, nested.
    void setSecondsShown(bool shown);
    // The frames changed: the next wake is timed to the frame under way.
    void planChanged();

    const PassthroughSubject<qint64>& seconds() const { return seconds_; }
    const CurrentValueSubject<bool>& paused() const { return paused_; }

private:
    struct Wake;
    void scheduleWake();
    qint64 secondsToNextWake() const;
    void woke();
    qint64 msSinceCounted() const;

    std::shared_ptr<Clock> clock_;
    std::function<Plan()> plan_;
    std::function<void(qint64)> runOut_;
    qint64 left_ = 0;
    // While it counts: when it last counted, on the clock's elapsed time.
    std::optional<std::chrono::milliseconds> countedAt_;
    int secondsShown_ = 0;
    AnyCancellable wake_;
    AnyCancellable jumps_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    PassthroughSubject<qint64> seconds_;
    CurrentValueSubject<bool> paused_{false};
};

} // namespace kavri
