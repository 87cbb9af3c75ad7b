/*
 * Wires the notification services into the container, each under the interfaces its users ask for.
 * Factories take some dependencies at once and wrap others in closures that look them up when
 * called, which lets services refer to each other without being built in a fixed order. The toast
 * dispatcher and the insights depend on each other this way: the dispatcher gets a closure that
 * makes the insights, and their model gets one that finds the dispatcher. The reminder reaches the
 * dispatcher by such a closure too.
 */
#include "notifications/NotificationsRegistrations.h"

#include "calendar/CalendarServicing.h"
#include "calendar/EventsAggregating.h"
#include "calendar/MeetingLinkRouter.h"
#include "core/Analytics.h"
#include "core/contracts/MenuStateObservable.h"
#include "focus/FocusBreakSkipping.h"
#include "notifications/EventReminderUpdatesView.h"
#include "notifications/EventReminderUpdatesViewModel.h"
#include "notifications/MeetingReminder.h"
#include "notifications/ToastDispatcher.h"
#include "notifications/UserNotificationCenter.h"
#include "platform/Clock.h"
#include "platform/Container.h"
#include "platform/notifications/FreedesktopNotificationCenter.h"
#include "platform/session/AlertPresenting.h"
#include "platform/sound/SoundProcessPlayer.h"

namespace kavri {

namespace {

void logEvent(const QString& name, const QMap<QString, QString>& properties) {
    logAnalyticsEvent(name, properties);
}

// Returns a widget without a parent; the reminder view that receives it adds it to its layout and
// so takes ownership. The closure for the dispatcher keeps a plain pointer to the container, which
// must therefore outlive the model.
QWidget* makeInsights(Container& c, const std::function<void()>& showMenu, const AnyEventPtr& event) {
    Container* owner = &c;
    auto model = EventReminderUpdatesViewModel::make(
        event, {resolveIfRegistered<CalendarServicing>(c), resolveIfRegistered<EventsAggregating>(c),
                [owner] { return resolveIfRegistered<ToastDispatching>(*owner); },
                resolveIfRegistered<UserNotificationsHandling>(c), logEvent});
    return new EventReminderUpdatesView({model, showMenu, resolveIfRegistered<MenuStateObservable>(c),
                                         [](const QString& name) { logAnalyticsEvent(name); }});
}

} // namespace

void registerNotifications(Container& container, std::function<void()> showMenu) {
    container
        .add<FreedesktopNotificationCenter>(
            [](Container&) { return std::make_shared<FreedesktopNotificationCenter>(); })
        .as<NotificationCenter>()
        .lifetime(Lifetime::process);
    container
        .add<UserNotificationCenter>([](Container& c) {
            Container* owner = &c;
            auto center = std::make_shared<UserNotificationCenter>(UserNotificationCenter::Dependencies{
                c.resolve<NotificationCenter>(), c.resolve<Clock>(), resolveIfRegistered<AlertPresenting>(c),
                [owner] { return resolveIfRegistered<FocusBreakSkipping>(*owner); }, logEvent});
            // Called inside the factory, so nobody receives the centre before start() has run.
            center->start();
            return center;
        })
        .as<UserNotificationsHandling>()
        .as<UserNotificationsEventPrompting>()
        .as<UserNotificationsFocusPrompting>()
        .as<MeetingNotificationClearing>()
        .lifetime(Lifetime::process);
    container.add<SoundProcessPlayer>([](Container&) { return std::make_shared<SoundProcessPlayer>(); })
        .as<SoundPlaying>()
        .lifetime(Lifetime::process);
    container
        .add<ToastDispatcher>([showMenu](Container& c) {
            Container* owner = &c;
            // The insights closure runs only when a reminder's view is built, by which time the
            // dispatcher exists. The null is the screen chooser: without one, toasts go to the
            // primary screen.
            return std::make_shared<ToastDispatcher>(ToastDispatcher::Dependencies{
                c.resolve<SoundPlaying>(),
                [owner, showMenu](const AnyEventPtr& event) { return makeInsights(*owner, showMenu, event); },
                nullptr, c.resolve<Clock>()});
        })
        .as<ToastDispatching>()
        .lifetime(Lifetime::process);
    container
        .add<MeetingReminder>([](Container& c) {
            Container* owner = &c;
            auto router = resolveIfRegistered<MeetingLinkRouter>(c);
            // The closure holds the router weakly and adds no owner of its own. When no router was
            // found, or it is gone, lock() gives null and the reminder sees no joined meeting.
            std::weak_ptr<MeetingLinkRouter> weakRouter = router;
            return std::make_shared<MeetingReminder>(MeetingReminder::Dependencies{
                c.resolve<Clock>(), [owner] { return resolveIfRegistered<ToastDispatching>(*owner); }, router,
                [weakRouter]() -> AnyEventPtr {
                    auto r = weakRouter.lock();
                    return r ? r->currentJoinedMeeting() : nullptr;
                },
                logEvent});
        })
        .as<MeetingReminding>()
        .lifetime(Lifetime::shared);
}

} // namespace kavri
