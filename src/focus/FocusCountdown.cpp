#include "focus/FocusCountdown.h"

#include <algorithm>

namespace kavri {

FocusCountdown::FocusCountdown(std::shared_ptr<Clock> clock, std::function<Plan()> plan,
                               std::function<void(qint64)> runOut)
    : clock_(std::move(clock))
    , plan_(std::move(plan))
    , runOut_(std::move(runOut)) {
    // A sleep passed time the running-time wait did not count: looked at again at once. A step of
    // the wall clock passed none, and counts for nothing here.
    jumps_ = clock_->wallClockJumps().sink([this](const WallClockJump&) {
        if (countedAt_)
            scheduleWake();
    });
}

FocusCountdown::~FocusCountdown() {
    *alive_ = false;
    wake_.cancel();
    jumps_.cancel();
}

void FocusCountdown::start(qint64 seconds) {
    left_ = seconds;
    seconds_.send(left_);
    release();
}

void FocusCountdown::hold() {
    left_ = remaining();
    countedAt_.reset();
    wake_.cancel();
}

void FocusCountdown::release() {
    // Counts on from the seconds kept: what passed while it stood is not folded in.
    wake_.cancel();
    countedAt_ = clock_->elapsed();
    scheduleWake();
    paused_.send(false);
}

void FocusCountdown::pause() {
    hold();
    paused_.send(true);
}

void FocusCountdown::moveStanding(qint64 seconds) {
    if (countedAt_ || seconds == 0)
        return;
    left_ += seconds;
    seconds_.send(left_);
}

void FocusCountdown::reset() {
    hold();
    left_ = 0;
    seconds_.send(0);
    paused_.send(false);
}

qint64 FocusCountdown::msSinceCounted() const {
    return (clock_->elapsed() - *countedAt_).count();
}

qint64 FocusCountdown::remaining() const {
    if (!countedAt_ || left_ < 1)
        return left_;
    const qint64 passed = std::max<qint64>(0, msSinceCounted() / 1000);
    return std::max<qint64>(0, left_ - passed);
}

void FocusCountdown::setSecondsShown(bool shown) {
    secondsShown_ = std::max(0, secondsShown_ + (shown ? 1 : -1));
    if (!countedAt_)
        return;
    // A view coming on screen shows the seconds a coarse wait let pass at once.
    if (const qint64 passed = msSinceCounted() / 1000; shown && passed >= 1 && left_ >= 1) {
        *countedAt_ += std::chrono::seconds(passed);
        left_ = std::max<qint64>(0, left_ - passed);
        seconds_.send(left_);
    }
    scheduleWake();
}

void FocusCountdown::planChanged() {
    if (countedAt_)
        scheduleWake();
}

qint64 FocusCountdown::secondsToNextWake() const {
    if (secondsShown_ > 0 || left_ < 1)
        return 1;
    // Nothing on screen counts: the status item's title works its minutes out from the clock at
    // its own refresh, so the countdown wakes only for the end and the current time frame's end.
    const Plan plan = plan_();
    qint64 next = left_;
    const qint64 elapsed = plan.sessionLength - left_;
    qint64 frameEnd = 0;
    for (const auto& frame : plan.frames) {
        frameEnd += frame.duration;
        if (const qint64 untilEnd = frameEnd - elapsed; untilEnd > 0) {
            next = std::min(next, untilEnd);
            break;
        }
    }
    return std::max<qint64>(next, 1);
}

void FocusCountdown::scheduleWake() {
    const qint64 due = secondsToNextWake() * 1000 - msSinceCounted();
    std::weak_ptr<bool> alive = alive_;
    wake_ = clock_->after(std::chrono::milliseconds(std::max<qint64>(due, 0)), [this, alive] {
        if (const auto living = alive.lock(); living && *living && countedAt_)
            woke();
    });
}

void FocusCountdown::woke() {
    const qint64 seconds = std::max<qint64>(1, msSinceCounted() / 1000);
    *countedAt_ += std::chrono::seconds(seconds);
    if (left_ >= 1) {
        left_ = std::max<qint64>(0, left_ - seconds);
        seconds_.send(left_);
        scheduleWake();
        return;
    }
    // Ran out: told at each wake until the owner stops or replaces the countdown.
    scheduleWake();
    runOut_(left_);
}

} // namespace kavri
