#include "api/BackendClockOffset.h"

namespace kavri {

BackendClockOffset::BackendClockOffset(std::shared_ptr<Clock> clock)
    : clock_(std::move(clock)) {}

void BackendClockOffset::answered(const std::optional<QDateTime>& date) {
    if (date && date->isValid())
        aheadMs_ = clock_->utcNow().msecsTo(*date);
}

std::optional<QDateTime> BackendClockOffset::onBackendClock(const QDateTime& local) const {
    if (!aheadMs_ || !local.isValid())
        return std::nullopt;
    return local.addMSecs(*aheadMs_);
}

} // namespace kavri
