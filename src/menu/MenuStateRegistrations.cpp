/*
 * Tells the container how to build the menu's state objects and which contracts each answers to.
 * The two observers and the action wrapper model are shared, so their consumers see the same
 * subjects, while the day and event detail models are built for each resolution. The factories
 * resolve their dependencies when they run, not when registered.
 */
#include "menu/MenuStateRegistrations.h"

#include "calendar/CalendarRegistrations.h"
#include "calendar/CalendarServicing.h"
#include "calendar/EventsAggregating.h"
#include "core/UserNotificationsHandling.h"
#include "menu/MenuStateObserver.h"
#include "menu/day/action/ActionViewStateObserver.h"
#include "menu/day/action/ActionWrapperViewModel.h"
#include "menu/day/detail/EventDetailViewModel.h"
#include "menu/day/list/DayViewModel.h"
#include "platform/Clock.h"

namespace kavri {

namespace {

// Resolved when first needed, so that a model built for a moment does not build them.
template <class T> DayViewModel::Provider<T> providerOf(Container& c) {
    // The provider keeps a plain pointer, since the reference parameter ends with this call; the
    // container must therefore outlive every model holding a provider.
    Container* container = &c;
    return [container] { return container->resolve<T>(); };
}

} // namespace

void registerMenuState(Container& container) {
    container
        .add<MenuStateObserver>(
            [](Container& c) { return std::make_shared<MenuStateObserver>(c.resolve<Clock>()); })
        .as<MenuStateObservable>()
        .lifetime(Lifetime::shared);

    // One object answers to both contracts, so a reflection reported through
    // ReflectionJustSentHandling reaches the subject that the decisions read.
    container
        .add<ActionViewStateObserver>([](Container& c) {
            // A null session source makes the observer use its own status subject. The set-up
            // values are those at construction and serve the initial decision. The last null
            // leaves the random pick to the constructor's default.
            return std::make_shared<ActionViewStateObserver>(ActionViewStateObserver::Dependencies{
                c.isRegistered<FocusSessionRegistering>() ? c.resolve<FocusSessionRegistering>() : nullptr,
                c.resolve<FocusSuggestionRegistering>(), c.resolve<FeatureSetupObserving>(),
                *c.resolve<FeatureSetupValues>(), c.resolve<Clock>(), nullptr});
        })
        .as<ActionViewStateObservable>()
        .as<ReflectionJustSentHandling>()
        .lifetime(Lifetime::shared);
    container
        .add<ActionWrapperViewModel>([](Container& c) {
            return std::make_shared<ActionWrapperViewModel>(c.resolve<ActionViewStateObservable>(),
                                                            c.resolve<EventsRepresentationObserving>(),
                                                            c.resolve<UserProfileManagement>());
        })
        .lifetime(Lifetime::shared);
    container
        .add<DayViewModel>([](Container& c) {
            // Only the events aggregate and the meeting creation are deferred through providers;
            // the other dependencies are resolved with the model.
            return std::make_shared<DayViewModel>(DayViewModel::Dependencies{
                providerOf<EventsAggregating>(c), c.resolve<EventsRepresentationObserving>(),
                c.resolve<MenuStateObservable>(), c.resolve<UserProfileManagement>(),
                providerOf<AdhocMeetingCreation>(c), c.resolve<GoalsAggregating>(),
                c.resolve<DateConverting>(), c.resolve<Clock>(),
                c.isRegistered<DayFetchOutcomes>() ? c.resolve<DayFetchOutcomes>() : nullptr});
        })
        .lifetime(Lifetime::perResolution);
    container
        .add<EventDetailViewModel>([](Container& c) {
            // The detail model gets the same shared MenuStateObservable as the day model, so both
            // follow one open event id.
            return std::make_shared<EventDetailViewModel>(EventDetailViewModel::Dependencies{
                {c.resolve<CalendarServicing>(), c.resolve<EventsAggregating>(),
                 resolveIfRegistered<UserNotificationsHandling>(c)},
                c.resolve<MenuStateObservable>()});
        })
        .lifetime(Lifetime::perResolution);
}

} // namespace kavri
