#pragma once

namespace kavri {

// Withdraws the meeting notifications this application posted (pending and shown), tracked by
// their ids; notifications of other kinds, such as a focus break's, stay.
class MeetingNotificationClearing {
public:
    virtual ~MeetingNotificationClearing() = default;
    virtual void removeMeetingNotifications() = 0;
};

} // namespace kavri
