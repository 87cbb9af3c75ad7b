#pragma once

#include "calendar/events/EventInfoExtracting.h"

#include <vector>

namespace kavri {

// The end-of-day reflection prompt.
class ReflectionReminding {
public:
    virtual ~ReflectionReminding() = default;
    // Whether the user is reflecting now; the menu's opening and closing touch it.
    virtual void setReflecting(bool reflecting) = 0;
    // (Re)schedules the prompt for the end of today's working day or of today's last timed
    // event, whichever is later.
    virtual void scheduleReminder(const std::vector<AnyEventPtr>& todayEvents) = 0;
};

} // namespace kavri
