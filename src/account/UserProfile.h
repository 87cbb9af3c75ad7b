#pragma once

// The signed-in user as the back-end reports it ("auth/profile", every "me/settings" update),
// cached as JSON text in the preferences.
//
// Decoding: "id", "email", "createdAt" and "slackIntegration" are required. The account list,
// the focus session and the settings are each dropped on their own when they do not decode, so
// a malformed nested part never costs the whole profile. The two flags are derived from the
// decoded account list; their keys are written but never read.

#include "account/ProfileFocusSession.h"
#include "account/Provider.h"
#include "account/SettingsResponse.h"

#include <QJsonValue>
#include <QString>

#include <optional>
#include <vector>

namespace kavri {

// A calendar account connected to the back-end.
struct ProfileCalendarAccount {
    std::optional<Provider> provider;
    std::optional<QString> providerAccountId;
    std::optional<QString> kavriCalendarAccountId;
    bool hasSubscribedCalendar = false;
    bool operator==(const ProfileCalendarAccount&) const = default;
};
QJsonValue toJson(const ProfileCalendarAccount& value);
bool fromJson(const QJsonValue& json, ProfileCalendarAccount& out);

struct UserProfile {
    QString id;
    QString email;
    QString createdAt; // the back-end's date-time text, kept as sent
    bool slackIntegration = false;
    std::optional<std::vector<ProfileCalendarAccount>> calendarAccounts;
    std::optional<ProfileActiveFocusSession> focusMode;
    std::optional<SettingsResponse> settings;
    // Set while decoding; changing `calendarAccounts` later does not update them.
    bool hasSubscribedCalendar = false; // some account has a subscribed calendar
    bool accountIntegrated = false;     // at least one account is connected

    bool operator==(const UserProfile&) const = default;
};
QJsonValue toJson(const UserProfile& value);
bool fromJson(const QJsonValue& json, UserProfile& out);

} // namespace kavri
