#pragma once

#include "platform/Clock.h"

#include <QDateTime>

#include <memory>
#include <optional>

namespace kavri {

// How far the back-end's clock runs from this machine's, as the Dates of its answers tell against
// the times they arrived. Times the back-end stamps (a session's start) compare with a moment of
// this machine's only once that moment is on the back-end's clock. Each Date is measured against
// the clock's elapsed time, which a sleep moves as it moves both clocks and a step of this
// machine's wall clock does not: across a step the back-end's clock reads on as before. A Date far
// from the measure so far (a cached answer, a front with a clock of its own) moves it only once
// the next answer's Date agrees with it: a clock that was set is followed at its second answer, a
// stray answer never. The first Date far from this machine's clock waits for a second the same
// way. Main thread only.
class BackendClockOffset {
public:
    explicit BackendClockOffset(std::shared_ptr<Clock> clock);

    // An answer of the back-end arrived now, with its Date; one without a Date changes nothing.
    void answered(const std::optional<QDateTime>& date);
    // A moment of this machine's clock on the back-end's; nothing before any answer had a Date.
    // Read while an answer is being handed on, it is measured by that answer.
    std::optional<QDateTime> onBackendClock(const QDateTime& local) const;
    // A moment of the clock's elapsed time (`Clock::elapsed`) on the back-end's clock: a moment
    // kept so reads the same whatever steps this machine's wall clock took since.
    std::optional<QDateTime> atElapsed(std::chrono::milliseconds elapsed) const;

private:
    qint64 wallAheadOfElapsedMs() const;
    // The back-end's clock less the elapsed time, as far as the answers tell it.
    std::optional<qint64> backendAheadOfElapsedMs() const;

    std::shared_ptr<Clock> clock_;
    // The back-end's clock less the elapsed time, as the answers taken measure it.
    std::optional<qint64> measure_;
    // The last answer's measure, far from measure_ (or the first, far from this machine's clock),
    // waiting for the next to agree.
    std::optional<qint64> unconfirmedMeasure_;
};

} // namespace kavri
