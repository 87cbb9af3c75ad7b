/*
 * Turns a settings element into its page. `makeSettingsPage` picks the function for the element,
 * which resolves the services from the container, builds the model and hands it to a new view.
 * Nothing is kept between calls, so asking twice for a page gives two widgets with separate state.
 * The functions here take no parent, so the caller has to give the widget one or delete it.
 */
#include "settings/SettingsPages.h"

#include "account/MetaServicing.h"
#include "account/UserServiceHTTPHandling.h"
#include "api/TokenStoring.h"
#include "core/ClipboardAccess.h"
#include "core/MailComposing.h"
#include "core/ShortcutNames.h"
#include "core/UrlOpening.h"
#include "core/UserNotificationsHandling.h"
#include "core/routing/ActivationPolicySetting.h"
#include "core/routing/AppUpdateHandling.h"
#include "core/routing/SettingsWindowRouting.h"
#include "platform/Clock.h"
#include "platform/Container.h"
#include "platform/ProcessLauncher.h"
#include "platform/notifications/DesktopNotificationSettings.h"
#include "platform/sound/SoundPlaying.h"
#include "settings/FeedbackSettingsView.h"
#include "settings/FocusSettingsPages.h"
#include "settings/MeetingSettingsView.h"
#include "settings/MeetingSettingsViewModel.h"
#include "settings/MenuBarSettingsView.h"
#include "settings/MenuBarSettingsViewModel.h"
#include "settings/NotificationSettingsView.h"
#include "settings/NotificationSettingsViewModel.h"
#include "settings/PreferencesSettingsView.h"
#include "settings/PreferencesSettingsViewModel.h"
#include "settings/ReferAFriendSettingsView.h"
#include "settings/ReferAFriendSettingsViewModel.h"
#include "settings/SettingsDNDView.h"
#include "settings/SettingsUpdateSending.h"
#include "settings/ShareKavriViewModel.h"
#include "settings/ShortcutSettingsView.h"
#include "settings/SigningOut.h"
#include "settings/accounts/CalendarView.h"

#include <QWidget>

namespace kavri {

namespace {

QWidget* preferencesPage(Container& c) {
    PreferencesSettingsViewModel::Dependencies d;
    d.updateHandler = c.resolve<AppUpdateHandling>();
    d.metaService = c.resolve<MetaServicing>();
    d.tokenStorage = c.resolve<TokenStoring>();
    d.signOut = c.resolve<SigningOut>();
    d.urlOpener = c.resolve<UrlOpening>();
    // This one may be missing from the container, so it is asked for with `resolveIfRegistered`,
    // unlike the services above it.
    d.activationPolicy = resolveIfRegistered<ActivationPolicySetting>(c);
    return new PreferencesSettingsView(std::make_unique<PreferencesSettingsViewModel>(std::move(d)));
}

QWidget* notificationsPage(Container& c) {
    // Stays empty when no settings command is installed on the desktop, and the view is then
    // handed an empty function.
    std::function<void()> openDesktopSettings;
    // The lambda keeps the resolved launcher and not the container, because it runs long after
    // this function has returned.
    if (installedNotificationSettingsCommand())
        openDesktopSettings = [launcher = c.resolve<ProcessLauncher>()] {
            openDesktopNotificationSettings(*launcher);
        };
    // The notification handler and the sound player are optional, while the user service and the
    // update sender are resolved outright.
    return new NotificationSettingsView(std::make_unique<NotificationSettingsViewModel>(
                                            c.resolve<UserServicing>(), c.resolve<SettingsUpdateSending>(),
                                            resolveIfRegistered<UserNotificationsHandling>(c),
                                            resolveIfRegistered<SoundPlaying>(c)),
                                        std::move(openDesktopSettings));
}

QWidget* meetingsPage(Container& c) {
    // The do-not-disturb section is built for `meeting`, so it has the meeting check box and no
    // focus one. It is made here because it needs the container, which the view is not given.
    return new MeetingSettingsView(
        std::make_unique<MeetingSettingsViewModel>(c.resolve<SettingsWindowRouting>(), c.resolve<Clock>()),
        makeSettingsDNDView(c, DNDFeatureType::meeting));
}

QWidget* feedbackPage(Container& c) {
    // This model goes in as a value, not behind a `unique_ptr` as on the pages above.
    return new FeedbackSettingsView(FeedbackSettingsViewModel(c.resolve<MailComposing>()),
                                    c.resolve<UrlOpening>());
}

QWidget* referAFriendPage(Container& c) {
    // The sharing part has a model of its own and is made first, then handed to the page that
    // shows it. The clipboard is optional. `KAVRI_SHARE_POST_HOST` has to be a string literal set
    // at build time, since `QStringLiteral` takes nothing else.
    auto* share = new ShareKavriView(std::make_unique<ShareKavriViewModel>(
        c.resolve<UserServicing>(), resolveIfRegistered<ClipboardAccess>(c), c.resolve<MailComposing>(),
        c.resolve<UrlOpening>(), QStringLiteral(KAVRI_SHARE_POST_HOST)));
    return new ReferAFriendSettingsView(
        std::make_unique<ReferAFriendSettingsViewModel>(c.resolve<UserServicing>(), c.resolve<Clock>()),
        share);
}

QWidget* calendarPage(Container& c) {
    // Gets the container itself instead of single services.
    return new CalendarView(c, false, nullptr);
}

QWidget* menuBarPage(Container& c) {
    return new MenuBarSettingsView(std::make_unique<MenuBarSettingsViewModel>(
        c.resolve<UserServicing>(), c.resolve<SettingsUpdateSending>()));
}

QWidget* shortcutsPage(Container& c) {
    // There is no model here: the view works with the two services directly.
    return new ShortcutSettingsView(c.resolve<HotKeyServicing>(), c.resolve<ShortcutNames>());
}

} // namespace

QWidget* makeSettingsPage(Container& container, SettingsElement element) {
    // Without a `default`, a compiler can warn when a new element has no case.
    switch (element) {
    case SettingsElement::preferences:
        return preferencesPage(container);
    case SettingsElement::notifications:
        return notificationsPage(container);
    case SettingsElement::meetings:
        return meetingsPage(container);
    case SettingsElement::feedback:
        return feedbackPage(container);
    case SettingsElement::referAFriend:
        return referAFriendPage(container);
    case SettingsElement::menubar:
        return menuBarPage(container);
    case SettingsElement::shortcuts:
        return shortcutsPage(container);
    case SettingsElement::calendar:
        return calendarPage(container);
    case SettingsElement::focus:
        return makeFocusSettingsPage(container);
    case SettingsElement::slack:
        return makeSlackSettingsPage(container);
    }
    // Every listed element has returned by now. This serves a value outside the enumeration, so
    // the caller gets an empty widget and not null.
    return new QWidget;
}

} // namespace kavri
