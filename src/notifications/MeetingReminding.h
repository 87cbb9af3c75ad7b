#pragma once

#include "account/UserPreferenceObserving.h"
#include "calendar/events/AnyEvent.h"

namespace kavri {

// The join reminder of the next meeting.
class MeetingReminding {
public:
    virtual ~MeetingReminding() = default;
    // Arms the reminder for the event's start minus the preferences' lead; calling it again for
    // the same event is harmless.
    virtual void scheduleJoinReminder(const AnyEventPtr& event,
                                      const EventNotificationPromptPreferences& preferences) = 0;
};

} // namespace kavri
