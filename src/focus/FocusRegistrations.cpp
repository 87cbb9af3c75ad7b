/*
 * Wires the focus engine together: a single function hands the container one factory per part, and
 * each factory pulls its collaborators from the container it is given. HTTPServicing and Clock are
 * resolved here but not registered here, so they must come from elsewhere. Collaborators fetched
 * with resolveIfRegistered are optional, and the parts receiving them have to cope with null.
 */
#include "focus/FocusRegistrations.h"

#include "api/ApiConfiguration.h"
#include "api/BackendClockOffset.h"
#include "api/HTTPServicing.h"
#include "core/Analytics.h"
#include "focus/FocusActionViewModel.h"
#include "focus/FocusDNDHelper.h"
#include "focus/FocusService.h"
#include "focus/FocusSessionRepository.h"
#include "platform/Container.h"
#include "platform/dnd/DesktopDoNotDisturb.h"

namespace kavri {

namespace {} // namespace

void registerFocus(Container& container, std::function<void(Container&)> showMenu) {
    container
        .add<FocusService>([](Container& c) {
            // Without a registered BackendClockOffset the service judges a lost start by the
            // request's own sentAt stamp.
            return std::make_shared<FocusService>(c.resolve<HTTPServicing>(),
                                                  resolveIfRegistered<BackendClockOffset>(c));
        })
        .as<FocusServicing>()
        .lifetime(Lifetime::perResolution);
    container.add<FocusDurationObserver>([](Container&) { return std::make_shared<FocusDurationObserver>(); })
        .as<FocusDurationObserving>()
        .lifetime(Lifetime::shared);
    container
        .add<DesktopDoNotDisturb>([](Container&) {
            return std::make_shared<DesktopDoNotDisturb>(DesktopDoNotDisturb::fromEnvironment());
        })
        .as<DoNotDisturbSwitching>()
        .lifetime(Lifetime::process);
    container
        .add<DoNotDisturbHolders>([](Container& c) {
            return std::make_shared<DoNotDisturbHolders>(c.resolve<DoNotDisturbSwitching>());
        })
        .lifetime(Lifetime::process);
    container
        .add<FocusDNDHelper>([](Container& c) {
            auto helper = std::make_shared<FocusDNDHelper>(c.resolve<DoNotDisturbHolders>());
            // Has to follow make_shared: start() takes weak_from_this(), which is empty inside the
            // constructor, and the helper would then never follow the stored state.
            helper->start();
            return helper;
        })
        .as<FocusDNDHandling>()
        .lifetime(Lifetime::perResolution);
    container
        .add<FocusSessionRepository>([](Container& c) {
            // Filled by position, so the order must match the fields of Dependencies.
            auto repository = std::make_shared<FocusSessionRepository>(FocusSessionRepository::Dependencies{
                c.resolve<Clock>(), c.resolve<FocusServicing>(), c.resolve<FocusDNDHandling>(),
                resolveIfRegistered<SoundPlaying>(c), [](const QString& event) { logAnalyticsEvent(event); },
                ApiConfiguration::fromBuild().webBaseUrl.host(), resolveIfRegistered<BackendClockOffset>(c)});
            // The ended session's blocker now ends earlier in the day's list.
            repository->setEndedAtBackEnd([owner = &c] {
                // Looked up when the callback runs, not when the repository is built, so an events
                // layer registered in between is still found. The captured address requires the
                // container to outlive the repository's use of this callback.
                if (const auto events = resolveIfRegistered<EventsAggregating>(*owner))
                    events->refreshEvents(true, false);
            });
            return repository;
        })
        .as<FocusSessionRegistering>()
        .lifetime(Lifetime::shared);
    container
        .add<FocusActionViewModel>([showMenu](Container& c) {
            // The menu callback outlives this factory call, so it keeps a pointer to the
            // container, which must still exist when the menu is opened.
            Container* owner = &c;
            return std::make_shared<FocusActionViewModel>(FocusActionViewModel::Dependencies{
                c.resolve<FocusSessionRegistering>(), resolveIfRegistered<EventsAggregating>(c),
                resolveIfRegistered<EventInfoExtracting>(c),
                resolveIfRegistered<UserNotificationsHandling>(c), resolveIfRegistered<SoundPlaying>(c),
                c.resolve<Clock>(),
                [owner, showMenu] {
                    // Calling an empty std::function throws, so a registration without showMenu
                    // simply opens nothing.
                    if (showMenu)
                        showMenu(*owner);
                },
                resolveIfRegistered<DoNotDisturbSwitching>(c)});
        })
        .as<FocusStatusBarTitling>()
        .as<FocusBreakSkipping>()
        .lifetime(Lifetime::shared);
}

} // namespace kavri
