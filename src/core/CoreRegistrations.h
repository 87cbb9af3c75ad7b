#pragma once

#include "platform/Container.h"

namespace kavri {

// The shared utilities and the platform layers they stand on:
//   Clock (SystemClock), NetworkReachability, TimeZoneSource, ProcessLauncher,
//   Internationalizing (I18N), DateConverting (DateConverter), ClipboardAccess,
//   NonFatalErrorLogging, UrlOpening: process;
//   TimerScheduling (TimerScheduler): shared;
//   MailComposing (MailComposer), ShellExecutor (also ShellExecuting): per resolution.
// UrlOpener posts its notices through UserNotificationsHandling when something registers it.
void registerCoreServices(Container& container);

} // namespace kavri
