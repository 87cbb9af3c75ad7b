#pragma once

namespace kavri {

// What the skip action of a focus-break notification asks of the running session.
class FocusBreakSkipping {
public:
    virtual ~FocusBreakSkipping() = default;
    // Ends the session as completed when the current time frame is the plan's last, otherwise
    // skips the rest of the current break; nothing happens without a current time frame.
    virtual void skipBreakOrEndSession() = 0;
};

} // namespace kavri
