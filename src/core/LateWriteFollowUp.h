#pragma once

#include "core/RetryWaits.h"
#include "platform/Clock.h"

#include <functional>
#include <memory>

namespace kavri {

// Follows a write that got no answer in time: the back-end may carry it out still, may never have
// had it, or may take it only when sent again. Each try (a read of what the back-end holds, or the
// write sent again) tells whether it settled the write; one that did not is followed by another
// after the waits of RetryWaits, and after the try that follows the longest wait the tries are over.
// A follow-up that is cancelled, begun anew or destroyed runs nothing more: a try's late answer
// then settles nothing.
class LateWriteFollowUp final {
public:
    // Called by a try once it knows: true when the write is settled (found, taken or refused for
    // good), false when another try should follow.
    using Settled = std::function<void(bool settled)>;
    using Try = std::function<void(Settled)>;

    LateWriteFollowUp(std::shared_ptr<Clock> clock,
                      std::chrono::milliseconds first = RetryWaits::lateAnswerFirst,
                      std::chrono::milliseconds longest = RetryWaits::lateAnswerLast);
    ~LateWriteFollowUp();
    LateWriteFollowUp(const LateWriteFollowUp&) = delete;
    LateWriteFollowUp& operator=(const LateWriteFollowUp&) = delete;

    // The first try after the first wait (a read-back), or at once (a write sent again).
    void beginAfterWait(Try attempt, std::function<void()> triesOver);
    void beginNow(Try attempt, std::function<void()> triesOver);
    void cancel();
    // Between its beginning and a try that settled it, the tries' end or a cancel.
    bool following() const;

private:
    struct Run;
    void begin(Try attempt, std::function<void()> triesOver, bool now);

    std::shared_ptr<Clock> clock_;
    std::chrono::milliseconds first_;
    std::chrono::milliseconds longest_;
    std::shared_ptr<Run> run_;
};

} // namespace kavri
