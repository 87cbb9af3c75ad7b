/*
 * Describes one request as a case plus the JSON object of its parameters. A static factory sets
 * both together; the overrides then derive path, method and repetition from the case, and
 * parameters() returns the stored object. There are no setters, so a different request means
 * calling a factory again.
 */
#pragma once

// The account endpoints of the back-end, one value per request. Addresses are sent lower-cased
// ("magiclink/send", "me/invite-user", "waitlist/referral-link"); every "me/settings" change
// carries exactly one key.

#include "account/SettingsResponse.h"
#include "api/ConfigRequestConvertible.h"

#include <QJsonValue>
#include <QString>

#include <vector>

namespace kavri {

class UserServiceConfig final : public ConfigRequestConvertible {
public:
    // A new enumerator needs an entry in the switches of path(), method() and repetition().
    // Without one it has no path, counts as a GET and takes the base class's repetition.
    enum class Case {
        inviteFriend,
        updateFocusEventCalendar,
        updateSlackSettingsPauseNotificationInFocus,
        updateSlackSettingsShareFocusGoalInStatus,
        updateShowEventsSettings,
        updateEventNotificationsSettings,
        authenticate,
        logout,
        sendMagicLink,
        referralLink,
        profile,
        logoutAll
    };

    static UserServiceConfig inviteFriend(const QString& email);
    static UserServiceConfig updateFocusEventCalendar(const QString& subscriptionID);
    static UserServiceConfig updateSlackSettingsPauseNotificationInFocus(bool value);
    static UserServiceConfig updateSlackSettingsShareFocusGoalInStatus(bool value);
    static UserServiceConfig updateShowEventsSettings(const std::vector<EventStatus>& showEvents);
    static UserServiceConfig updateEventNotificationsSettings(qint64 notificationInSec);
    static UserServiceConfig authenticate(const QString& token);
    static UserServiceConfig logout(const QString& refreshToken);
    static UserServiceConfig sendMagicLink(const QString& email);
    static UserServiceConfig referralLink(const QString& email);
    static UserServiceConfig profile();
    static UserServiceConfig logoutAll();

    Case kind() const { return case_; }

    std::optional<QString> path() const override;
    HTTPMethod method() const override;
    Repetition repetition() const override;
    QJsonObject parameters() const override;

private:
    // Private, so that callers go through the factories, which keep each case together with the
    // keys that belong to it.
    UserServiceConfig(Case c, QJsonObject parameters)
        : case_(c)
        , parameters_(std::move(parameters)) {}

    Case case_;
    // Empty for profile and logoutAll, and for a nested value that failed its shape check.
    QJsonObject parameters_;
};

// The answer of "waitlist/referral-link".
struct ReferralLinkResponse {
    QString referral_link;
    bool operator==(const ReferralLinkResponse&) const = default;
};
QJsonValue toJson(const ReferralLinkResponse& value);
// False when the value is not an object or the link cannot be read from it.
bool fromJson(const QJsonValue& json, ReferralLinkResponse& out);

} // namespace kavri
