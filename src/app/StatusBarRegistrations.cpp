/*
 * Teaches the container how to build the status item's controller, its view model and its menu,
 * and gives the menu a way back to the shell. Resolving the controller resolves the MainRouter,
 * whose factory makes the controller together with the menu's content and the view model. Once
 * running, the menu reaches the pop-up and the other windows through MenuRouting, and the
 * controller reports a missing tray through two callbacks. Resolvers, callbacks and the menu's
 * router keep a reference to the container, so it must outlive them. A collaborator fetched with
 * resolveIfRegistered may be absent: the code here then skips the call or passes the null on.
 */
#include "app/StatusBarRegistrations.h"

#include "account/FocusSessionRegistering.h"
#include "account/UserPreferenceObserving.h"
#include "account/UserProfileManagement.h"
#include "app/FocusPopupRouting.h"
#include "app/MainRouter.h"
#include "app/StatusBarController.h"
#include "app/StatusBarViewModel.h"
#include "calendar/EventsAggregating.h"
#include "calendar/MeetingLinkRouting.h"
#include "calendar/contracts/ReflectionReminding.h"
#include "calendar/events/EventInfoExtracting.h"
#include "core/Internationalizing.h"
#include "core/Localization.h"
#include "core/ShortcutObservable.h"
#include "core/UserNotificationsHandling.h"
#include "core/routing/OnboardingWindowRouting.h"
#include "core/routing/SettingsWindowRouting.h"
#include "focus/FocusStatusBarTitling.h"
#include "menu/MenuViewRegistrations.h"
#include "menu/MenuWrapperView.h"
#include "menu/shell/MenuRouting.h"
#include "notifications/MeetingNotificationClearing.h"
#include "notifications/MeetingReminding.h"
#include "platform/Clock.h"
#include "platform/popover/PopoverWindow.h"
#include "platform/session/AlertPresenting.h"
#include "platform/session/GnomeShellOverview.h"
#include "platform/session/SystemWakeMonitoring.h"
#include "platform/tray/StatusNotifierItem.h"

#include <QPointer>

namespace kavri {

namespace {

// Nothing is looked up until the returned function is called, and each call asks the container
// again, so a null answer is not remembered here.
template <class T> StatusBarViewModelDependencies::Resolver<T> onFirstUse(Container& container) {
    return [&container] { return resolveIfRegistered<T>(container); };
}

// The menu's way to the shell: its pop-up through the status-bar controller, the windows
// through their routers; each resolved when first needed, as the menu is built with the
// controller.
class StatusBarMenuRouter final : public MenuRouting {
public:
    explicit StatusBarMenuRouter(Container& container)
        : container_(container) {}

    // Reflecting is switched off even when there is no controller or no pop-up to close; the two
    // steps do not depend on each other.
    void closeMenu() override {
        if (const auto controller = resolveIfRegistered<StatusBarControlling>(container_))
            if (auto* popover = controller->menuWrapperViewPopover())
                popover->close();
        if (const auto reminder = resolveIfRegistered<ReflectionReminding>(container_))
            reminder->setReflecting(false);
    }
    QWidget* menuWindow() const override {
        const auto controller = resolveIfRegistered<StatusBarControlling>(container_);
        auto* popover = controller ? controller->menuWrapperViewPopover() : nullptr;
        return popover ? popover->window() : nullptr;
    }
    void openSettingsWindow() override {
        if (const auto router = resolveIfRegistered<SettingsWindowRouting>(container_))
            router->openSettingsWindow();
    }
    // The settings window's own pipeline: a page sent here reaches the open window.
    const PassthroughSubject<SettingsElement>& settingsPipeline() const override {
        // Kept after the first successful lookup; while no router is found, each call tries again.
        // The result is a reference into the router, so a router held only by a local pointer
        // could be gone before the caller used it.
        if (!settingsRouter_)
            settingsRouter_ = resolveIfRegistered<SettingsWindowRouting>(container_);
        return settingsRouter_ ? settingsRouter_->settingsPipeline() : unrouted_;
    }
    void openDemoMeetingWindow() override {
        if (const auto router = resolveIfRegistered<OnboardingWindowRouting>(container_))
            router->openDemoMeetingWindow();
    }

private:
    Container& container_;
    // Held so the pipeline handed out stays alive.
    mutable std::shared_ptr<SettingsWindowRouting> settingsRouter_;
    // Reaches nobody: there is no settings window to show a page in.
    PassthroughSubject<SettingsElement> unrouted_;
};

// The first four collaborators go in as resolvers, so building the view model does not build them;
// the rest are resolved here and now.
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
    d.wakeMonitor = resolveIfRegistered<SystemWakeMonitoring>(c);
    return std::make_shared<StatusBarViewModel>(std::move(d));
}

// Sending and removing must use the same identifier, or the notice could not be found again.
const QString noTrayNotice = QStringLiteral("no-tray");

// Says what would show the item on this desktop; a second start opens the menu meanwhile.
void tellNoTray(Container& c) {
    const auto notifications = resolveIfRegistered<UserNotificationsHandling>(c);
    if (!notifications)
        return;
    // The variable may hold a colon-separated list, so a part is enough: "ubuntu:GNOME" matches
    // and picks the GNOME text. Unset, it reads as empty and the general text is used.
    const bool gnome =
        qEnvironmentVariable("XDG_CURRENT_DESKTOP").contains(QLatin1String("GNOME"), Qt::CaseInsensitive);
    UserNotificationMetadata metadata;
    metadata.identifier = noTrayNotice;
    metadata.alertWithoutServer = true;
    notifications->send(
        localized(QStringLiteral("no_tray_title")),
        localized(gnome ? QStringLiteral("no_tray_body_gnome") : QStringLiteral("no_tray_body")), metadata,
        {});
}

// Also runs when this run sent nothing: the item's life starts with noticeUp true, so the first
// time the item shows, a notice left by an earlier run is taken back.
void withdrawNoTray(Container& c) {
    if (const auto notifications = resolveIfRegistered<UserNotificationsHandling>(c))
        notifications->removeNotifications({noTrayNotice});
    // The alert is found by its title rather than the identifier, so this must be the title
    // tellNoTray sends.
    if (const auto alerts = resolveIfRegistered<AlertPresenting>(c))
        alerts->dismiss(localized(QStringLiteral("no_tray_title")));
}

std::unique_ptr<StatusBarController> makeController(Container& c) {
    StatusBarController::Dependencies d;
    d.statusItem = std::make_unique<StatusNotifierItem>(c.resolve<Clock>());
    d.viewModel = c.resolve<StatusBarViewModel>();
    d.focusPopupRouter = resolveIfRegistered<FocusPopupRouting>(c);
    d.settingsRouter = resolveIfRegistered<SettingsWindowRouting>(c);
    d.onboardingRouter = resolveIfRegistered<OnboardingWindowRouting>(c);
    d.reflectionReminder = resolveIfRegistered<ReflectionReminding>(c);
    d.clock = c.resolve<Clock>();
    d.tellNoTray = [&c] { tellNoTray(c); };
    d.withdrawNoTray = [&c] { withdrawNoTray(c); };
    // On other desktops the overview stays null, which the controller takes as having none.
    if (GnomeShellOverview::runsOnDesktop(qEnvironmentVariable("XDG_CURRENT_DESKTOP")))
        d.overview = std::make_shared<GnomeShellOverview>();
    auto* menu = new MenuWrapperView(c);
    d.menuContent = menu;
    // The controller runs this a moment after start, when the menu widget may already be
    // destroyed. The QPointer does not own the widget and turns null with it, so a late call does
    // nothing.
    d.prepareMenuContent = [menu = QPointer<MenuWrapperView>(menu)] {
        if (menu)
            menu->prepare();
    };
    return std::make_unique<StatusBarController>(std::move(d));
}

} // namespace

void registerStatusBar(Container& container) {
    registerMenuViews(container);
    container.add<StatusBarMenuRouter>([](Container& c) { return std::make_shared<StatusBarMenuRouter>(c); })
        .as<MenuRouting>()
        .lifetime(Lifetime::process);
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
            // The pointer shares the router's reference count but points at the controller inside
            // it, so releasing it never deletes the controller on its own. Going through the
            // router also gives every caller the same controller for as long as that router is
            // shared.
            const auto router = c.resolve<MainRouter>();
            return std::shared_ptr<StatusBarController>(router, &router->statusBarController());
        })
        .as<StatusBarControlling>();
}

} // namespace kavri
