/*
 * Runs the launch sequence and turns outside events (wakes, hot keys, push messages, opened links,
 * a second start) into calls on services taken from the container. applicationDidFinishLaunching()
 * comes first: it arms the reminder and sets up the subscriptions, and from then on control
 * arrives through callbacks. Callbacks that use the delegate hold it by QPointer and test it
 * first, while their handles are kept in its members. A step whose service is not registered is
 * skipped; only the clock is required.
 */
#include "app/AppDelegate.h"

#include "account/FocusPlan.h"
#include "account/FocusSessionRegistering.h"
#include "account/MetaServicing.h"
#include "account/UserProfilePreference.h"
#include "app/ApplicationStateObserving.h"
#include "app/LaunchServices.h"
#include "app/PushRegistrationToken.h"
#include "app/QuitSequence.h"
#include "calendar/AdhocMeetingCreation.h"
#include "calendar/contracts/ToastDispatching.h"
#include "core/Internationalizing.h"
#include "core/NonFatalError.h"
#include "core/PreferenceKeys.h"
#include "core/RemoteNotificationObserving.h"
#include "core/ShortcutObservable.h"
#include "core/UrlSchemeObserver.h"
#include "core/contracts/FocusDNDHandling.h"
#include "core/routing/ActivationPolicySetting.h"
#include "core/routing/AppUpdateHandling.h"
#include "core/routing/OnboardingWindowRouting.h"
#include "core/routing/SettingsWindowRouting.h"
#include "core/routing/StatusBarControlling.h"
#include "focus/GoalSettingReminding.h"
#include "notifications/UserNotificationsEventPrompting.h"
#include "notifications/UserNotificationsFocusPrompting.h"
#include "platform/Clock.h"
#include "platform/session/GlobalInputMonitoring.h"
#include "platform/session/LaunchAtLoginRegistering.h"
#include "platform/session/SystemWakeMonitoring.h"

#include <QPointer>
#include <QWidget>

#include <cstdio>

namespace kavri {

namespace {

// A push dictionary as a reader expects it: ["key": value, …], keys in order.
QString describe(const QVariantMap& userInfo) {
    // QVariantMap iterates in key order, so equal dictionaries give equal text. Strings are quoted
    // and other values go through toString(): code 7 and context "focus" give ["code": 7,
    // "context": "focus"]. An empty map gives [].
    QStringList entries;
    for (auto it = userInfo.constBegin(); it != userInfo.constEnd(); ++it) {
        const QVariant& value = it.value();
        const bool text = value.typeId() == QMetaType::QString;
        // Key and value go into one arg() call, which fills both places in a single pass; a key
        // that contains "%2" is therefore not taken for a placeholder.
        entries << QStringLiteral("\"%1\": %2")
                       .arg(it.key(),
                            text ? QLatin1Char('"') + value.toString() + QLatin1Char('"') : value.toString());
    }
    return QLatin1Char('[') + entries.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// Keeps an absent text apart from an empty one: absent gives nil, empty gives Optional("").
QString optionalText(const std::optional<QString>& text) {
    return text ? QStringLiteral("Optional(\"%1\")").arg(*text) : QStringLiteral("nil");
}

} // namespace

void printDiagnosticLine(const QString& line) {
    // The temporary byte array lives until the end of this statement, so the pointer from
    // constData() stays valid for the whole fputs() call.
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
    // Standard output is usually block-buffered when it goes to a file or a pipe; the flush makes
    // each line appear at once there too.
    std::fflush(stdout);
}

// The container is kept by reference and must outlive the delegate. Nothing is resolved here, so
// services may still be registered after construction, up to their first use.
AppDelegate::AppDelegate(Container& container, Environment environment, QObject* parent)
    : QObject(parent)
    , container_(container)
    , environment_(std::move(environment)) {}

// Throws instead of returning null, so callers use the result without a check. The first call
// comes from the first step of the launch.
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
    // The steps above run under unit tests as well; everything below, from the wake subscription
    // to the menu at launch, does not.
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
    // Without the internationalizing service the system's time zone decides what 10:30 means.
    const QTimeZone zone = i18n ? i18n->timeZone() : QTimeZone::systemTimeZone();
    const QDateTime now = clock()->utcNow().toTimeZone(zone);
    const QTime time = now.time();
    QDate day = now.date();
    // Whole minutes are compared, seconds are ignored: at 10:30:45 the day stays today, at
    // 10:31:00 it becomes tomorrow. forceNextDay skips the comparison.
    if (forceNextDay || time.hour() >= 11 || (time.hour() == 10 && time.minute() > 30))
        day = day.addDays(1);
    const QDateTime deadline(day, QTime(10, 30), zone);
    // No timer is set for a date and time that QDateTime reports as invalid in this zone.
    if (!deadline.isValid())
        return;
    QPointer<AppDelegate> weak(this);
    // When the reminder has just fired, this runs inside the timer's own callback. Posting moves
    // the replacement of goalSettingReminder_, the handle of that timer, into a call of its own.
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
    // Must pass true: a timer that fires at 10:30:00 still counts as before 10:31, so the time
    // test alone would pick today again and the reminder would repeat at once.
    scheduleGoalSettingReminder(true);
}

void AppDelegate::applyActivationPolicy() {
    const bool showInDock = Preferences::get(PreferenceKeys::showKavriInDock);
    // The policy is read from the preference once, at launch, and set before any menu or window is
    // shown from here.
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
    // Read at each wake rather than when subscribing, so a changed preference counts from the next
    // wake on.
    if (!Preferences::get(PreferenceKeys::openWhenComputerWakesUp))
        return;
    QPointer<AppDelegate> weak(this);
    clock()->post([weak] {
        if (weak)
            weak->installPopoverTransiencyMonitor();
    });
}

// Shows the menu; the first click or key press in another application afterwards closes it,
// once. A wake while the monitor waits only shows the menu.
void AppDelegate::installPopoverTransiencyMonitor() {
    // Comes before the monitor too: while the onboarding window is visible a wake neither shows
    // the menu nor starts waiting for input.
    if (isSigningIn())
        return;
    openMenu();
    // A present handle means a monitor from an earlier wake is still waiting; a second one would
    // report the same input twice.
    if (popoverTransiencyMonitor_)
        return;
    auto monitor = collaborator<GlobalInputMonitoring>();
    if (!monitor)
        return;
    QPointer<AppDelegate> weak(this);
    popoverTransiencyMonitor_ = monitor->addGlobalMonitor([weak] {
        if (!weak)
            return;
        if (weak->popoverTransiencyMonitor_) {
            // The member is emptied before the cancel, so the monitor counts as gone from here on
            // and the next wake installs a new one.
            auto handle = std::move(*weak->popoverTransiencyMonitor_);
            weak->popoverTransiencyMonitor_.reset();
            handle.cancel();
        }
        if (auto statusBar = weak->collaborator<StatusBarControlling>())
            statusBar->inputElsewhere();
    });
}

// Runs once per launch, after the reporting services have started. The hot keys are subscribed
// before onboarding may show its window, which comes last.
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
    // Finding the desktop's do-not-disturb switch also undoes one a previous run left on.
    if (auto dnd = collaborator<FocusDNDHandling>())
        dnd->checkShortcutInstalled();
    subscribeToShortcuts();
    if (auto observer = collaborator<ApplicationStateObserving>())
        observer->observe();
    registerLaunchAtLogin();
    if (auto router = collaborator<OnboardingWindowRouting>())
        router->showOnboardingIfNeeded();
}

void AppDelegate::registerLaunchAtLogin() {
    if (auto login = collaborator<LaunchAtLoginRegistering>())
        if (const auto error = login->registerLaunchAtLogin())
            environment_.print(QStringLiteral("error ") + *error);
}

void AppDelegate::subscribeToShortcuts() {
    auto shortcuts = collaborator<ShortcutObservable>();
    if (!shortcuts)
        return;
    shortcuts->startObserving();
    // The helper borrows the local shortcuts pointer and must not leave this function. The filter
    // it builds lives on in the subscription, so it owns a copy of the name.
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
    named("launchFocusMode")
        .sink([weak](const HotKeyName&) {
            if (weak)
                weak->startInstantFocusSession();
        })
        .store(cancellables_);
}

void AppDelegate::startInstantFocusSession() {
    auto focus = collaborator<FocusSessionRegistering>();
    if (!focus)
        return;
    const FocusDurationPreferences plan = storedFocusDurationPreferences();
    // With breaks switched off the stored break length counts as 0. Four cycles of 25 minutes with
    // 5-minute breaks total 4 * (25 + 5) = 120 minutes, the break after the last cycle included;
    // without breaks they total 100.
    const qint64 breakMinutes = plan.focusWithBreaks ? plan.fullBreakTime : 0;
    const qint64 totalMinutes = plan.focusCycle * (plan.fullTime + breakMinutes);
    const QString goal = Preferences::get(PreferenceKeys::currentGoal);
    // Logged before the start is attempted, so the event counts key presses, not sessions that
    // began.
    environment_.logEvent("startInstantFocusSessionWithShortcut",
                          {{"currentGoal", goal},
                           {"totalDuration", QString::number(totalMinutes)},
                           {"focusDuration", QString::number(plan.fullTime)},
                           {"breakDuration", QString::number(breakMinutes)},
                           {"focusCycle", QString::number(plan.focusCycle)}});
    const auto frames =
        makeFocusTimeFrames(plan.focusCycle, plan.fullTime, breakMinutes, plan.focusWithBreaks);
    // Whatever is not started (a session shows, another start is on its way) shows in the menu.
    QPointer<AppDelegate> weak(this);
    // A failed start is the one outcome that leaves the menu as it is.
    focus->startFocusSession(goal, totalMinutes, frames, [weak](FocusStartOutcome outcome) {
        if (weak && outcome != FocusStartOutcome::failed)
            weak->openMenuForUser();
    });
}

void AppDelegate::toggleMenuWithShortcut() {
    auto statusBar = collaborator<StatusBarControlling>();
    if (!statusBar)
        return;
    // Named by what the key did: a menu that opened by itself stays, the user's.
    statusBar->toggleMenu();
    // Read after the toggle, so it tells the result of the key press. Each branch logs two events,
    // one specific to the shortcut and one for the menu in general.
    if (statusBar->isMenuShown()) {
        environment_.logEvent("openMenuWithShortcut", {});
        environment_.logEvent("openMenu", {});
    } else {
        environment_.logEvent("closeMenuWithShortcut", {});
        environment_.logEvent("closeMenu", {});
    }
}

void AppDelegate::createMeetingWithShortcut() {
    if (auto creation = collaborator<AdhocMeetingCreation>())
        creation->createMeeting();
}

void AppDelegate::scheduleMenuAtLaunch() {
    // Opens for users who asked for it, and for those who finished onboarding but are signed out.
    // With the preference off, a signed-in user or one still in onboarding gets no menu.
    const bool opens = Preferences::get(PreferenceKeys::openWhenComputerWakesUp) ||
                       (Preferences::get(PreferenceKeys::onboardingCompleted) &&
                        !Preferences::get(PreferenceKeys::loggedIn));
    if (!opens)
        return;
    QPointer<AppDelegate> weak(this);
    // The sign-in test waits until the second has passed, because the onboarding window may appear
    // or close in the meantime.
    menuAtLaunch_ = clock()->after(std::chrono::milliseconds(1000), [weak] {
        if (weak && !weak->isSigningIn())
            weak->openMenu();
    });
}

// The menu grabs the pointer and the keyboard while it is open, and may lie over other windows:
// the application does not open it by itself over the onboarding window, whose sign-in form
// must stay in view and take the user's typing.
bool AppDelegate::isSigningIn() {
    const auto onboarding = collaborator<OnboardingWindowRouting>();
    const QWidget* window = onboarding ? onboarding->window() : nullptr;
    // No router, no window yet and a hidden window all count as not signing in.
    return window && window->isVisible();
}

void AppDelegate::openMenu() {
    if (auto statusBar = collaborator<StatusBarControlling>())
        statusBar->showMenu();
}

void AppDelegate::openMenuForUser() {
    if (auto statusBar = collaborator<StatusBarControlling>())
        statusBar->showMenuForUser();
}

void AppDelegate::quit() {
    // The session service may be null here, when focus sessions are not registered.
    runQuitSequence(QStringLiteral("appMenu"), collaborator<FocusSessionRegistering>(),
                    environment_.terminate, environment_.logEvent);
}

// A later start of the application while it runs is always the user asking for it: a toast on
// screen keeps its place, an open settings window comes forward, else the menu opens.
void AppDelegate::applicationDidBecomeActive() {
    // The order decides: a toast wins over the settings window, and the menu is opened and logged
    // only when neither applies.
    if (auto toasts = collaborator<ToastDispatching>(); toasts && toasts->shown())
        return;
    // Tests that the window exists, not that it is visible; show() brings back a hidden one before
    // it is raised and activated.
    if (auto settings = collaborator<SettingsWindowRouting>(); settings && settings->window()) {
        QWidget* window = settings->window();
        window->show();
        window->raise();
        window->activateWindow();
        return;
    }
    openMenuForUser();
    environment_.logEvent(QStringLiteral("applicationDidBecomeActiveShowMenu"), {});
}

// The URL may carry a sign-in token: it is never written anywhere.
void AppDelegate::openURLs(const QList<QUrl>& urls) {
    auto observer = collaborator<URLSchemeObserving>();
    if (!observer)
        return;
    // URLs that yield no action send nothing to the subscribers.
    if (const auto action = observer->parser()->parse(urls))
        observer->urlSchemePayload().send(URLSchemePayload{*action});
}

void AppDelegate::didReceiveRemoteNotification(const QVariantMap& userInfo) {
    environment_.print(QStringLiteral("didReceiveRemoteNotification: ") + describe(userInfo));
    std::optional<RemoteNotificationPayload> payload;
    if (auto observer = collaborator<RemoteNotificationObserving>()) {
        // Delivery is synchronous: what the observer parses is caught on the way through.
        auto catcher = observer->payloadPipeline().sink(
            [&payload](const RemoteNotificationPayload& parsed) { payload = parsed; });
        observer->receive(userInfo);
    }
    reportPushToDiagnosticUsers(userInfo, payload);
}

void AppDelegate::reportPushToDiagnosticUsers(const QVariantMap& userInfo,
                                              const std::optional<RemoteNotificationPayload>& payload) {
    const auto profile = Preferences::get(PreferenceKeys::userProfile);
    // The address must match a listed one exactly, upper and lower case included; without a stored
    // profile nothing is reported.
    if (!profile || !environment_.diagnosticEmails.contains(profile->email, Qt::CaseSensitive))
        return;
    QString detail;
    if (payload) {
        detail = QStringLiteral("context: %1 code: %2, message: %3, integration: %4, userInfo: %5")
                     .arg(payload->context)
                     .arg(payload->code)
                     .arg(optionalText(payload->message),
                          payload->integration ? optionalText(toRaw(*payload->integration))
                                               : QStringLiteral("nil"),
                          describe(userInfo));
    } else {
        // A push that gave no payload, or arrived without an observer, is still reported with its
        // raw dictionary.
        detail = QStringLiteral("userInfo: ") + describe(userInfo);
    }
    if (auto errors = collaborator<NonFatalErrorLogging>())
        errors->capture(NonFatalErrorCode::fcmNotificationReceived, detail);
}

void AppDelegate::didReceiveRegistrationToken(const std::optional<QString>& token) {
    if (!token)
        return;
    // The token is kept locally before it is sent, so the holder has it whatever the request's
    // outcome.
    if (auto holder = collaborator<PushRegistrationToken>())
        holder->set(token);
    if (auto meta = collaborator<MetaServicing>())
        meta->registerPushToken(*token)
            .sink([](const EmptyResponse&) {}, [](const Completion<NetworkingError>&) {})
            .store(cancellables_);
}

} // namespace kavri
