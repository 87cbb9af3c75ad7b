#include "platform/WallClockWatch.h"

#include <QSocketNotifier>

#include <chrono>
#include <cstdint>

#include <sys/timerfd.h>
#include <unistd.h>

namespace kavri {

namespace {

// A wake reported right after the kernel's own notice of it is the same wake.
constexpr qint64 sameWakeMs = 10'000;

qint64 monotonicMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

qint64 wallOffsetMs() {
    return QDateTime::currentMSecsSinceEpoch() - monotonicMs();
}

} // namespace

WallClockWatch::WallClockWatch()
    : offsetMs_(wallOffsetMs()) {
    fd_ = ::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd_ < 0)
        return;
    armKernelTimer();
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { kernelCancelled(); });
}

WallClockWatch::~WallClockWatch() {
    if (fd_ >= 0)
        ::close(fd_);
}

// Far ahead: it is never meant to expire, only to be cancelled.
void WallClockWatch::armKernelTimer() {
    itimerspec deadline{};
    deadline.it_value.tv_sec =
        static_cast<time_t>(QDateTime::currentSecsSinceEpoch()) + 100LL * 365 * 24 * 3600;
    ::timerfd_settime(fd_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &deadline, nullptr);
}

void WallClockWatch::kernelCancelled() {
    std::uint64_t expirations = 0;
    // ECANCELED after a set or a resume; either way the timer is armed again.
    [[maybe_unused]] const auto read = ::read(fd_, &expirations, sizeof expirations);
    armKernelTimer();
    look(false);
}

void WallClockWatch::look(bool woke) {
    const qint64 offset = wallOffsetMs();
    const qint64 movedMs = offset - offsetMs_;
    offsetMs_ = offset;
    const qint64 atMs = monotonicMs();
    const bool jumped = movedMs >= jumpThresholdMs || movedMs <= -jumpThresholdMs;
    if (!jumped && (!woke || (lastSentAtMs_ >= 0 && atMs - lastSentAtMs_ < sameWakeMs)))
        return;
    lastSentAtMs_ = atMs;
    const QDateTime to = QDateTime::currentDateTime();
    jumps_.send({jumped ? to.addMSecs(-movedMs) : to, to});
}

} // namespace kavri
