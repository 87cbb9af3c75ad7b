/*
 * Keeps running time and wall time as separate counts and moves them together in advance(), which
 * hops from one due timer to the next and runs posted work in between. Sleeps, steps and set times
 * go through jumpTo(), which moves the wall clock alone, tells subscribers and then fires the wall
 * deadlines that have passed.
 */
#include "support/ManualClock.h"

#include <algorithm>

namespace kavri::test {

ManualClock::ManualClock(QDateTime start)
    : now_(std::move(start))
    , nowMs_(now_.toMSecsSinceEpoch()) {}

AnyCancellable ManualClock::add(std::shared_ptr<Timer> timer) {
    timers_.push_back(timer);
    std::weak_ptr<Timer> weak = timer;
    // A cancelled timer lets go of its function at once, as a stopped timer does: what it
    // captured may hold the clock.
    return AnyCancellable([weak] {
        if (auto t = weak.lock()) {
            t->cancelled = true;
            t->fn = nullptr;
        }
    });
}

AnyCancellable ManualClock::after(std::chrono::milliseconds delay, std::function<void()> fn) {
    auto t = std::make_shared<Timer>();
    t->due = monotonic_ + delay.count();
    t->fn = std::move(fn);
    return add(t);
}

AnyCancellable ManualClock::every(std::chrono::milliseconds interval, std::function<void()> fn) {
    auto t = std::make_shared<Timer>();
    t->due = monotonic_ + interval.count();
    // An interval of 0 would mark the timer as one-shot in fireNextDue() and so is raised to 1.
    // The first firing still uses the given value: every(0) is due at once, then each millisecond.
    t->interval = std::max<qint64>(1, interval.count());
    t->fn = std::move(fn);
    return add(t);
}

AnyCancellable ManualClock::at(const QDateTime& deadline, std::function<void()> fn) {
    auto t = std::make_shared<Timer>();
    t->wall = true;
    t->due = deadline.toMSecsSinceEpoch();
    t->fn = std::move(fn);
    return add(t);
}

void ManualClock::post(std::function<void()> fn) {
    posted_.push_back(std::move(fn));
}

void ManualClock::runPending() {
    while (!posted_.empty()) {
        // The batch is moved out first, so work posted by a running function goes to the next
        // round and does not disturb this loop.
        auto batch = std::move(posted_);
        posted_.clear();
        for (auto& fn : batch)
            fn();
    }
}

bool ManualClock::fireNextDue(qint64 monotonicLimit) {
    std::erase_if(timers_, [](const auto& t) { return t->cancelled; });
    const qint64 wallNow = now_.toMSecsSinceEpoch();
    std::shared_ptr<Timer> next;
    qint64 nextOffset = 0; // how far running time must move for it to be due
    for (const auto& t : timers_) {
        // Puts both kinds of timer on one scale: a wall deadline 500 ms ahead loses to a running
        // timer 300 ms ahead. A deadline passed by 2000 ms gets -2000 and goes first, without
        // moving time back.
        const qint64 offset = t->wall ? t->due - wallNow : t->due - monotonic_;
        if (monotonic_ + std::max<qint64>(0, offset) > monotonicLimit)
            continue;
        if (!next || offset < nextOffset) {
            next = t;
            nextOffset = offset;
        }
    }
    if (!next)
        return false;
    if (nextOffset > 0) {
        monotonic_ += nextOffset;
        now_ = now_.addMSecs(nextOffset);
        nowMs_ = now_.toMSecsSinceEpoch();
    }
    std::function<void()> fn;
    if (next->interval > 0) {
        // The next due time is set and the function copied before the call, so a callback may
        // cancel its own timer, which clears t->fn, without destroying the function being run.
        next->due += next->interval;
        fn = next->fn;
    } else {
        next->cancelled = true;
        fn = std::move(next->fn);
    }
    fn();
    runPending();
    return true;
}

void ManualClock::advance(std::chrono::milliseconds by) {
    runPending();
    const qint64 limit = monotonic_ + by.count();
    while (fireNextDue(limit)) {
    }
    // What is left after the last firing: advance(1000) with one timer at 700 leaves 300.
    const qint64 rest = limit - monotonic_;
    monotonic_ = limit;
    now_ = now_.addMSecs(rest);
    nowMs_ = now_.toMSecsSinceEpoch();
    runPending();
}

void ManualClock::advanceTo(const QDateTime& wall) {
    advance(std::chrono::milliseconds(std::max<qint64>(0, now_.msecsTo(wall))));
}

void ManualClock::sleep(std::chrono::milliseconds duration) {
    sleptMs_ += duration.count();
    jumpTo(now_.addMSecs(duration.count()));
}

void ManualClock::step(std::chrono::milliseconds by) {
    steppedMs_ += by.count();
    jumpTo(now_.addMSecs(by.count()));
}

void ManualClock::setWallClock(const QDateTime& wall) {
    const qint64 by = now_.msecsTo(wall);
    if (by > 0)
        sleptMs_ += by;
    else
        steppedMs_ += by;
    jumpTo(wall);
}

// Running timers keep their distance, while wall deadlines shift: at 9:00, a step back of 30
// minutes puts a 10:00 deadline 90 minutes away.
void ManualClock::jumpTo(const QDateTime& wall) {
    const QDateTime from = now_;
    now_ = wall;
    nowMs_ = now_.toMSecsSinceEpoch();
    runPending();
    jumps_.send({from, now_});
    advance(std::chrono::milliseconds(0));
}

std::size_t ManualClock::pendingTimers() const {
    return std::count_if(timers_.begin(), timers_.end(), [](const auto& t) { return !t->cancelled; });
}

} // namespace kavri::test
