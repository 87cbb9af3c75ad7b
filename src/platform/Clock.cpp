/*
 * Provides the real clock and its timers. Delays and intervals go straight to a QTimer, which
 * counts running time, while at() has to meet a moment on the wall clock: it waits in short steps,
 * compares with the current time after each, and looks again when the watch reports a jump. The
 * watch is shared by at(), wallClockJumps() and machineWoke(), and whichever is called first
 * creates it.
 */
#include "platform/Clock.h"

#include "platform/WallClockWatch.h"

#include <QTimer>

#include <algorithm>
#include <memory>

#include <time.h>

namespace kavri {

namespace {

// A wall-clock deadline is re-checked at least this often, so a suspend or a clock change
// delays it by no more than this.
constexpr std::chrono::milliseconds wallRecheck{30'000};

AnyCancellable startTimer(std::chrono::milliseconds interval, bool repeating, std::function<void()> fn) {
    auto* timer = new QTimer;
    timer->setSingleShot(!repeating);
    // A 500 ms wait gets a precise timer, the 30 s re-check a coarse one, which Qt may fire about
    // 5% off.
    timer->setTimerType(interval < std::chrono::seconds(2) ? Qt::PreciseTimer : Qt::CoarseTimer);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, repeating, fn] {
        // deleteLater() waits for the event loop; a plain delete would destroy this lambda while
        // it still has fn to run.
        if (!repeating)
            timer->deleteLater();
        fn();
    });
    timer->start(interval);
    QPointer<QTimer> weak(timer);
    return AnyCancellable([weak] {
        if (weak) {
            weak->stop();
            weak->deleteLater();
        }
    });
}

// The state of one at() call. The handle given to the caller holds the lasting reference; the
// timer and jump callbacks hold weak ones, since step and jumps live in here and strong ones would
// form a cycle.
struct WallDeadline {
    QDateTime deadline;
    std::function<void()> fn;
    AnyCancellable step;
    AnyCancellable jumps;
    bool done = false;
};

// With 70 s to go it waits about 30, 30 and 10 s, then fires.
void armWallDeadline(const std::shared_ptr<WallDeadline>& state) {
    if (state->done)
        return;
    const qint64 remaining = QDateTime::currentDateTimeUtc().msecsTo(state->deadline.toUTC());
    if (remaining <= 0) {
        // Settled before fn runs, so that a jump arriving while fn spins the event loop cannot
        // fire it twice.
        state->done = true;
        state->jumps.cancel();
        auto fn = state->fn;
        fn();
        return;
    }
    const auto wait = std::min<std::chrono::milliseconds>(std::chrono::milliseconds(remaining), wallRecheck);
    std::weak_ptr<WallDeadline> weak = state;
    state->step = startTimer(wait, false, [weak] {
        if (auto s = weak.lock())
            armWallDeadline(s);
    });
}

} // namespace

SystemClock::SystemClock() = default;
SystemClock::~SystemClock() = default;

WallClockWatch& SystemClock::watch() const {
    if (!watch_)
        watch_ = std::make_shared<WallClockWatch>();
    return *watch_;
}

Publisher<WallClockJump> SystemClock::wallClockJumps() const {
    return watch().jumps();
}

void SystemClock::machineWoke() {
    watch().look(true);
}

QDateTime SystemClock::now() const {
    return QDateTime::currentDateTime();
}

QDateTime SystemClock::utcNow() const {
    return QDateTime::currentDateTimeUtc();
}

std::chrono::milliseconds SystemClock::elapsed() const {
    timespec boot{};
    ::clock_gettime(CLOCK_BOOTTIME, &boot);
    // Cut down to whole milliseconds: 5 s and 1,999,999 ns give 5001 ms.
    return std::chrono::seconds(boot.tv_sec) +
           std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::nanoseconds(boot.tv_nsec));
}

AnyCancellable SystemClock::after(std::chrono::milliseconds delay, std::function<void()> fn) {
    return startTimer(delay, false, std::move(fn));
}

AnyCancellable SystemClock::every(std::chrono::milliseconds interval, std::function<void()> fn) {
    return startTimer(interval, true, std::move(fn));
}

AnyCancellable SystemClock::at(const QDateTime& deadline, std::function<void()> fn) {
    auto state = std::make_shared<WallDeadline>();
    state->deadline = deadline;
    state->fn = std::move(fn);
    // Always asynchronous, even for a past deadline.
    std::weak_ptr<WallDeadline> weak = state;
    state->step = startTimer(std::chrono::milliseconds(0), false, [weak] {
        if (auto s = weak.lock())
            armWallDeadline(s);
    });
    // After a jump the deadline is looked at again at once, not at its next re-check.
    state->jumps = watch().jumps().sink([weak](const WallClockJump&) {
        if (auto s = weak.lock()) {
            // The pending wait was measured before the jump, so it is dropped and a new one
            // computed.
            s->step.cancel();
            armWallDeadline(s);
        }
    });
    return AnyCancellable([state] {
        state->done = true;
        state->step.cancel();
        state->jumps.cancel();
    });
}

void SystemClock::post(std::function<void()> fn) {
    detail::postToMain(std::move(fn));
}

} // namespace kavri
