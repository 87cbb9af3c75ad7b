#pragma once

#include "calendar/events/AnyEvent.h"

namespace kavri {

class Container;

// What every event is built with, from the registered services.
AnyEvent::Collaborators eventCollaborators(Container& container);

// The calendar and events flow:
//   CalendarService (CalendarServicing), RemoteNotificationParser (RemoteNotificationParsing),
//   AdhocMeetingLauncher (AdhocMeetingCreation): per resolution;
//   EventUtility (EventInfoExtracting), RemoteEventsRepository (EventsAggregating),
//   WorkDayOperator (WorkDayOperating), RemoteNotificationObserver (RemoteNotificationObserving),
//   MeetingLinkRouter (MeetingLinkRouting): shared;
//   EventsRepresentationObserver (EventsRepresentationObserving), PollingPushTransport,
//   DayFetchOutcomes: process.
// Needs the core, session, networking and account registrations. Uses, when registered:
// UserNotificationsHandling (failure notices), FocusDNDHandling, FocusSuggestionRegistering,
// ActionViewStateObservable and ReflectionReminding; without them those steps are left out.
// The push transport starts when first resolved: resolve PollingPushTransport once at launch.
void registerCalendar(Container& container);

} // namespace kavri
