#pragma once

#include "core/Analytics.h"
#include "core/RemoteNotificationPayload.h"
#include "platform/BuildConfig.h"
#include "platform/Container.h"
#include "platform/Reactive.h"
#include "platform/TestHost.h"

#include <QCoreApplication>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace kavri {

class Clock;

// Writes one line to standard output.
void printDiagnosticLine(const QString& line);

// What the delegate takes from the process rather than from the container.
struct AppDelegateEnvironment {
    std::function<bool()> isRunningUnitTests = &TestHost::isRunningUnitTests;
    std::function<void()> terminate = [] { QCoreApplication::quit(); };
    std::function<void(const QString&, const AnalyticsProperties&)> logEvent = &logAnalyticsEvent;
    // Diagnostic lines for standard output.
    std::function<void(const QString&)> print = &printDiagnosticLine;
    // Users whose push messages are reported in full.
    QStringList diagnosticEmails = QString::fromUtf8(build::diagnosticEmails).split(';', Qt::SkipEmptyParts);
};

// The application's entry into its own logic: runs the launch sequence and the application-wide
// actions. Every collaborator is resolved from the container on first use; one whose subsystem
// is not registered is skipped.
class AppDelegate final : public QObject {
    Q_OBJECT
public:
    using Environment = AppDelegateEnvironment;

    explicit AppDelegate(Container& container, Environment environment = {}, QObject* parent = nullptr);

    void applicationDidFinishLaunching();
    // The user asked for the application again (started it while it was running).
    void applicationDidBecomeActive();
    // A link of the application's scheme was opened.
    void openURLs(const QList<QUrl>& urls);
    // A push message arrived.
    void didReceiveRemoteNotification(const QVariantMap& userInfo);
    // The push transport's registration token; nothing happens without one.
    void didReceiveRegistrationToken(const std::optional<QString>& token);
    // Ends a running focus session first, then quits.
    void quit();

private:
    void receiveWakeNote();
    void installPopoverTransiencyMonitor();
    void registerLaunchAtLogin();
    void reportPushToDiagnosticUsers(const QVariantMap& userInfo,
                                     const std::optional<RemoteNotificationPayload>& payload);
    void scheduleGoalSettingReminder(bool forceNextDay);
    void fireGoalSettingReminder();
    void applyActivationPolicy();
    void observeWake();
    void startServices();
    void subscribeToShortcuts();
    void toggleMenuWithShortcut();
    void createMeetingWithShortcut();
    // The instant-focus hot key: a session of the stored plan, or the menu when one runs.
    void startInstantFocusSession();
    void scheduleMenuAtLaunch();
    bool isSigningIn();
    // The application's own opening (at start, at a wake), and one the user asked for (a second
    // start, the instant-focus hot key), which takes the keyboard.
    void openMenu();
    void openMenuForUser();

    template <class T> std::shared_ptr<T> collaborator() {
        const TypeKey type = typeKey<T>();
        if (auto it = resolved_.find(type); it != resolved_.end())
            return std::static_pointer_cast<T>(it->second);
        if (!container_.isRegistered<T>())
            return nullptr;
        auto instance = container_.resolve<T>();
        resolved_[type] = instance;
        return instance;
    }
    std::shared_ptr<Clock> clock();

    Container& container_;
    Environment environment_;
    std::map<TypeKey, std::shared_ptr<void>> resolved_;
    CancellableSet cancellables_;
    AnyCancellable goalSettingReminder_;
    AnyCancellable menuAtLaunch_;
    // The one-shot monitor that closes the menu a wake opened; absent until a wake.
    std::optional<AnyCancellable> popoverTransiencyMonitor_;
};

} // namespace kavri
