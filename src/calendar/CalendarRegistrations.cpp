/*
 * Tells the container how to build the calendar services and which interface and lifetime each one
 * has. The factories resolve their collaborators from the container when a service is asked for,
 * so the order of the registrations here does not matter. Events flow from the service through the
 * repository to the representation observer. The push transport is joined to the repository
 * through the notification observer and the day fetch outcomes, which both of them resolve.
 */
#include "calendar/CalendarRegistrations.h"

#include "account/UserPreferenceObserving.h"
#include "account/UserProfileManagement.h"
#include "api/ApiConfiguration.h"
#include "calendar/AdhocMeetingLauncher.h"
#include "calendar/CalendarService.h"
#include "calendar/MeetingLinkRouter.h"
#include "calendar/events/EventUtility.h"
#include "calendar/events/EventsRepresentationObserver.h"
#include "calendar/events/RemoteEventsRepository.h"
#include "calendar/push/PollingPushTransport.h"
#include "calendar/workday/WorkDayOperator.h"
#include "core/DateConverting.h"
#include "core/NonFatalError.h"
#include "core/RemoteNotificationObserver.h"
#include "core/RemoteNotificationParser.h"
#include "core/TimerScheduling.h"
#include "platform/BuildConfig.h"
#include "platform/Container.h"
#include "platform/HttpSession.h"

namespace kavri {

namespace {

// Whether each request to the back-end's address found it working (the same server may also
// hold the web site).
Publisher<bool> backendStates(Container& c) {
    // Read once and copied into the filter, which goes on running after this function has
    // returned.
    const QUrl api = ApiConfiguration::fromBuild().apiBaseUrl;
    return c.resolve<HttpSession>()
        ->serverStates()
        .filter([api](const HttpSession::ServerState& state) {
            // port() gives -1 when an address names no port, so an address without one matches
            // only another without one: -1 and 443 differ, even for https.
            return state.url.scheme() == api.scheme() && state.url.host() == api.host() &&
                   state.url.port() == api.port();
        })
        .map([](const HttpSession::ServerState& state) { return state.working; });
}

} // namespace

// The order must follow the members of AnyEvent::Collaborators, since the braces fill them by
// position.
AnyEvent::Collaborators eventCollaborators(Container& c) {
    return {c.resolve<DateConverting>(), c.resolve<NonFatalErrorLogging>(), c.resolve<EventInfoExtracting>(),
            c.resolve<Internationalizing>(), c.resolve<Clock>()};
}

void registerCalendar(Container& container) {
    container
        .add<CalendarService>([](Container& c) {
            // Uses the same build configuration as backendStates(), so the address the service
            // builds on is also the one whose state is watched.
            return std::make_shared<CalendarService>(c.resolve<HTTPServicing>(), c.resolve<TokenStoring>(),
                                                     ApiConfiguration::fromBuild());
        })
        .as<CalendarServicing>()
        .lifetime(Lifetime::perResolution);
    container
        .add<EventUtility>([](Container& c) { return std::make_shared<EventUtility>(c.resolve<Clock>()); })
        .as<EventInfoExtracting>()
        .lifetime(Lifetime::shared);
    // The repository and the push transport each resolve this separately and are connected only if
    // they receive the same object, hence the process lifetime.
    container.add<DayFetchOutcomes>([](Container&) { return std::make_shared<DayFetchOutcomes>(); })
        .lifetime(Lifetime::process);
    container
        .add<RemoteEventsRepository>([](Container& c) {
            // RemoteNotificationObserving is registered further down; that works because this
            // factory runs at resolution, not during registerCalendar().
            return std::make_shared<RemoteEventsRepository>(RemoteEventsRepository::Dependencies{
                c.resolve<RemoteNotificationObserving>(), c.resolve<UserPreferenceObserving>(),
                c.resolve<CalendarServicing>(), c.resolve<TimerScheduling>(), c.resolve<TokenStoring>(),
                eventCollaborators(c), c.resolve<DayFetchOutcomes>()});
        })
        .as<EventsAggregating>()
        .lifetime(Lifetime::shared);
    container
        .add<WorkDayOperator>([](Container& c) {
            return std::make_shared<WorkDayOperator>(c.resolve<Internationalizing>(),
                                                     c.resolve<UserProfileManagement>(),
                                                     c.resolve<DateConverting>(), c.resolve<Clock>());
        })
        .as<WorkDayOperating>()
        .lifetime(Lifetime::shared);
    container
        .add<EventsRepresentationObserver>([](Container& c) {
            // Resolving the observer also resolves the event repository and the work day operator.
            // The three resolveIfRegistered services may be absent, while the plain resolves are
            // required.
            return std::make_shared<EventsRepresentationObserver>(EventsRepresentationObserver::Dependencies{
                c.resolve<EventsAggregating>(), resolveIfRegistered<FocusSuggestionRegistering>(c),
                resolveIfRegistered<ActionViewStateObservable>(c), c.resolve<Internationalizing>(),
                c.resolve<EventInfoExtracting>(), c.resolve<UserProfileManagement>(),
                c.resolve<WorkDayOperating>(), resolveIfRegistered<ReflectionReminding>(c),
                c.resolve<Clock>()});
        })
        .as<EventsRepresentationObserving>()
        .lifetime(Lifetime::process);

    container
        .add<RemoteNotificationParser>(
            [](Container&) { return std::make_shared<RemoteNotificationParser>(); })
        .as<RemoteNotificationParsing>()
        .lifetime(Lifetime::perResolution);
    // Shared, so that the repository and the push transport, which both depend on it, can meet at
    // one observer.
    container
        .add<RemoteNotificationObserver>([](Container& c) {
            return std::make_shared<RemoteNotificationObserver>(c.resolve<RemoteNotificationParsing>());
        })
        .as<RemoteNotificationObserving>()
        .lifetime(Lifetime::shared);
    container
        .add<PollingPushTransport>([](Container& c) {
            // Held in a local because three of the dependencies below come from the same object.
            const auto dayFetches = c.resolve<DayFetchOutcomes>();
            // The publishers report day fetches from now on, while lastFailed().value() is read
            // once, here, and gives the transport the state at the moment it is built.
            return std::make_shared<PollingPushTransport>(PollingPushTransport::Dependencies{
                c.resolve<RemoteNotificationObserving>(), c.resolve<Clock>(),
                c.resolve<SystemWakeMonitoring>(), c.resolve<NetworkReachability>(),
                std::chrono::seconds(build::pushPollSeconds), dayFetches->publisher(), backendStates(c),
                dayFetches->sentPublisher(), dayFetches->lastFailed().value()});
        })
        .lifetime(Lifetime::process);

    container
        .add<MeetingLinkRouter>([](Container& c) {
            // The router keeps this pointer inside its function, so the container must outlive the
            // router. FocusDNDHandling is looked up each time the function is called, so it may be
            // registered after the router is built.
            Container* owner = &c;
            return std::make_shared<MeetingLinkRouter>(
                [owner] { return resolveIfRegistered<FocusDNDHandling>(*owner); },
                resolveIfRegistered<UserNotificationsHandling>(c), c.resolve<UrlOpening>(),
                c.resolve<Clock>());
        })
        .as<MeetingLinkRouting>()
        .lifetime(Lifetime::shared);
    container
        .add<AdhocMeetingLauncher>([](Container& c) {
            // Goes through the registered router, so meetings started here and links opened
            // elsewhere follow the same routing.
            return std::make_shared<AdhocMeetingLauncher>(c.resolve<MeetingLinkRouting>(),
                                                          resolveIfRegistered<UserNotificationsHandling>(c),
                                                          c.resolve<UrlOpening>());
        })
        .as<AdhocMeetingCreation>()
        .lifetime(Lifetime::perResolution);
}

} // namespace kavri
