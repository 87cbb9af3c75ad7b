#include "api/BackendClockOffset.h"

#include <algorithm>
#include <cstdlib>

namespace kavri {

namespace {

// A Date holds whole seconds and an answer takes its time on the way: the measures of one clock
// differ by a second or two.
constexpr qint64 agreeingWithinMs = 5000;

// A kept clock and an answer's time on the way put the back-end within seconds of this machine; a
// first Date further off than this may be a stray (a cache, a front with a clock of its own), and
// waits for a second to agree.
constexpr qint64 farFromThisMachineMs = 60'000;

bool agree(qint64 measure, qint64 otherMeasure) {
    return std::llabs(measure - otherMeasure) <= agreeingWithinMs;
}

} // namespace

BackendClockOffset::BackendClockOffset(std::shared_ptr<Clock> clock)
    : clock_(std::move(clock)) {}

qint64 BackendClockOffset::wallAheadOfElapsedMs() const {
    return clock_->utcNow().toMSecsSinceEpoch() - clock_->elapsed().count();
}

void BackendClockOffset::answered(const std::optional<QDateTime>& date) {
    if (!date || !date->isValid())
        return;
    const qint64 measure = date->toMSecsSinceEpoch() - clock_->elapsed().count();
    const bool nearThisMachine = std::llabs(measure - wallAheadOfElapsedMs()) <= farFromThisMachineMs;
    const bool taken = (measure_ ? agree(measure, *measure_) : nearThisMachine) ||
                       (unconfirmedMeasure_ && agree(measure, *unconfirmedMeasure_));
    if (taken) {
        measure_ = measure;
        unconfirmedMeasure_.reset();
    } else {
        unconfirmedMeasure_ = measure;
    }
}

std::optional<qint64> BackendClockOffset::backendAheadOfElapsedMs() const {
    if (measure_)
        return measure_;
    // Only a far first measure so far: the earlier of it and this machine's clock, so that no
    // session is judged past its end on one answer's word.
    if (unconfirmedMeasure_)
        return std::min(*unconfirmedMeasure_, wallAheadOfElapsedMs());
    return std::nullopt;
}

std::optional<QDateTime> BackendClockOffset::onBackendClock(const QDateTime& local) const {
    const auto ahead = backendAheadOfElapsedMs();
    if (!local.isValid() || !ahead)
        return std::nullopt;
    return local.addMSecs(*ahead - wallAheadOfElapsedMs());
}

std::optional<QDateTime> BackendClockOffset::atElapsed(std::chrono::milliseconds elapsed) const {
    const auto ahead = backendAheadOfElapsedMs();
    if (!ahead)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(elapsed.count() + *ahead, Qt::UTC);
}

} // namespace kavri
