#pragma once

#include "platform/Reactive.h"

#include <QDateTime>

#include <chrono>
#include <functional>

namespace kavri {

// Time and timers for everything above the platform layer, so tests run on a manual clock.
// All callbacks run on the main thread; cancelling the returned handle stops the timer.
class Clock {
public:
    virtual ~Clock() = default;

    // Wall-clock time.
    virtual QDateTime now() const = 0;

    // Fires once after `delay` of running time (time asleep is not counted).
    virtual AnyCancellable after(std::chrono::milliseconds delay, std::function<void()> fn) = 0;

    // Fires every `interval` of running time until cancelled.
    virtual AnyCancellable every(std::chrono::milliseconds interval, std::function<void()> fn) = 0;

    // Fires once when the wall clock reaches `deadline`, also when the machine slept through
    // it or the clock was changed; a deadline in the past fires on the next turn of the loop.
    virtual AnyCancellable at(const QDateTime& deadline, std::function<void()> fn) = 0;

    // Runs fn on the next turn of the main loop.
    virtual void post(std::function<void()> fn) = 0;
};

// The real clock: QTimer on the main loop.
class SystemClock final : public Clock {
public:
    QDateTime now() const override;
    AnyCancellable after(std::chrono::milliseconds delay, std::function<void()> fn) override;
    AnyCancellable every(std::chrono::milliseconds interval, std::function<void()> fn) override;
    AnyCancellable at(const QDateTime& deadline, std::function<void()> fn) override;
    void post(std::function<void()> fn) override;
};

} // namespace kavri
