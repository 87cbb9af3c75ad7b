/*
 * Replaces the collaborators of sign-in and session with doubles that a test can steer and read
 * back. Calls are written to public logs and counters or answered with fixed values, and state
 * such as tokens or the shown menu is kept in plain fields that a test may set directly. Things
 * that arrive from outside, such as a new day, a push message or a failed refresh, come from
 * public subjects, so they happen when the test sends them and not by a timer or a network. The
 * menu methods go further and keep a small model of who opened the menu.
 */
#pragma once

// Recording doubles of the collaborators of the sign-in road and the session.

#include "account/MetaServicing.h"
#include "api/TokenRefreshing.h"
#include "api/TokenStoring.h"
#include "app/ForceUpdateWindowRouting.h"
#include "app/LoginRouting.h"
#include "calendar/EventsAggregating.h"
#include "calendar/contracts/ToastDispatching.h"
#include "core/NonFatalError.h"
#include "core/RemoteNotificationObserving.h"
#include "core/TimerScheduling.h"
#include "core/routing/AppUpdateHandling.h"
#include "core/routing/OnboardingWindowRouting.h"
#include "core/routing/SettingsWindowRouting.h"
#include "core/routing/StatusBarControlling.h"
#include "support/FakeUserService.h"

#include <QWidget>

#include <memory>
#include <variant>
#include <vector>

namespace kavri::test {

using Calls = std::vector<QString>;

// One log of calls for the routers, the status bar and the updater, in the order they came.
class WindowsRecorder final : public LoginRouting,
                              public ForceUpdateWindowRouting,
                              public OnboardingWindowRouting,
                              public SettingsWindowRouting,
                              public StatusBarControlling,
                              public AppUpdateHandling,
                              public ToastDispatching {
public:
    // Holds method names without their arguments. The toast methods write nothing here, so a test
    // cannot see them through this log.
    Calls calls;
    bool menuShown = false;
    // Can stay true after closeMenu(); isMenuOpenedByItself() therefore asks for menuShown as
    // well.
    bool openedByItself = false;
    // Set by the test. No toast method below changes it, and isShown() answers with it whatever
    // the identity.
    bool toastShown = false;
    int loginWindowClosings = 0;
    // Filled by the test: showing onboarding is just logged, so window() stays null until a widget
    // is put here.
    std::unique_ptr<QWidget> onboardingWindow;
    std::unique_ptr<QWidget> settingsWindow;

    void openLoginWindow() override { calls.push_back("openLoginWindow"); }
    // Counted apart from `calls`: every sign-in closes it, whether one is open or not.
    void closeLoginWindow() override { ++loginWindowClosings; }
    void openForceUpdateWindow() override { calls.push_back("openForceUpdateWindow"); }
    void showOnboardingIfNeeded() override { calls.push_back("showOnboardingIfNeeded"); }
    void showOnboarding(std::optional<OnboardingStep>) override { calls.push_back("showOnboarding"); }
    void openDemoMeetingWindow() override { calls.push_back("openDemoMeetingWindow"); }
    QWidget* window() const override { return onboardingWindow.get(); }
    QWidget* demoMeetingWindow() const override { return nullptr; }
    // Destroys the widget at once, without a deferred delete, so a pointer taken from window()
    // earlier must not be used after this.
    void closeOnboardingWindow() override {
        calls.push_back("closeOnboardingWindow");
        onboardingWindow.reset();
    }
    void openSettingsWindow() override { calls.push_back("openSettingsWindow"); }
    // A hidden menu shown this way counts as opened by itself, while one already up keeps its
    // owner: after showMenuForUser() the flag works out as !true || false, which is false. It has
    // to be computed before menuShown is set, or a newly opened menu would never be marked.
    void showMenu() override {
        calls.push_back("showMenu");
        openedByItself = !menuShown || openedByItself;
        menuShown = true;
    }
    // Makes the menu the user's, even one that had opened by itself, so inputElsewhere() leaves it
    // up from then on.
    void showMenuForUser() override {
        calls.push_back("showMenuForUser");
        menuShown = true;
        openedByItself = false;
    }
    // Toggling a menu that opened by itself keeps it and hands it to the user: menuShown becomes
    // !true || true. The next toggle gives !true || false and hides it. The flag is cleared last
    // because the line before reads it.
    void toggleMenu() override {
        calls.push_back("toggleMenu");
        menuShown = !menuShown || openedByItself;
        openedByItself = false;
    }
    void closeMenu() override {
        calls.push_back("closeMenu");
        menuShown = false;
    }
    // Takes down a menu that opened by itself (true && !true is false) and leaves the user's own
    // menu alone.
    void inputElsewhere() override {
        calls.push_back("inputElsewhere");
        menuShown = menuShown && !openedByItself;
    }
    bool isMenuShown() const override { return menuShown; }
    bool isMenuOpenedByItself() const override { return menuShown && openedByItself; }
    PopoverWindow* menuWrapperViewPopover() const override { return nullptr; }
    void startUpdater() override { calls.push_back("startUpdater"); }
    void checkForUpdates() override { calls.push_back("checkForUpdates"); }
    bool shown() const override { return toastShown; }
    bool isShown(ToastIdentity) const override { return toastShown; }
    void prepareMeetingReminder(const AnyEventPtr&, const QString&, const EventNotificationPromptPreferences&,
                                MeetingReminderActions) override {}
    // The actions are neither kept nor called, and the identity is 0 each time, so toasts cannot
    // be told apart by it.
    ToastIdentity showMeetingReminder(const AnyEventPtr&, const QString&,
                                      const EventNotificationPromptPreferences&,
                                      MeetingReminderActions) override {
        return 0;
    }
    ToastIdentity showGoalSettingReminder(std::function<void()>, std::function<void()>) override { return 0; }
    ToastIdentity showContent(std::function<QWidget*()>) override { return 0; }
    void close() override {}
    void close(ToastIdentity) override {}
    std::function<void()> closeAction() override {
        // A callable that does nothing; an empty std::function would throw when called.
        return [] {};
    }
    void autoClose(ToastIdentity, std::chrono::seconds, std::function<void()>) override {}
};

// The settings router's window, seen through its own interface (WindowsRecorder's window() is
// the onboarding window's).
class SettingsWindowDouble final : public SettingsWindowRouting {
public:
    std::unique_ptr<QWidget> settingsWindow;
    // Opens nothing: window() returns what the test has put into settingsWindow, null at first.
    void openSettingsWindow() override {}
    QWidget* window() const override { return settingsWindow.get(); }
};

// Keeps the tokens in memory and reports success from each load, save and wipe. The change is made
// in the call itself, so it happens even if nobody subscribes to the returned publisher.
class FakeTokenStore final : public TokenStoring {
public:
    std::optional<QString> access, refresh;
    int wipes = 0;

    std::optional<QString> accessToken() const override { return access; }
    std::optional<QString> refreshToken() const override { return refresh; }
    bool isLoaded() const override { return true; }
    Publisher<Unit, TokenStoreError> load() override { return just<Unit, TokenStoreError>(Unit{}); }
    Publisher<Unit> tokensWipedPublisher() const override { return wiped_.publisher(); }
    // The tokens are cleared before the wipe is announced, so a subscriber that reads the store
    // back finds it empty. The count rises even when there was nothing to wipe.
    Publisher<Unit, TokenStoreError> wipeTokens() override {
        ++wipes;
        access.reset();
        refresh.reset();
        wiped_.send(Unit{});
        return just<Unit, TokenStoreError>(Unit{});
    }
    // Leaves the refresh token as it was, unlike saveTokens(), which replaces both.
    Publisher<Unit, TokenStoreError> saveAccessToken(const QString& token) override {
        access = token;
        return just<Unit, TokenStoreError>(Unit{});
    }
    Publisher<Unit, TokenStoreError> saveTokens(const QString& a, const QString& r) override {
        access = a;
        refresh = r;
        return just<Unit, TokenStoreError>(Unit{});
    }

private:
    PassthroughSubject<Unit> wiped_;
};

class FakeTokenRefresher final : public TokenRefreshing {
public:
    Publisher<TokenRefreshResponse, NetworkingError> refresh() override { return {}; }
    Publisher<Unit> tokenRefreshFailurePublisher() const override { return failures.publisher(); }
    // Sending here announces a failed refresh to the subscribers without any call of refresh().
    PassthroughSubject<Unit> failures;
};

class FakeMetaService final : public MetaServicing {
public:
    // Version checks and push tokens are kept in separate lists, so a test can look at one without
    // the other.
    PendingCalls<EmptyResponse, NetworkingError> versionChecks;
    PendingCalls<EmptyResponse, NetworkingError> pushTokens;

    Publisher<EmptyResponse, NetworkingError> versioning() override { return versionChecks.add({}); }
    Publisher<WebAppLinkResponse, NetworkingError> webAppLink(WebAppPages) override { return {}; }
    Publisher<EmptyResponse, NetworkingError> registerPushToken(const QString& token) override {
        return pushTokens.add(token);
    }
};

class FakeTimerScheduler final : public TimerScheduling {
public:
    Publisher<std::monostate> dailyRefresh() const override { return ticks.publisher(); }
    Publisher<std::monostate> dayStarted() const override { return days.publisher(); }
    // No clock stands behind these two: a daily refresh or the start of a day comes when the test
    // sends it.
    PassthroughSubject<std::monostate> ticks;
    PassthroughSubject<std::monostate> days;
};

// Push dictionaries with a "context" (and optional "code") parse; others do not.
class FakeRemoteNotifications final : public RemoteNotificationObserving {
public:
    const PassthroughSubject<RemoteNotificationPayload>& payloadPipeline() const override { return payloads; }
    void receive(const QVariantMap& userInfo) override {
        if (!userInfo.contains("context"))
            return;
        // A missing "code" becomes 0, because an absent key yields an invalid QVariant and
        // toLongLong() turns that into 0.
        payloads.send({userInfo.value("context").toString(), userInfo.value("code").toLongLong(),
                       std::nullopt, std::nullopt});
    }
    PassthroughSubject<RemoteNotificationPayload> payloads;
};

class FakeEventsAggregator final : public EventsAggregating {
public:
    // One (force, daily) pair for each refreshEvents() call, in order. The sign-in tests wait for
    // this list to grow as the sign that a sign-in went through.
    std::vector<std::pair<bool, bool>> refreshes;

    Publisher<std::vector<AnyEventPtr>> events() const override { return {}; }
    // Returns a reference to a member, so it is valid no longer than this double.
    const CurrentValueSubject<std::vector<EventSnapshot>>& inMemoryEventSnapshots() const override {
        return snapshots_;
    }
    bool eventSnapshotRequestInProgress() const override { return false; }
    Publisher<bool> eventSnapshotRequestInProgressPublisher() const override { return {}; }
    bool eventsFetchedOnce() const override { return false; }
    void refreshEvents(bool force, bool daily) override { refreshes.emplace_back(force, daily); }
    void reevaluateEvents() override {}
    void fetchEventSnapshot(const AnyEventPtr&) override {}
    void pruneEventSnapshots() override {}
    void updateEvent(const AnyEventPtr&) override {}

private:
    // Begins with an empty list, the value a subscriber finds as long as nothing else is sent.
    CurrentValueSubject<std::vector<EventSnapshot>> snapshots_{{}};
};

class RecordingNonFatalErrors final : public NonFatalErrorLogging {
public:
    struct Report {
        NonFatalErrorCode code;
        std::optional<QString> detail;
    };
    void capture(NonFatalErrorCode code, const std::optional<QString>& detail) override {
        // The detail is copied, so a report outlives the string the caller passed.
        reports.push_back({code, detail});
    }
    std::vector<Report> reports;
};

} // namespace kavri::test
