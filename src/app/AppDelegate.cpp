#include "app/AppDelegate.h"

#include "app/ActivationPolicySetting.h"
#include "app/AppUpdateHandling.h"
#include "app/ApplicationStateObserving.h"
#include "app/LaunchServices.h"
#include "app/OnboardingWindowRouting.h"
#include "app/StatusBarControlling.h"
#include "calendar/AdhocMeetingCreation.h"
#include "core/Internationalizing.h"
#include "core/PreferenceKeys.h"
#include "core/ShortcutObservable.h"
#include "focus/FocusSessionRegistering.h"
#include "focus/GoalSettingReminding.h"
#include "notifications/UserNotificationsEventPrompting.h"
#include "notifications/UserNotificationsFocusPrompting.h"
#include "platform/Clock.h"
#include "platform/session/LaunchAtLoginRegistering.h"
#include "platform/session/SystemWakeMonitoring.h"

#include <QPointer>

namespace kavri {

AppDelegate::AppDelegate(Container& container, Environment environment, QObject* parent)
    : QObject(parent)
    , container_(container)
    , environment_(std::move(environment)) {}

std::shared_ptr<Clock> AppDelegate::clock() {
    auto clock = collaborator<Clock>();
    if (!clock)
        throw std::logic_error("the container has no Clock");
    return clock;
}

void AppDelegate::applicationDidFinishLaunching() {
    scheduleGoalSettingReminder(false);
    applyActivationPolicy();
    if (auto updater = collaborator<AppUpdateHandling>())
        updater->startUpdater();
    if (environment_.isRunningUnitTests())
        return;
    observeWake();
    if (auto launch = collaborator<LaunchServicing>())
        launch->startReportingServices();
    startServices();
    scheduleMenuAtLaunch();
}

// The reminder fires daily at 10:30 in the user's time zone; a launch before 10:31 still
// catches today's.
void AppDelegate::scheduleGoalSettingReminder(bool forceNextDay) {
    const auto i18n = collaborator<Internationalizing>();
    const QTimeZone zone = i18n ? i18n->timeZone() : QTimeZone::systemTimeZone();
    const QDateTime now = clock()->now().toTimeZone(zone);
    const QTime time = now.time();
    QDate day = now.date();
    if (forceNextDay || time.hour() >= 11 || (time.hour() == 10 && time.minute() > 30))
        day = day.addDays(1);
    const QDateTime deadline(day, QTime(10, 30), zone);
    if (!deadline.isValid())
        return;
    QPointer<AppDelegate> weak(this);
    clock()->post([weak, deadline] {
        if (!weak)
            return;
        weak->goalSettingReminder_ = weak->clock()->at(deadline, [weak] {
            if (weak)
                weak->fireGoalSettingReminder();
        });
    });
}

void AppDelegate::fireGoalSettingReminder() {
    if (auto reminder = collaborator<GoalSettingReminding>())
        reminder->remindIfNeeded();
    scheduleGoalSettingReminder(true);
}

void AppDelegate::applyActivationPolicy() {
    const bool showInDock = Preferences::get(PreferenceKeys::showKavriInDock);
    if (auto setting = collaborator<ActivationPolicySetting>())
        setting->setActivationPolicy(showInDock ? ActivationPolicy::regular : ActivationPolicy::accessory);
}

void AppDelegate::observeWake() {
    auto wake = collaborator<SystemWakeMonitoring>();
    if (!wake)
        return;
    QPointer<AppDelegate> weak(this);
    wake->wakePublisher()
        .sink([weak](const SystemWake&) {
            if (weak)
                weak->receiveWakeNote();
        })
        .store(cancellables_);
}

void AppDelegate::receiveWakeNote() {
    if (!Preferences::get(PreferenceKeys::openWhenComputerWakesUp))
        return;
    QPointer<AppDelegate> weak(this);
    clock()->post([weak] {
        if (weak)
            weak->openMenu();
    });
}

void AppDelegate::startServices() {
    const auto launch = collaborator<LaunchServicing>();
    if (launch)
        launch->storeAppVersionAndMigrateBrowsers();
    if (auto prompter = collaborator<UserNotificationsEventPrompting>())
        prompter->registerEventCategory();
    if (auto prompter = collaborator<UserNotificationsFocusPrompting>())
        prompter->registerFocusCategory();
    if (launch)
        launch->discoverInstalledBrowsers();
    subscribeToShortcuts();
    if (auto observer = collaborator<ApplicationStateObserving>())
        observer->observe();
    if (auto login = collaborator<LaunchAtLoginRegistering>())
        login->registerLaunchAtLogin();
    if (auto router = collaborator<OnboardingWindowRouting>())
        router->showOnboardingIfNeeded();
}

void AppDelegate::subscribeToShortcuts() {
    auto shortcuts = collaborator<ShortcutObservable>();
    if (!shortcuts)
        return;
    shortcuts->startObserving();
    const auto named = [&shortcuts](const char* name) {
        return shortcuts->keyUpStream().filter(
            [name = QString::fromLatin1(name)](const HotKeyName& keyUp) { return keyUp.text == name; });
    };
    QPointer<AppDelegate> weak(this);
    named("openMenuShortcut")
        .sink([weak](const HotKeyName&) {
            if (weak)
                weak->toggleMenuWithShortcut();
        })
        .store(cancellables_);
    // The event is logged even when the delegate is already gone.
    named("createMeetingShortcut")
        .sink([weak, log = environment_.logEvent](const HotKeyName&) {
            log("createMeetingWithShortcut", {});
            if (weak)
                weak->createMeetingWithShortcut();
        })
        .store(cancellables_);
}

void AppDelegate::toggleMenuWithShortcut() {
    auto statusBar = collaborator<StatusBarControlling>();
    if (!statusBar)
        return;
    if (statusBar->isMenuShown()) {
        environment_.logEvent("closeMenuWithShortcut", {});
        environment_.logEvent("closeMenu", {});
    } else {
        environment_.logEvent("openMenuWithShortcut", {});
        environment_.logEvent("openMenu", {});
    }
    statusBar->toggleMenu();
}

void AppDelegate::createMeetingWithShortcut() {
    if (auto creation = collaborator<AdhocMeetingCreation>())
        creation->createMeeting();
}

void AppDelegate::scheduleMenuAtLaunch() {
    const bool opens = Preferences::get(PreferenceKeys::openWhenComputerWakesUp) ||
                       (Preferences::get(PreferenceKeys::onboardingCompleted) &&
                        !Preferences::get(PreferenceKeys::loggedIn));
    if (!opens)
        return;
    QPointer<AppDelegate> weak(this);
    menuAtLaunch_ = clock()->after(std::chrono::milliseconds(1000), [weak] {
        if (weak)
            weak->openMenu();
    });
}

void AppDelegate::openMenu() {
    if (auto statusBar = collaborator<StatusBarControlling>())
        statusBar->showMenu();
}

void AppDelegate::quit() {
    environment_.logEvent("quitClicked", {{"page", "appMenu"}});
    const auto terminate = environment_.terminate;
    if (auto focus = collaborator<FocusSessionRegistering>())
        focus->endFocusSession(true, terminate, terminate);
    else
        terminate();
}

} // namespace kavri
