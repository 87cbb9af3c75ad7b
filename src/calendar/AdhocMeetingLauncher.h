#pragma once

#include "calendar/AdhocMeetingCreation.h"
#include "calendar/MeetingLinkRouting.h"
#include "core/UrlOpening.h"
#include "core/UserNotificationsHandling.h"

#include <memory>

namespace kavri {

// Starts a meeting in the service chosen in the settings: Meet, Zoom and Teams through the
// meeting-link router (so the user's application choice applies), the calendars' compose pages
// in the default browser, or the user's own web address. The own address is the user's text:
// only an http(s) link is opened; anything else is reported, not opened.
class AdhocMeetingLauncher final : public AdhocMeetingCreation {
public:
    AdhocMeetingLauncher(std::shared_ptr<MeetingLinkRouting> meetingLinkRouter,
                         std::shared_ptr<UserNotificationsHandling> userEventsNotificationsHandler,
                         std::shared_ptr<UrlOpening> urlOpener);

    void createMeeting() override;

private:
    void openInBrowser(const QUrl& url, const Browser& browser);
    void openCustomUrl(const Browser& browser);

    std::shared_ptr<MeetingLinkRouting> meetingLinkRouter_;
    std::shared_ptr<UserNotificationsHandling> userEventsNotificationsHandler_;
    std::shared_ptr<UrlOpening> urlOpener_;
};

} // namespace kavri
