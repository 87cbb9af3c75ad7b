#include "app/StatusBarRegistrations.h"

#include "account/UserPreferenceObserving.h"
#include "account/UserProfileManagement.h"
#include "app/FocusPopupRouting.h"
#include "app/MainRouter.h"
#include "app/MenuPlaceholderView.h"
#include "app/OnboardingWindowRouting.h"
#include "app/SettingsWindowRouting.h"
#include "app/StatusBarController.h"
#include "app/StatusBarViewModel.h"
#include "calendar/EventsAggregating.h"
#include "calendar/MeetingLinkRouting.h"
#include "calendar/events/EventInfoExtracting.h"
#include "core/Internationalizing.h"
#include "core/Localization.h"
#include "core/ShortcutObservable.h"
#include "focus/FocusSessionRegistering.h"
#include "focus/FocusStatusBarTitling.h"
#include "notifications/MeetingNotificationClearing.h"
#include "notifications/MeetingReminding.h"
#include "platform/Clock.h"
#include "platform/tray/StatusNotifierItem.h"
#include "review/ReflectionReminding.h"

#include <QLabel>

namespace kavri {

namespace {

// Subsystems join the application one by one; until one is there, what needs it does nothing.
template <class T> std::shared_ptr<T> resolveIfRegistered(Container& container) {
    return container.isRegistered<T>() ? container.resolve<T>() : nullptr;
}

template <class T> StatusBarViewModelDependencies::Resolver<T> onFirstUse(Container& container) {
    return [&container] { return resolveIfRegistered<T>(container); };
}

std::shared_ptr<StatusBarViewModel> makeViewModel(Container& c) {
    StatusBarViewModel::Dependencies d;
    d.eventsRepository = onFirstUse<EventsAggregating>(c);
    d.focusRepository = onFirstUse<FocusSessionRegistering>(c);
    d.focusActionViewModel = onFirstUse<FocusStatusBarTitling>(c);
    d.meetingReminder = onFirstUse<MeetingReminding>(c);
    d.shortcutsObserver = resolveIfRegistered<ShortcutObservable>(c);
    d.userPreferencesObserver = resolveIfRegistered<UserPreferenceObserving>(c);
    d.i18n = resolveIfRegistered<Internationalizing>(c);
    d.userNotificationsHandler = resolveIfRegistered<MeetingNotificationClearing>(c);
    d.meetingLinkRouter = resolveIfRegistered<MeetingLinkRouting>(c);
    d.onboardingRouter = resolveIfRegistered<OnboardingWindowRouting>(c);
    d.eventUtilities = resolveIfRegistered<EventInfoExtracting>(c);
    d.userService = resolveIfRegistered<UserProfileManagement>(c);
    d.clock = c.resolve<Clock>();
    return std::make_shared<StatusBarViewModel>(std::move(d));
}

std::unique_ptr<StatusBarController> makeController(Container& c) {
    StatusBarController::Dependencies d;
    d.statusItem = std::make_unique<StatusNotifierItem>();
    d.viewModel = c.resolve<StatusBarViewModel>();
    d.focusPopupRouter = resolveIfRegistered<FocusPopupRouting>(c);
    d.settingsRouter = resolveIfRegistered<SettingsWindowRouting>(c);
    d.onboardingRouter = resolveIfRegistered<OnboardingWindowRouting>(c);
    d.reflectionReminder = resolveIfRegistered<ReflectionReminding>(c);
    d.clock = c.resolve<Clock>();
    d.menuContent = new MenuPlaceholderView;
    return std::make_unique<StatusBarController>(std::move(d));
}

} // namespace

void registerStatusBar(Container& container) {
    container.add<StatusBarViewModel>(makeViewModel);
    container
        .add<MainRouter>([](Container& c) {
            return std::make_shared<MainRouter>(resolveIfRegistered<FocusSessionRegistering>(c),
                                                makeController(c));
        })
        .lifetime(Lifetime::shared);
    // The controller lives inside the router: whoever holds the controller holds the router.
    container
        .add<StatusBarController>([](Container& c) {
            const auto router = c.resolve<MainRouter>();
            return std::shared_ptr<StatusBarController>(router, &router->statusBarController());
        })
        .as<StatusBarControlling>();
}

} // namespace kavri
