/*
 * Tells the container how to build each core service, under which interface to offer it and how
 * long an instance lives. The factories ask the container for interfaces, not concrete classes, so
 * a dependency can be replaced without touching its users. The clock and time zone source feed
 * I18N, which in turn feeds the date converter and the timer scheduler; the process launcher
 * serves both the mail composer and the URL opener.
 */
#include "core/CoreRegistrations.h"

#include "core/ClipboardAccess.h"
#include "core/DateConverter.h"
#include "core/I18N.h"
#include "core/MailComposing.h"
#include "core/NonFatalError.h"
#include "core/ShellExecutor.h"
#include "core/TimerScheduler.h"
#include "core/UrlOpener.h"

namespace kavri {

void registerCoreServices(Container& c) {
    c.add<SystemClock>([](Container&) { return std::make_shared<SystemClock>(); })
        .as<Clock>()
        .lifetime(Lifetime::process);
    c.add<SystemNetworkReachability>([](Container&) { return std::make_shared<SystemNetworkReachability>(); })
        .as<NetworkReachability>()
        .lifetime(Lifetime::process);
    c.add<SystemTimeZoneSource>([](Container&) { return std::make_shared<SystemTimeZoneSource>(); })
        .as<TimeZoneSource>()
        .lifetime(Lifetime::process);
    c.add<DetachedProcessLauncher>([](Container&) { return std::make_shared<DetachedProcessLauncher>(); })
        .as<ProcessLauncher>()
        .lifetime(Lifetime::process);

    c.add<I18N>(
         [](Container& c) { return std::make_shared<I18N>(c.resolve<Clock>(), c.resolve<TimeZoneSource>()); })
        .as<Internationalizing>()
        .lifetime(Lifetime::process);
    // The converter keeps the time format preference in a field and follows its changes, so one
    // instance for the process stays current.
    c.add<DateConverter>(
         [](Container& c) { return std::make_shared<DateConverter>(c.resolve<Internationalizing>()); })
        .as<DateConverting>()
        .lifetime(Lifetime::process);
    c.add<TimerScheduler>([](Container& c) {
         return std::make_shared<TimerScheduler>(c.resolve<Internationalizing>(), c.resolve<Clock>(),
                                                 c.resolve<NetworkReachability>());
     })
        .as<TimerScheduling>()
        .lifetime(Lifetime::shared);
    c.add<MailComposer>(
         [](Container& c) { return std::make_shared<MailComposer>(c.resolve<ProcessLauncher>()); })
        .as<MailComposing>()
        .lifetime(Lifetime::perResolution);
    c.add<ShellExecutor>([](Container&) { return std::make_shared<ShellExecutor>(); })
        .as<ShellExecuting>()
        .lifetime(Lifetime::perResolution);
    c.add<ClipboardAccessor>([](Container&) { return std::make_shared<ClipboardAccessor>(); })
        .as<ClipboardAccess>()
        .lifetime(Lifetime::process);
    c.add<NonFatalErrorLogger>([](Container&) { return std::make_shared<NonFatalErrorLogger>(); })
        .as<NonFatalErrorLogging>()
        .lifetime(Lifetime::process);
    // The notification handler is looked up when the opener calls the function, not when the
    // opener is built, so it may be registered later or not at all; the function then returns
    // null.
    c.add<UrlOpener>([](Container& c) {
         // A plain pointer that does not keep the container alive: the container has to outlive
         // any call of the function below.
         Container* container = &c;
         return std::make_shared<UrlOpener>(c.resolve<ProcessLauncher>(), [container] {
             return container->isRegistered<UserNotificationsHandling>()
                        ? container->resolve<UserNotificationsHandling>()
                        : nullptr;
         });
     })
        .as<UrlOpening>()
        .lifetime(Lifetime::process);
}

} // namespace kavri
