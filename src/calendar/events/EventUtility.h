#pragma once

#include "calendar/events/EventInfoExtracting.h"

#include <QDateTime>
#include <QString>

#include <memory>

namespace kavri {

class Clock;

// The text the back-end writes into the notes of the calendar events that block the user's
// calendar during a focus session.
QString focusBlockerSignature();

class EventUtility final : public EventInfoExtracting {
public:
    explicit EventUtility(std::shared_ptr<const Clock> clock);

    std::vector<AnyEventPtr> upcomingEvents(const std::vector<AnyEventPtr>& events) const override;
    AnyEventPtr eventToJoin(const std::vector<AnyEventPtr>& events) const override;
    AnyEventPtr nextEvent(const std::vector<AnyEventPtr>& events) const override;
    bool isListedBefore(const AnyEvent& first, const AnyEvent& second) const override;
    std::vector<AnyEventPtr> inListOrder(std::vector<AnyEventPtr> events) const override;
    const QRegularExpression* regex(MeetingServices service) const override;

    static bool isFocusBlocker(const AnyEvent& event);

private:
    std::vector<AnyEventPtr> upcomingEvents(const std::vector<AnyEventPtr>& events,
                                            const QDateTime& now) const;

    std::shared_ptr<const Clock> clock_;
    LinksRegex links_;
};

} // namespace kavri
