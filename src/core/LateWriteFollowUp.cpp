/*
 * Repeats a try until it settles the write or the waits run out. Each beginning creates a fresh
 * Run that holds its own waits and callbacks, and control circles from tryNow() to answered() to
 * tryAfterWait() and back. The owner keeps the Run alive; its active flag decides whether an
 * answer or a timer still counts.
 */
#include "core/LateWriteFollowUp.h"

namespace kavri {

// One follow-up from its beginning to its end; the timer and the tries' answers hold it weakly.
struct LateWriteFollowUp::Run : std::enable_shared_from_this<Run> {
    Run(std::shared_ptr<Clock> clock, RetryWaits waits, Try attempt, std::function<void()> over)
        : clock(std::move(clock))
        , waits(waits)
        , attempt(std::move(attempt))
        , over(std::move(over)) {}

    void tryNow() {
        std::weak_ptr<Run> weak = weak_from_this();
        // The flag is asked as well as the weak pointer, because a cancelled run can still be
        // alive, held by a call in progress.
        attempt([weak](bool settled) {
            if (const auto run = weak.lock(); run && run->active)
                run->answered(settled);
        });
    }

    void tryAfterWait() {
        std::weak_ptr<Run> weak = weak_from_this();
        wait = clock->after(waits.next(), [weak] {
            if (const auto run = weak.lock(); run && run->active)
                run->tryNow();
        });
    }

    void answered(bool settled) {
        if (settled) {
            active = false;
            return;
        }
        // Asked only after a try has failed, so the longest wait is still followed by its try.
        if (waits.reachedLongest()) {
            // Cleared before over() runs, so following() already answers false there and over()
            // may begin a new follow-up.
            active = false;
            if (over)
                over();
            return;
        }
        tryAfterWait();
    }

    std::shared_ptr<Clock> clock;
    RetryWaits waits;
    Try attempt;
    std::function<void()> over;
    AnyCancellable wait;
    bool active = true;
};

LateWriteFollowUp::LateWriteFollowUp(std::shared_ptr<Clock> clock, std::chrono::milliseconds first,
                                     std::chrono::milliseconds longest)
    : clock_(std::move(clock))
    , first_(first)
    , longest_(longest) {}

LateWriteFollowUp::~LateWriteFollowUp() {
    cancel();
}

void LateWriteFollowUp::beginAfterWait(Try attempt, std::function<void()> triesOver) {
    begin(std::move(attempt), std::move(triesOver), false);
}

void LateWriteFollowUp::beginNow(Try attempt, std::function<void()> triesOver) {
    begin(std::move(attempt), std::move(triesOver), true);
}

void LateWriteFollowUp::begin(Try attempt, std::function<void()> triesOver, bool now) {
    // Ends the earlier run first; otherwise its pending timer or answer could act beside the new
    // one.
    cancel();
    run_ =
        std::make_shared<Run>(clock_, RetryWaits(first_, longest_), std::move(attempt), std::move(triesOver));
    // Held here while it runs: a try that settles or ends it may begin another one.
    const auto run = run_;
    if (now)
        run->tryNow();
    else
        run->tryAfterWait();
}

void LateWriteFollowUp::cancel() {
    if (!run_)
        return;
    // The flag silences a try whose answer is still to come; cancelling the wait stops one that
    // has not started.
    run_->active = false;
    run_->wait.cancel();
    run_.reset();
}

bool LateWriteFollowUp::following() const {
    // A run that settled or ran out stays in run_ until the next beginning or cancel, so the
    // pointer alone does not tell.
    return run_ && run_->active;
}

} // namespace kavri
