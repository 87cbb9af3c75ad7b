/*
 * Registers the onboarding models with the container and fills the menu's sign-in slot. The models
 * are described by factories, which fetch their services from the container when they run. A
 * service fetched with resolveIfRegistered is optional and may reach the model as null, while one
 * fetched with resolve is taken to be present.
 */
#include "onboarding/OnboardingRegistrations.h"

#include "core/ShortcutNames.h"
#include "core/ShortcutObservable.h"
#include "core/UrlOpening.h"
#include "core/UserNotificationsHandling.h"
#include "core/WebAddresses.h"
#include "core/routing/OnboardingWindowRouting.h"
#include "core/routing/StatusBarControlling.h"
#include "menu/shell/MenuNeighbourViewSlots.h"
#include "onboarding/EventsWalkthroughViewModel.h"
#include "onboarding/LoginView.h"
#include "onboarding/LoginViewModel.h"
#include "onboarding/MenuEmbeddedLoginView.h"
#include "onboarding/NotificationsWalkthroughViewModel.h"
#include "onboarding/OnboardingCommunityViewModel.h"
#include "onboarding/OnboardingEmbeddedViews.h"
#include "onboarding/OnboardingViewModel.h"
#include "platform/Container.h"
#include "platform/ProcessLauncher.h"

namespace kavri {

namespace {

// The menu, resolved when a screen opens it.
std::function<std::shared_ptr<StatusBarControlling>()> statusBarOf(Container& c) {
    // The returned function keeps a plain pointer, so the container must outlive each model that
    // holds the function. Calling it late also means that a menu registered after the model was
    // built is still found.
    Container* owner = &c;
    return [owner] { return resolveIfRegistered<StatusBarControlling>(*owner); };
}

} // namespace

void registerOnboarding(Container& container, MenuEmbeddedLoginViewModel::QuitSequence quit) {
    // The step container and the demo meeting's help action each resolve this type. The lifetime
    // is shared because a step set by one screen has to reach the instance that the step container
    // listens to.
    container
        .add<OnboardingViewModel>([](Container& c) {
            return std::make_shared<OnboardingViewModel>(resolveIfRegistered<OnboardingWindowRouting>(c),
                                                         c.resolve<UrlOpening>(), troubleshootingURL());
        })
        .lifetime(Lifetime::shared);
    // Also registered under its interface, the type the walkthrough frame asks for, so the frame
    // does not depend on the settings window's views.
    container
        .add<SettingsEmbeddedViews>([](Container& c) { return std::make_shared<SettingsEmbeddedViews>(c); })
        .as<OnboardingEmbeddedViews>()
        .lifetime(Lifetime::process);
    container.add<EventsWalkthroughViewModel>([](Container& c) {
        EventsWalkthroughViewModel::Dependencies d;
        // The shortcut services and the menu are optional for this model; the URL opener is not.
        d.shortcutObserver = resolveIfRegistered<ShortcutObservable>(c);
        d.hotKeys = resolveIfRegistered<HotKeyServicing>(c);
        d.names = resolveIfRegistered<ShortcutNames>(c);
        d.statusBar = statusBarOf(c);
        d.urlOpener = c.resolve<UrlOpening>();
        d.cantFindAppPage = cantFindAppURL();
        return std::make_shared<EventsWalkthroughViewModel>(std::move(d));
    });
    container.add<NotificationsWalkthroughViewModel>([](Container& c) {
        return std::make_shared<NotificationsWalkthroughViewModel>(
            resolveIfRegistered<UserNotificationsHandling>(c), resolveIfRegistered<ProcessLauncher>(c),
            installedNotificationSettingsCommand());
    });
    container.add<OnboardingCommunityViewModel>([](Container& c) {
        return std::make_shared<OnboardingCommunityViewModel>(resolveIfRegistered<OnboardingWindowRouting>(c),
                                                              statusBarOf(c), c.resolve<UrlOpening>(),
                                                              communityInviteURL());
    });
    // The factory holds its own copy of `quit`, since it can run long after this function has
    // returned.
    container.add<MenuEmbeddedLoginViewModel>(
        [quit](Container&) { return std::make_shared<MenuEmbeddedLoginViewModel>(quit); });

    // A plain pointer again: the container has to stay alive for as long as the menu can call the
    // slot.
    Container* owner = &container;
    // Each call builds a new prompt around a new login view, with models resolved at that moment.
    // Assigning the slot replaces whatever it held before.
    menuNeighbourViewSlots(container)->embeddedLogin = [owner] {
        return new MenuEmbeddedLoginView(
            owner->resolve<MenuEmbeddedLoginViewModel>(),
            new LoginView(owner->resolve<LoginViewModel>(), owner->resolve<UrlOpening>()));
    };
}

} // namespace kavri
