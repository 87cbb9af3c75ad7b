#pragma once

#include "platform/Clock.h"

#include <atomic>
#include <map>
#include <memory>

namespace kavri::test {

// A clock that moves only when told. Timers fire in deadline order while advancing;
// posted work runs on the next advance() or runPending().
class ManualClock final : public Clock {
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2026, 3, 10), QTime(9, 0)));

    QDateTime now() const override { return now_; }
    // Running time and the sleeps: what advance() and sleep() move, never step().
    std::chrono::milliseconds elapsed() const override {
        return std::chrono::milliseconds(monotonic_ + sleptMs_);
    }
    AnyCancellable after(std::chrono::milliseconds delay, std::function<void()> fn) override;
    AnyCancellable every(std::chrono::milliseconds interval, std::function<void()> fn) override;
    AnyCancellable at(const QDateTime& deadline, std::function<void()> fn) override;
    void post(std::function<void()> fn) override;
    Publisher<WallClockJump> wallClockJumps() const override { return jumps_.publisher(); }

    // Moves both the wall clock and running time forward, firing everything that falls due.
    void advance(std::chrono::milliseconds by);
    void advanceTo(const QDateTime& wall);
    // The machine sleeps: the wall clock moves, running time does not. At wake the jump is
    // told, then the wall deadlines that passed fire.
    void sleep(std::chrono::milliseconds duration);
    // The wall clock is set (forwards or backwards): no time passes. Told as a jump, as a sleep is.
    void step(std::chrono::milliseconds by);
    // Forwards, time passed that running time did not count (a sleep, or a test catching up with
    // the real time); backwards, a step.
    void setWallClock(const QDateTime& wall);
    // Runs work posted to the main loop, and anything it posts in turn.
    void runPending();

    std::size_t pendingTimers() const;
    // The wall clock, read from another thread (a back-end in the test's process that keeps its time).
    QDateTime nowFromAnyThread() const { return QDateTime::fromMSecsSinceEpoch(nowMs_.load(), Qt::UTC); }
    // The wall clock less the steps it was set by: the time on a clock elsewhere (the back-end's)
    // that ran alongside this one.
    QDateTime unsteppedFromAnyThread() const {
        return QDateTime::fromMSecsSinceEpoch(nowMs_.load() - steppedMs_.load(), Qt::UTC);
    }

private:
    struct Timer {
        bool wall = false;
        qint64 due = 0; // running-time ms, or wall-clock ms since epoch
        qint64 interval = 0;
        std::function<void()> fn;
        bool cancelled = false;
    };
    AnyCancellable add(std::shared_ptr<Timer> timer);
    bool fireNextDue(qint64 monotonicLimit);
    void jumpTo(const QDateTime& wall);

    QDateTime now_;
    std::atomic<qint64> nowMs_{0};
    std::atomic<qint64> steppedMs_{0};
    qint64 monotonic_ = 0;
    qint64 sleptMs_ = 0;
    std::vector<std::shared_ptr<Timer>> timers_;
    std::vector<std::function<void()>> posted_;
    PassthroughSubject<WallClockJump> jumps_;
};

} // namespace kavri::test
