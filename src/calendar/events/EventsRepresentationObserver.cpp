/*
 * Turns each published list of events into the two day lists, then into the events for the action
 * card and the focus suggestion. The day lists in turn decide the summary and go to the reflection
 * reminder. A change of working hours or of the stored reflection time repeats only those last two
 * steps, on the lists last sent, so the two day subjects are the state both subscriptions share.
 */
#include "calendar/events/EventsRepresentationObserver.h"

#include "calendar/events/AnyEvent.h"
#include "core/PreferenceKeys.h"

#include <QTimeZone>

#include <algorithm>

namespace kavri {

EventsRepresentationObserver::EventsRepresentationObserver(Dependencies dependencies)
    : deps_(std::move(dependencies)) {
    // The sinks hold a bare this; cancellables_ is the last member, so it is destroyed before the
    // subjects they send on.
    deps_.eventsRepository->events()
        .sink([this](const std::vector<AnyEventPtr>& events) {
            updateDayLists(events);
            updateActionEvents(events);
        })
        .store(cancellables_);

    const auto workingHours =
        deps_.userService->currentUserProfilePublisher()
            .compactMap([](const std::optional<UserProfile>& profile) {
                return profile && profile->settings ? profile->settings->workingHours : std::nullopt;
            })
            .removeDuplicates();
    // The two values serve only as a trigger: the sink ignores what they hold.
    combineLatest<Never>(workingHours, Preferences::publisher(PreferenceKeys::reflectionNotificationShownAt))
        .sink([this](const std::tuple<WorkingHours, std::optional<QDateTime>>&) {
            updateSummaryView(today_.value(), tomorrow_.value());
            scheduleReflection(today_.value());
        })
        .store(cancellables_);
}

void EventsRepresentationObserver::updateDayLists(const std::vector<AnyEventPtr>& events) {
    const QDateTime now = deps_.clock->utcNow();
    const QTimeZone zone = deps_.i18n->timeZone();
    const UserDay today = userDayContaining(now, zone);
    // Tomorrow is one calendar day on in the user's zone, not 24 hours: at 00:30 on a 25-hour day,
    // 24 hours later is still today.
    const UserDay tomorrow = userDayContaining(now.toTimeZone(zone).addDays(1), zone);
    std::vector<AnyEventPtr> todayTimed, todayAllDay, tomorrowTimed, tomorrowAllDay;
    for (const auto& event : events) {
        // An event that lies on both days is listed under today only.
        if (event->isOnDay(today))
            (event->isAllDay() ? todayAllDay : todayTimed).push_back(event);
        else if (event->isOnDay(tomorrow))
            (event->isAllDay() ? tomorrowAllDay : tomorrowTimed).push_back(event);
    }
    todayTimed.insert(todayTimed.end(), todayAllDay.begin(), todayAllDay.end());
    tomorrowTimed.insert(tomorrowTimed.end(), tomorrowAllDay.begin(), tomorrowAllDay.end());
    today_.send(todayTimed);
    tomorrow_.send(tomorrowTimed);
    updateSummaryView(todayTimed, tomorrowTimed);
    scheduleReflection(todayTimed);
}

void EventsRepresentationObserver::updateSummaryView(const std::vector<AnyEventPtr>& today,
                                                     const std::vector<AnyEventPtr>& tomorrow) {
    const QDateTime now = deps_.clock->utcNow();
    // A timed event without an end keeps the summary away; one ending exactly now no longer does.
    const bool todayRemains = std::any_of(today.begin(), today.end(), [&](const AnyEventPtr& e) {
        return !e->isAllDay() && (!e->endDate() || now < *e->endDate());
    });
    if (todayRemains) {
        summary_.send({false, SummaryVariation::daily});
        return;
    }
    if (deps_.workDayOperator->isWorkWeekOver()) {
        // With the week over, a timed event tomorrow still asks for the daily summary; an all-day
        // one does not.
        const bool tomorrowTimed = std::any_of(tomorrow.begin(), tomorrow.end(),
                                               [](const AnyEventPtr& e) { return !e->isAllDay(); });
        summary_.send({true, tomorrowTimed ? SummaryVariation::daily : SummaryVariation::weekly});
        return;
    }
    summary_.send({deps_.workDayOperator->isWorkDayOver(), SummaryVariation::daily});
}

void EventsRepresentationObserver::updateActionEvents(const std::vector<AnyEventPtr>& events) {
    const auto upcoming = deps_.eventUtilities->upcomingEvents(events);
    if (deps_.actionViewStateObserver) {
        // The meeting to join is an upcoming one: looking among those gives the same answer
        // for less work.
        AnyEventPtr actionEvent = deps_.eventUtilities->eventToJoin(upcoming);
        // Without a meeting to join, the first solo event in upcoming order stands in; failing
        // that, null is sent.
        if (!actionEvent) {
            const auto solo = std::find_if(upcoming.begin(), upcoming.end(),
                                           [](const AnyEventPtr& e) { return e->isSoloEventNowOrSoon(); });
            actionEvent = solo == upcoming.end() ? nullptr : *solo;
        }
        deps_.actionViewStateObserver->actionEventPipeline().send(actionEvent);
    }
    // The front may be an event already under way, as the upcoming order drops ended events but
    // not started ones.
    if (deps_.focusSuggestionRepository)
        deps_.focusSuggestionRepository->nextEventPipeline().send(upcoming.empty() ? nullptr
                                                                                   : upcoming.front());
}

void EventsRepresentationObserver::scheduleReflection(const std::vector<AnyEventPtr>& today) {
    if (deps_.reflectionReminder)
        deps_.reflectionReminder->scheduleReminder(today);
}

} // namespace kavri
