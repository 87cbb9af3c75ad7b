/*
 * Builds the account requests and answers what the HTTP layer asks of them. A factory picks the
 * case and fills the JSON parameters in one go, so encoding happens when the value is made, not
 * when it is sent. Path, method and repetition are then worked out from the case alone, while the
 * prepared parameters are handed back unchanged. The calendar and the event list are encoded first
 * and must pass a shape check. The referral-link answer is converted here as well.
 */
#include "account/UserServiceConfig.h"

#include "platform/Json.h"

namespace kavri {

namespace {

// A nested value that does not encode to the expected shape leaves the request without
// parameters (a body of "{}"), which the back-end refuses.
QJsonObject nestedParameter(const char* key, const QJsonValue& value, bool expectArray) {
    // With expectArray true an encoded list passes and an object gives the empty result; with
    // false it is the other way round. A null value fails both ways.
    if (expectArray ? !value.isArray() : !value.isObject())
        return {};
    return QJsonObject{{QLatin1String(key), value}};
}

} // namespace

UserServiceConfig UserServiceConfig::inviteFriend(const QString& email) {
    return {Case::inviteFriend, {{"email", email}}};
}

UserServiceConfig UserServiceConfig::updateFocusEventCalendar(const QString& subscriptionID) {
    // The second field is left unset, so the request names only the subscription.
    const FocusEventCalendarSettings calendar{subscriptionID, std::nullopt};
    return {Case::updateFocusEventCalendar,
            nestedParameter("focusEventCalendar", encodeToJSONObject(calendar), false)};
}

UserServiceConfig UserServiceConfig::updateSlackSettingsPauseNotificationInFocus(bool value) {
    return {Case::updateSlackSettingsPauseNotificationInFocus, {{"slack_pauseNotificationsInFocus", value}}};
}

UserServiceConfig UserServiceConfig::updateSlackSettingsShareFocusGoalInStatus(bool value) {
    return {Case::updateSlackSettingsShareFocusGoalInStatus, {{"slack_shareFocusGoalInStatus", value}}};
}

UserServiceConfig UserServiceConfig::updateShowEventsSettings(const std::vector<EventStatus>& showEvents) {
    // The whole list travels under one key, so the check asks for an array here where the calendar
    // asks for an object.
    return {Case::updateShowEventsSettings,
            nestedParameter("meetings_showEvents", encodeToJSONObject(showEvents), true)};
}

UserServiceConfig UserServiceConfig::updateEventNotificationsSettings(qint64 notificationInSec) {
    // The seconds are sent as given, zero and negative values included.
    return {Case::updateEventNotificationsSettings,
            {{"meetings_sendNotificationBeforeMeetingInSec", notificationInSec}}};
}

UserServiceConfig UserServiceConfig::authenticate(const QString& token) {
    return {Case::authenticate, {{"token", token}}};
}

UserServiceConfig UserServiceConfig::logout(const QString& refreshToken) {
    return {Case::logout, {{"refreshToken", refreshToken}}};
}

UserServiceConfig UserServiceConfig::sendMagicLink(const QString& email) {
    // Lower-cased here, so two spellings that differ only in case make the same request.
    return {Case::sendMagicLink, {{"email", email.toLower()}}};
}

UserServiceConfig UserServiceConfig::referralLink(const QString& email) {
    return {Case::referralLink, {{"email", email.toLower()}}};
}

UserServiceConfig UserServiceConfig::profile() {
    return {Case::profile, {}};
}

UserServiceConfig UserServiceConfig::logoutAll() {
    return {Case::logoutAll, {}};
}

std::optional<QString> UserServiceConfig::path() const {
    // There is no default label, so a compiler that checks enum switches can point out a new case
    // without a path. The five settings changes share one path and are told apart by their
    // parameter key.
    switch (case_) {
    case Case::inviteFriend:
        return QStringLiteral("me/invite-user");
    case Case::updateFocusEventCalendar:
    case Case::updateSlackSettingsPauseNotificationInFocus:
    case Case::updateSlackSettingsShareFocusGoalInStatus:
    case Case::updateShowEventsSettings:
    case Case::updateEventNotificationsSettings:
        return QStringLiteral("me/settings");
    case Case::authenticate:
        return QStringLiteral("magiclink/verify-refresh");
    case Case::logout:
        return QStringLiteral("auth/logout");
    case Case::sendMagicLink:
        return QStringLiteral("magiclink/send");
    case Case::referralLink:
        return QStringLiteral("waitlist/referral-link");
    case Case::profile:
        return QStringLiteral("auth/profile");
    case Case::logoutAll:
        return QStringLiteral("auth/logout-all");
    }
    // Reached only by a value outside the enumerators, since each listed case has returned above.
    return std::nullopt;
}

HTTPMethod UserServiceConfig::method() const {
    switch (case_) {
    case Case::inviteFriend:
    case Case::logout:
    case Case::sendMagicLink:
    case Case::logoutAll:
        return HTTPMethod::post;
    // The same five cases that share the settings path; a new settings change belongs in this
    // group, in the one in path() and in the one in repetition().
    case Case::updateFocusEventCalendar:
    case Case::updateSlackSettingsPauseNotificationInFocus:
    case Case::updateSlackSettingsShareFocusGoalInStatus:
    case Case::updateShowEventsSettings:
    case Case::updateEventNotificationsSettings:
        return HTTPMethod::put;
    // Two of these GET requests still carry a parameter: authenticate the token and referralLink
    // the address.
    case Case::authenticate:
    case Case::referralLink:
    case Case::profile:
        return HTTPMethod::get;
    }
    return HTTPMethod::get;
}

Repetition UserServiceConfig::repetition() const {
    switch (case_) {
    // Each settings change sets one value; a logout ends a session that stays ended.
    case Case::updateFocusEventCalendar:
    case Case::updateSlackSettingsPauseNotificationInFocus:
    case Case::updateSlackSettingsShareFocusGoalInStatus:
    case Case::updateShowEventsSettings:
    case Case::updateEventNotificationsSettings:
    case Case::logout:
    case Case::logoutAll:
        return Repetition::sameEffect;
    // A second invitation or sign-in mail would be sent again.
    case Case::inviteFriend:
    case Case::sendMagicLink:
        return Repetition::once;
    // These cases make no claim of their own: the break leads to the answer of the base class.
    case Case::authenticate:
    case Case::referralLink:
    case Case::profile:
        break;
    }
    return ConfigRequestConvertible::repetition();
}

QJsonObject UserServiceConfig::parameters() const {
    return parameters_;
}

QJsonValue toJson(const ReferralLinkResponse& value) {
    QJsonObject o;
    json::write(o, "referral_link", value.referral_link);
    return o;
}

bool fromJson(const QJsonValue& json, ReferralLinkResponse& out) {
    // The object check comes first, so for any other kind of value out is not touched.
    return json.isObject() && json::read(json.toObject(), "referral_link", out.referral_link);
}

} // namespace kavri
