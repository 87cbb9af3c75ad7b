#pragma once

#include "platform/Clock.h"

#include <QObject>

class QSocketNotifier;

namespace kavri {

// Watches the wall clock against the monotonic one. The kernel cancels a timer on the real-time
// clock armed with TFD_TIMER_CANCEL_ON_SET whenever that clock is set or the machine resumes;
// each cancel, and each wake the desktop reports, is a look at how far the two clocks moved
// apart since the last look.
class WallClockWatch final : public QObject {
public:
    // Two clocks closer than this have only drifted.
    static constexpr qint64 jumpThresholdMs = 1000;

    WallClockWatch();
    ~WallClockWatch() override;

    Publisher<WallClockJump> jumps() const { return jumps_.publisher(); }
    // Sends a jump when the clocks moved apart; after a wake also when they did not, unless
    // a jump was just sent for the same wake.
    void look(bool woke);
    // False where the kernel cannot tell (then only wakes are looked at).
    bool kernelTells() const { return fd_ >= 0; }

private:
    void armKernelTimer();
    void kernelCancelled();

    int fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    qint64 offsetMs_ = 0;
    qint64 lastSentAtMs_ = -1;
    PassthroughSubject<WallClockJump> jumps_;
};

} // namespace kavri
