#pragma once

namespace kavri {

// Opens a new meeting in the service the user chose.
class AdhocMeetingCreation {
public:
    virtual ~AdhocMeetingCreation() = default;
    virtual void createMeeting() = 0;
};

} // namespace kavri
