#pragma once

#include "account/UserProfileManagement.h"
#include "calendar/EventsAggregating.h"
#include "calendar/contracts/ActionViewStateObservable.h"
#include "calendar/contracts/FocusSuggestionRegistering.h"
#include "calendar/contracts/ReflectionReminding.h"
#include "calendar/events/EventsRepresentationObserving.h"
#include "calendar/workday/WorkDayOperating.h"
#include "core/Internationalizing.h"
#include "platform/Clock.h"

#include <memory>

namespace kavri {

// Splits the published events into today's and tomorrow's lists, picks the action card's event
// and the focus suggestion's next event, decides whether the day's or the week's summary shows,
// and has the reflection prompt rescheduled for today's events.
class EventsRepresentationObserver final : public EventsRepresentationObserving {
public:
    // The focus suggestion, the action card and the reflection reminder may be absent; their
    // steps are then left out.
    struct Dependencies {
        std::shared_ptr<EventsAggregating> eventsRepository;
        std::shared_ptr<FocusSuggestionRegistering> focusSuggestionRepository;
        std::shared_ptr<ActionViewStateObservable> actionViewStateObserver;
        std::shared_ptr<const Internationalizing> i18n;
        std::shared_ptr<const EventInfoExtracting> eventUtilities;
        std::shared_ptr<UserProfileManagement> userService;
        std::shared_ptr<const WorkDayOperating> workDayOperator;
        std::shared_ptr<ReflectionReminding> reflectionReminder;
        std::shared_ptr<const Clock> clock;
    };

    explicit EventsRepresentationObserver(Dependencies dependencies);
    EventsRepresentationObserver(const EventsRepresentationObserver&) = delete;
    EventsRepresentationObserver& operator=(const EventsRepresentationObserver&) = delete;

    const CurrentValueSubject<std::vector<AnyEventPtr>>& todayEventsSubject() const override {
        return today_;
    }
    const CurrentValueSubject<std::vector<AnyEventPtr>>& tomorrowEventsSubject() const override {
        return tomorrow_;
    }
    const CurrentValueSubject<ShowSummaryView>& summaryViewShowSubject() const override { return summary_; }

    void updateDayLists(const std::vector<AnyEventPtr>& events);
    void updateActionEvents(const std::vector<AnyEventPtr>& events);
    void updateSummaryView(const std::vector<AnyEventPtr>& today, const std::vector<AnyEventPtr>& tomorrow);

private:
    void scheduleReflection(const std::vector<AnyEventPtr>& today);

    Dependencies deps_;
    CurrentValueSubject<std::vector<AnyEventPtr>> today_{{}};
    CurrentValueSubject<std::vector<AnyEventPtr>> tomorrow_{{}};
    CurrentValueSubject<ShowSummaryView> summary_{ShowSummaryView{}};
    CancellableSet cancellables_;
};

} // namespace kavri
