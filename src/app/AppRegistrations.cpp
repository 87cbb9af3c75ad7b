/*
 * Fills the container with the application's services, one subsystem after another, and supplies
 * the callbacks that link subsystems to the status bar menu and the quit sequence. Those callbacks
 * resolve their target when they are called, not when they are registered, so a subsystem may be
 * registered before the one it will call. Several capture the container by reference, so it must
 * outlive the services that hold them.
 */
#include "app/AppRegistrations.h"

#include "account/AccountRegistrations.h"
#include "account/FocusSessionRegistering.h"
#include "api/ApiRegistrations.h"
#include "app/CoreLaunchServices.h"
#include "app/QuitSequence.h"
#include "app/SettingsRouterRegistrations.h"
#include "app/SignInRegistrations.h"
#include "app/StatusBarRegistrations.h"
#include "calendar/CalendarRegistrations.h"
#include "core/Analytics.h"
#include "core/CoreRegistrations.h"
#include "core/DeviceIdentity.h"
#include "core/ShortcutRegistrations.h"
#include "core/UrlSchemeRegistrations.h"
#include "core/routing/StatusBarControlling.h"
#include "design/DesignRegistrations.h"
#include "focus/FocusRegistrations.h"
#include "focus/FocusSuggestionRegistrations.h"
#include "focus/GoalsRegistrations.h"
#include "menu/MenuStateRegistrations.h"
#include "menu/focus/FocusPanelRegistrations.h"
#include "menu/goals/GoalViewRegistrations.h"
#include "menu/review/ReviewViewRegistrations.h"
#include "menu/tour/FocusTourRegistrations.h"
#include "notifications/NotificationsRegistrations.h"
#include "onboarding/FocusWalkthroughView.h"
#include "onboarding/OnboardingRegistrations.h"
#include "platform/session/SessionRegistrations.h"
#include "review/ReviewRegistrations.h"
#include "settings/FeatureSetupRegistrations.h"
#include "settings/FocusSettingsRegistrations.h"
#include "settings/accounts/CalendarAccountsRegistrations.h"

#include <QCoreApplication>

namespace kavri {

void registerAppServices(Container& container) {
    registerCoreServices(container);
    registerSession(container);
    registerUrlScheme(container);
    registerShortcuts(container);
    registerDesign(container);

    ApiConfiguration api = ApiConfiguration::fromBuild();
    // Passed as a function, so the serial number is read when the networking code asks for it, not
    // during registration.
    api.deviceIdentifier = [] { return deviceSerialNumber(); };
    api.logEvent = [](const QString& event) { logAnalyticsEvent(event); };
    // The configuration must be complete by this call; both callbacks are set above it.
    registerNetworking(container, api);
    registerAccount(container);
    registerCalendar(container);
    // The factory runs when the service is resolved and gets the clock and the reachability from
    // the container then. AppDelegate finds the object under the LaunchServicing interface, and
    // the process lifetime lets it share one instance with other users.
    container
        .add<CoreLaunchServices>([](Container& c) {
            return std::make_shared<CoreLaunchServices>(c.resolve<Clock>(), c.resolve<NetworkReachability>());
        })
        .as<LaunchServicing>()
        .lifetime(Lifetime::process);
    registerFocusSuggestions(container);
    registerFeatureSetup(container);
    registerMenuState(container);
    // Toasts open the menu at the user's click.
    registerNotifications(container, [&container] {
        // A click on a toast does nothing when no status bar is registered.
        if (container.isRegistered<StatusBarControlling>())
            container.resolve<StatusBarControlling>()->showMenuForUser();
    });
    // Resolves without a check, so the status bar must be registered before this callback runs;
    // the next call does that.
    registerReview(container, [&container] { container.resolve<StatusBarControlling>()->showMenuForUser(); });
    registerStatusBar(container);
    registerCalendarAccounts(container);
    // The page name goes to the quit sequence as its first argument, where AppDelegate::quit()
    // passes "appMenu". The session service is null when focus sessions are not registered.
    registerOnboarding(container, [&container](const QString& page) {
        runQuitSequence(page,
                        container.isRegistered<FocusSessionRegistering>()
                            ? container.resolve<FocusSessionRegistering>()
                            : nullptr,
                        [] { QCoreApplication::quit(); });
    });
    registerSignInAndSession(container);
    registerSettingsWindow(container);
    registerFeatureSetupCards(container);
    // Uses showMenu(), the opening the application does by itself, while the walkthrough and the
    // goals below use showMenuForUser(), the one for a user's request.
    registerFocus(container, [](Container& c) { c.resolve<StatusBarControlling>()->showMenu(); });
    registerFocusPanels(container);
    registerFocusTour(container);
    registerFocusWalkthrough(container,
                             [](Container& c) { c.resolve<StatusBarControlling>()->showMenuForUser(); });
    registerGoals(container, [](Container& c) { c.resolve<StatusBarControlling>()->showMenuForUser(); });
    registerFocusSettings(container);
    // The goal views get showFocusPanel as their callback, which ties them to the focus panels
    // registered above.
    registerGoalViews(container, showFocusPanel);
    registerReviewViews(container);
}

} // namespace kavri
