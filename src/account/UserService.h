#pragma once

// The client of the account endpoints and the holder of the current profile.
//
// The stored preference "userProfile" is the record of truth: the service writes only there,
// and its subject mirrors every stored change (never repeating a value). Storing a profile also
// sets the analytics user property "emailAddress" and hands a running focus session to the
// focus-session owner, unless a focus write was answered after the request that brought the
// profile left (the focus-session owner counts them). The service keeps no session flag of its own: the token
// pair, "loggedIn" and the stored profile are the state. Create it with std::make_shared: the side effects of
// the publishers it returns hold it weakly.

#include "account/FocusSessionRegistering.h"
#include "account/UserServiceConfig.h"
#include "account/UserServiceHTTPHandling.h"
#include "api/HTTPServicing.h"
#include "api/TokenStoring.h"
#include "core/NonFatalError.h"
#include "platform/Clock.h"
#include "platform/Reactive.h"

#include <QDateTime>
#include <QHash>

#include <functional>
#include <memory>
#include <optional>

namespace kavri {

class UserService final : public UserServicing, public std::enable_shared_from_this<UserService> {
public:
    using Config = UserServiceConfig;
    // Resolved on first use; may yield nothing (then that step is skipped).
    template <class T> using Provider = std::function<std::shared_ptr<T>()>;

    UserService(std::shared_ptr<HTTPServicing> httpService, std::shared_ptr<TokenStoring> tokenStorage,
                std::shared_ptr<Clock> clock, Provider<FocusSessionRegistering> focusRepository,
                Provider<NonFatalErrorLogging> nonFatalErrorLogger);

    // UserProfileManagement
    std::optional<UserProfile> currentUserProfile() const override;
    Publisher<std::optional<UserProfile>> currentUserProfilePublisher() const override;
    void setProfile(const UserProfile& profile) override;
    ProfileRequestMark profileRequestLeaves() override;
    UserProfile setProfileAnswer(const UserProfile& answer, ProfileRequestMark sentAt) override;
    Publisher<RequestResult<UserProfile>> fetchProfile(const QString& caller) override;
    std::optional<QDateTime> lastProfileRequestAt() const override { return lastProfileFetchAt_; }

    // UserServiceHTTPHandling
    Publisher<EmptyResponse, NetworkingError> sendMagicLink(const QString& email) override;
    Publisher<RequestResult<AuthenticationResponse>> authenticate(const QString& token) override;
    Publisher<EmptyResponse, NetworkingError> logout(const QString& refreshToken) override;
    Publisher<EmptyResponse, NetworkingError> logoutAll() override;
    Publisher<RequestResult<UserProfile>> updateFocusEventCalendar(const QString& subscriptionId) override;
    void updateSlackPauseNotificationsInFocus(bool value) override;
    void updateSlackShareFocusGoalInStatus(bool value) override;
    void updateShowEvents(std::optional<bool> past, std::optional<bool> tomorrow,
                          std::optional<bool> declined, std::optional<bool> pending,
                          std::optional<bool> personal, std::optional<bool> allDay) override;
    void updateEventNotificationTime(qint64 seconds) override;
    Publisher<EmptyResponse, NetworkingError> inviteFriend(const QString& email) override;
    Publisher<QString, NetworkingError> referralLink() override;

    // Changes the chat-workspace flag of the stored profile, if any; no user property, no
    // focus restore.
    static void setSlackIntegration(bool value);

    // The address the sign-in accepts: what the typing pattern accepts as a whole and the
    // strict pattern finds an address in.
    static bool isAcceptableEmailAddress(const QString& email);

private:
    void mirrorStoredProfile(const std::optional<UserProfile>& stored);
    // The answer as it is to be stored: with the stored session when a focus write was answered
    // after its request left.
    // No focus write was on its way as the request left, and none left since.
    bool isBackEndsWord(ProfileRequestMark sentAt);
    UserProfile answerToStore(const UserProfile& answer, ProfileRequestMark sentAt);
    // Stores the answer unless it equals the stored profile.
    UserProfile applySettingsResponse(const UserProfile& answer, ProfileRequestMark sentAt);
    void restoreFocusSession(const ProfileActiveFocusSession& session);
    void tellNoFocusSession();
    // Resolved on first use.
    FocusSessionRegistering* focusSessions();
    void sendSettingsUpdate(const Config& config);
    void reportRepeatedFetch(const QString& caller);

    std::optional<QDateTime> lastProfileFetchAt_;
    Provider<FocusSessionRegistering> resolveFocusRepository_;
    std::shared_ptr<FocusSessionRegistering> focusRepository_;
    Provider<NonFatalErrorLogging> resolveNonFatalErrorLogger_;
    std::shared_ptr<NonFatalErrorLogging> nonFatalErrorLogger_;
    std::shared_ptr<HTTPServicing> httpService_;
    std::shared_ptr<TokenStoring> tokenStorage_;
    std::shared_ptr<Clock> clock_;
    CurrentValueSubject<std::optional<UserProfile>> currentUserProfileSubject_;
    // Referral links by the address as the profile holds it; only grows.
    QHash<QString, QString> cachedReferralLink_;
    // Last, so the subscriptions end before anything they use goes away.
    CancellableSet cancellables_;
};

} // namespace kavri
