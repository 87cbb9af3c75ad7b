#pragma once

#include "account/UserProfileManagement.h"
#include "api/EmptyResponse.h"
#include "api/HTTPServicing.h"
#include "api/NetworkingError.h"
#include "platform/Reactive.h"

#include <QString>

#include <optional>

namespace kavri {

// The answer of the sign-in token exchange.
struct AuthenticationResponse {
    QString accessToken;
    QString refreshToken;
    bool operator==(const AuthenticationResponse&) const = default;
};
QJsonValue toJson(const AuthenticationResponse& value);
bool fromJson(const QJsonValue& json, AuthenticationResponse& out);

// The account operations of the back-end. Every publisher delivers on the main loop.
class UserServiceHTTPHandling {
public:
    virtual ~UserServiceHTTPHandling() = default;

    // Session.
    // An address the sign-in does not accept fails without a request, with a message to show.
    virtual Publisher<EmptyResponse, NetworkingError> sendMagicLink(const QString& email) = 0;
    // On success the token pair is stored and "loggedIn" set before the value is delivered; a
    // pair the keyring refuses turns the success into a failure.
    virtual Publisher<RequestResult<AuthenticationResponse>> authenticate(const QString& token) = 0;
    virtual Publisher<EmptyResponse, NetworkingError> logout(const QString& refreshToken) = 0;
    virtual Publisher<EmptyResponse, NetworkingError> logoutAll() = 0;

    // Server-side settings, invitations and the referral link.
    virtual Publisher<RequestResult<UserProfile>> updateFocusEventCalendar(const QString& subscriptionId) = 0;
    virtual void updateSlackPauseNotificationsInFocus(bool value) = 0;
    virtual void updateSlackShareFocusGoalInStatus(bool value) = 0;
    virtual void updateShowEvents(std::optional<bool> past, std::optional<bool> tomorrow,
                                  std::optional<bool> declined, std::optional<bool> pending,
                                  std::optional<bool> personal, std::optional<bool> allDay) = 0;
    virtual void updateEventNotificationTime(qint64 seconds) = 0;
    virtual Publisher<EmptyResponse, NetworkingError> inviteFriend(const QString& email) = 0;
    virtual Publisher<QString, NetworkingError> referralLink() = 0;
};

// Everything the user service answers for.
class UserServicing : public UserProfileManagement, public UserServiceHTTPHandling {};

} // namespace kavri
