#pragma once

#include "calendar/MeetingLinkRouting.h"
#include "core/UrlOpening.h"
#include "core/UserNotificationsHandling.h"
#include "core/contracts/FocusDNDHandling.h"
#include "platform/Clock.h"

#include <functional>
#include <memory>

namespace kavri {

// Opens join links: telephone and FaceTime links with the desktop's handlers, Zoom and Teams
// links in their applications when the user prefers (rewritten into the applications'
// schemes, with the web page as the fallback), Meet links in the browser chosen for Meet,
// everything else in the default browser. Links come from invitations: only the schemes the
// application opens are handed on, each as one argument, never through a shell. After a join
// it holds do-not-disturb until the meeting ends.
class MeetingLinkRouter final : public MeetingLinkRouting {
public:
    // Resolved on first use; may answer null while nothing provides do-not-disturb.
    using DNDProvider = std::function<std::shared_ptr<FocusDNDHandling>()>;

    MeetingLinkRouter(DNDProvider dndHelper,
                      std::shared_ptr<UserNotificationsHandling> userNotificationsHandler,
                      std::shared_ptr<UrlOpening> urlOpener, std::shared_ptr<Clock> clock);

    void openMeetingURL(std::optional<MeetingServices> service, const QUrl& url,
                        const std::optional<Browser>& browser = std::nullopt) override;
    void silenceUntilMeetingEnds(const AnyEventPtr& event) override;

    // The end-of-meeting timer of `event` fired.
    void meetingEndedWithTimer(const AnyEventPtr& event);
    const AnyEventPtr& currentJoinedMeeting() const { return currentJoinedMeeting_; }

private:
    void openInZoomApp(const QUrl& url, const Browser& browser);
    void openZoomNativeLink(const QUrl& url);
    void openInTeamsApp(const QUrl& url);
    void notify(const char* titleKey, const char* messageKey);
    std::shared_ptr<FocusDNDHandling> dndHelper();

    DNDProvider dndProvider_;
    std::shared_ptr<FocusDNDHandling> dndHelper_;
    std::shared_ptr<UserNotificationsHandling> userNotificationsHandler_;
    std::shared_ptr<UrlOpening> urlOpener_;
    std::shared_ptr<Clock> clock_;
    AnyEventPtr currentJoinedMeeting_;
    // Read once: a new default browser reaches the router with the next router.
    Browser defaultBrowser_;
    CancellableSet meetingEndTimers_;
};

} // namespace kavri
