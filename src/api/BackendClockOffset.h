#pragma once

#include "platform/Clock.h"

#include <QDateTime>

#include <memory>
#include <optional>

namespace kavri {

// How far the back-end's clock runs from this machine's, as the Date of its last answer that had
// one tells against the time that answer arrived. Times the back-end stamps (a session's start)
// compare with a moment of this machine's only once that moment is on the back-end's clock.
// Main thread only.
class BackendClockOffset {
public:
    explicit BackendClockOffset(std::shared_ptr<Clock> clock);

    // An answer of the back-end arrived now, with its Date; one without a Date keeps the last
    // measure.
    void answered(const std::optional<QDateTime>& date);
    // A moment of this machine's clock on the back-end's; nothing before any answer had a Date.
    // Read while an answer is being handed on, it is measured by that answer.
    std::optional<QDateTime> onBackendClock(const QDateTime& local) const;

private:
    std::shared_ptr<Clock> clock_;
    std::optional<qint64> aheadMs_;
};

} // namespace kavri
