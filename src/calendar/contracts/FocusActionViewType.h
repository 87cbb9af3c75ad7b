#pragma once

#include "calendar/events/EventInfoExtracting.h"

namespace kavri {

// The kind of focus card: the running session (with its calendar event while that is under
// way), a suggestion to focus during an event, the celebration of a finished session, or the
// daily suggestion.
class FocusActionViewType {
public:
    enum class Kind { focusEvent, suggestForEvent, justEnded, suggestDaily };

    static FocusActionViewType focusEvent(AnyEventPtr event) { return {Kind::focusEvent, std::move(event)}; }
    static FocusActionViewType suggestForEvent(AnyEventPtr event) {
        return {Kind::suggestForEvent, std::move(event)};
    }
    static FocusActionViewType justEnded() { return {Kind::justEnded, nullptr}; }
    static FocusActionViewType suggestDaily() { return {Kind::suggestDaily, nullptr}; }

    Kind kind() const { return kind_; }
    // The event of `focusEvent` (null when none is under way) and of `suggestForEvent`.
    const AnyEventPtr& event() const { return event_; }

private:
    FocusActionViewType(Kind kind, AnyEventPtr event)
        : kind_(kind)
        , event_(std::move(event)) {}

    Kind kind_;
    AnyEventPtr event_;
};

} // namespace kavri
