#pragma once

#include "calendar/events/AnyEvent.h"
#include "core/Constants.h"
#include "core/MeetingServices.h"

#include <QUrl>

#include <optional>

namespace kavri {

// The one way to open a meeting's join link.
class MeetingLinkRouting {
public:
    virtual ~MeetingLinkRouting() = default;
    // Opens the link; a given browser overrides the browser choice (the join actions pass none).
    virtual void openMeetingURL(std::optional<MeetingServices> service, const QUrl& url,
                                const std::optional<Browser>& browser = std::nullopt) = 0;
    // Remembers the joined meeting and holds do-not-disturb until it ends.
    virtual void silenceUntilMeetingEnds(const AnyEventPtr& event) = 0;
};

} // namespace kavri
