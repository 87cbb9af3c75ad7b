#pragma once

#include "platform/Reactive.h"

#include <QDateTime>

#include <chrono>
#include <functional>
#include <memory>

namespace kavri {

// The wall clock moved against running time, from `from` to `to`: the machine slept, or the
// clock was set. `from` equals `to` for a wake whose sleep could not be measured.
struct WallClockJump {
    QDateTime from;
    QDateTime to;
    // Whether `moment` was skipped over: it lay ahead before the jump and behind after it.
    bool skipped(const QDateTime& moment) const { return from < moment && moment <= to; }
};

// Time and timers for everything above the platform layer, so tests run on a manual clock.
// All callbacks run on the main thread; cancelling the returned handle stops the timer.
class Clock {
public:
    virtual ~Clock() = default;

    // Wall-clock time.
    virtual QDateTime now() const = 0;
    // Time passed since some fixed moment, counting the machine's sleeps and not the wall clock
    // being set. The one to count a length of time on. A clock that cannot tell counts the wall
    // clock.
    virtual std::chrono::milliseconds elapsed() const {
        return std::chrono::milliseconds(now().toMSecsSinceEpoch());
    }
    // The same moment in UTC. Comparing and counting in UTC asks the C library for no zone rules.
    virtual QDateTime utcNow() const { return now().toUTC(); }

    // Fires once after `delay` of running time (time asleep is not counted).
    virtual AnyCancellable after(std::chrono::milliseconds delay, std::function<void()> fn) = 0;

    // Fires every `interval` of running time until cancelled.
    virtual AnyCancellable every(std::chrono::milliseconds interval, std::function<void()> fn) = 0;

    // Fires once when the wall clock reaches `deadline`, also when the machine slept through
    // it or the clock was changed; a deadline in the past fires on the next turn of the loop.
    virtual AnyCancellable at(const QDateTime& deadline, std::function<void()> fn) = 0;

    // Runs fn on the next turn of the main loop.
    virtual void post(std::function<void()> fn) = 0;

    // One value per jump of the wall clock, after which whatever shows or arms something from
    // the wall clock looks again. A clock that cannot tell never sends.
    virtual Publisher<WallClockJump> wallClockJumps() const { return empty<WallClockJump>(false); }

    // The desktop says the machine woke: the wall clock is compared with running time at once.
    virtual void machineWoke() {}
};

class WallClockWatch;

// The real clock: QTimer on the main loop. Jumps of the wall clock are told by the kernel the
// moment the clock is set or the machine resumes (a timer on the real-time clock that is
// cancelled then), and measured against the monotonic clock.
class SystemClock final : public Clock {
public:
    SystemClock();
    ~SystemClock() override;

    QDateTime now() const override;
    QDateTime utcNow() const override;
    // The boot-time clock.
    std::chrono::milliseconds elapsed() const override;
    AnyCancellable after(std::chrono::milliseconds delay, std::function<void()> fn) override;
    AnyCancellable every(std::chrono::milliseconds interval, std::function<void()> fn) override;
    AnyCancellable at(const QDateTime& deadline, std::function<void()> fn) override;
    void post(std::function<void()> fn) override;
    Publisher<WallClockJump> wallClockJumps() const override;
    void machineWoke() override;

private:
    // Started on first use: most clocks never need it.
    WallClockWatch& watch() const;

    mutable std::shared_ptr<WallClockWatch> watch_;
};

} // namespace kavri
