#pragma once

#include "app/ApplicationStateObserving.h"
#include "core/RemoteNotificationPayload.h"
#include "platform/Reactive.h"

#include "platform/KeychainOperating.h"
#include "platform/session/AlertPresenting.h"

#include <QByteArray>
#include <QSet>

#include <functional>
#include <vector>

#include <memory>
#include <optional>

namespace kavri {

class AlertPresenting;
class AppUpdateHandling;
class Clock;
class DayFetchOutcomes;
class EventsAggregating;
class FocusSessionRegistering;
class ForceUpdateWindowRouting;
class LoginRouting;
class MetaServicing;
struct NetworkingError;
class OnboardingWindowRouting;
class ProfileRefreshDuringFocus;
class PushRegistrationToken;
class RemoteNotificationObserving;
class StartProfileFetch;
class StatusBarControlling;
class TimerScheduling;
class TokenRefreshing;
class TokenStoring;
class URLSchemeObserving;
class UserServicing;
struct UserProfile;
template <class T, class E> class Result;

// A push message that asks for a fresh profile.
struct RefreshUserProfileStatus {
    // Writes the payload to standard output; a value only for the context
    // "/calendar/updates/refresh-user-profile", compared exactly.
    static std::optional<RefreshUserProfileStatus> from(const RemoteNotificationPayload& payload);
};

// Follows the signals that change the user's sign-in state or the application's version state:
// fetches the profile at start (again until it comes), when a push asks for it and while a focus
// session shows (a session ended elsewhere is told by no push on this desktop), sends the
// daily ping with the version check and decides about updates, completes a sign-in that arrives
// as a link, and signs the user out when the session cannot be refreshed or the tokens were wiped.
//
// A sign-in link replaces the stored session only once its token has been exchanged; a link
// that cannot be exchanged leaves a signed-in user signed in. Links are exchanged one at a time,
// only once the token store can hold the new session (a link is spent by its exchange).
class ApplicationStateObserver final : public ApplicationStateObserving,
                                       public std::enable_shared_from_this<ApplicationStateObserver> {
public:
    // Collaborators whose subsystem is not part of the build may be absent; what needs them is
    // then skipped.
    struct Services {
        std::shared_ptr<RemoteNotificationObserving> remoteNotificationObserving;
        std::shared_ptr<EventsAggregating> eventsAggregator;
        std::shared_ptr<URLSchemeObserving> urlSchemeObserver;
        std::shared_ptr<UserServicing> userService;
        std::shared_ptr<MetaServicing> metaService;
        std::shared_ptr<LoginRouting> loginRouter;
        std::shared_ptr<TokenRefreshing> tokenRefresher;
        std::shared_ptr<TokenStoring> tokenStorage;
        std::shared_ptr<TimerScheduling> timerScheduler;
        std::shared_ptr<OnboardingWindowRouting> onboardingRouter;
        std::shared_ptr<ForceUpdateWindowRouting> forceUpdateRouter;
        std::shared_ptr<StatusBarControlling> statusBar;
        std::shared_ptr<AppUpdateHandling> updateHandler;
        std::shared_ptr<AlertPresenting> alerts;
        std::shared_ptr<PushRegistrationToken> pushToken;
        std::shared_ptr<Clock> clock;
        // How the day's fetches end: a profile the start could not fetch is asked for again when
        // the day comes.
        std::shared_ptr<DayFetchOutcomes> dayFetchOutcomes;
        // The focus session's owner, resolved when observing starts.
        std::function<std::shared_ptr<FocusSessionRegistering>()> focusSessions;
        // What a start signed in loads besides the profile and the events (the day's goals, ...);
        // run again after every sign-in.
        std::vector<std::function<void()>> signedInLoads;
    };

    // Runs the update decision once.
    explicit ApplicationStateObserver(Services services);

    void observe() override;

    void decideUpdate();
    void sendDailyPing();

private:
    void observeLogin();
    void observeSessionExpiry();
    void observePreferenceWrites();
    void signIn(const QString& token);
    void exchange(const QString& token, const QByteArray& key);
    void finishExchange();
    void handleSignInProfileResult(const Result<UserProfile, NetworkingError>& result);
    void handleSignInFailure(const NetworkingError& error, bool endSession, bool linkRefused);
    void handleUnusableTokenStore(const KeychainStatus& status);
    // Signed in before, the stored session must be readable: a keyring that stays locked (or is
    // gone) is said, with a way to try again, instead of an empty signed-in day.
    void checkStoredSession(bool retry);
    // The events and the rest of a signed-in start's loads, and the profile when asked.
    void loadSignedInData(bool withProfile);
    void showLoginFailedAlert(const NetworkingError& error, bool linkRefused);
    // At most one sign-in alert is up at a time; later ones are dropped while it is.
    void presentSignInAlert(Alert alert, std::function<void(int chosen)> chosen = nullptr);
    bool hasStoredSession() const;

    Services services_;
    std::shared_ptr<StartProfileFetch> startProfile_;
    std::shared_ptr<ProfileRefreshDuringFocus> profileDuringFocus_;
    CancellableSet cancellables_;
    // Digests of the sign-in tokens under way, waiting or exchanged successfully.
    QSet<QByteArray> tokensTaken_;
    quint64 signInsSucceeded_ = 0;
    bool exchanging_ = false;
    // The newest link that arrived during an exchange; older waiting ones are dropped.
    std::optional<std::pair<QString, QByteArray>> waitingLink_;
    bool signInAlertUp_ = false;
    AnyCancellable preferenceWrites_;
    bool preferenceWriteReported_ = false;
};

} // namespace kavri
