#include "api/BackendClockOffset.h"

#include <cstdlib>

namespace kavri {

namespace {

// A Date holds whole seconds and an answer takes its time on the way: the measures of one clock
// differ by a second or two.
constexpr qint64 agreeingWithinMs = 5000;

bool agree(qint64 aheadMs, qint64 otherAheadMs) {
    return std::llabs(aheadMs - otherAheadMs) <= agreeingWithinMs;
}

} // namespace

BackendClockOffset::BackendClockOffset(std::shared_ptr<Clock> clock)
    : clock_(std::move(clock)) {
    wallClockJumps_ = clock_->wallClockJumps().sink([this](const WallClockJump&) { takeNext_ = true; });
}

void BackendClockOffset::answered(const std::optional<QDateTime>& date) {
    if (!date || !date->isValid())
        return;
    const qint64 measure = clock_->utcNow().msecsTo(*date);
    const bool taken = takeNext_ || agree(measure, *aheadMs_) ||
                       (unconfirmedAheadMs_ && agree(measure, *unconfirmedAheadMs_));
    if (taken) {
        aheadMs_ = measure;
        unconfirmedAheadMs_.reset();
        takeNext_ = false;
    } else {
        unconfirmedAheadMs_ = measure;
    }
}

std::optional<QDateTime> BackendClockOffset::onBackendClock(const QDateTime& local) const {
    if (!aheadMs_ || !local.isValid())
        return std::nullopt;
    return local.addMSecs(*aheadMs_);
}

} // namespace kavri
