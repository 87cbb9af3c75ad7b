/*
 * Converts the profile and its calendar accounts to and from JSON. Writing covers every field,
 * while reading is strict about the identity fields and lenient about the nested parts. The two
 * account flags are worked out from the decoded list, so they agree with it whatever the JSON
 * says.
 */
#include "account/UserProfile.h"

#include "platform/Json.h"

#include <algorithm>

namespace kavri {

QJsonValue toJson(const ProfileCalendarAccount& value) {
    QJsonObject o;
    json::write(o, "provider", value.provider);
    json::write(o, "providerAccountId", value.providerAccountId);
    json::write(o, "kavriCalendarAccountId", value.kavriCalendarAccountId);
    json::write(o, "hasSubscribedCalendar", value.hasSubscribedCalendar);
    return o;
}

// Reads straight into `out` and stops at the first field that fails, so after a false result `out`
// may be partly filled and must not be used.
bool fromJson(const QJsonValue& json, ProfileCalendarAccount& out) {
    const QJsonObject o = json.toObject();
    return json.isObject() && json::read(o, "provider", out.provider) &&
           json::read(o, "providerAccountId", out.providerAccountId) &&
           json::read(o, "kavriCalendarAccountId", out.kavriCalendarAccountId) &&
           json::read(o, "hasSubscribedCalendar", out.hasSubscribedCalendar);
}

QJsonValue toJson(const UserProfile& value) {
    QJsonObject o;
    json::write(o, "id", value.id);
    json::write(o, "email", value.email);
    json::write(o, "createdAt", value.createdAt);
    json::write(o, "slackIntegration", value.slackIntegration);
    json::write(o, "calendarAccounts", value.calendarAccounts);
    json::write(o, "focusMode", value.focusMode);
    json::write(o, "settings", value.settings);
    json::write(o, "hasSubscribedCalendar", value.hasSubscribedCalendar);
    json::write(o, "accountIntegrated", value.accountIntegrated);
    return o;
}

bool fromJson(const QJsonValue& json, UserProfile& out) {
    const QJsonObject o = json.toObject();
    // Decoding goes into a local profile that is moved out only at the end, so a failure leaves
    // the caller's `out` as it was.
    UserProfile r;
    if (!json.isObject() || !json::read(o, "id", r.id) || !json::read(o, "email", r.email) ||
        !json::read(o, "createdAt", r.createdAt) || !json::read(o, "slackIntegration", r.slackIntegration))
        return false;
    // The results of these three calls are not checked: a part that does not decode leaves the
    // rest of the profile usable.
    json::tolerate(o, "calendarAccounts", r.calendarAccounts);
    json::tolerate(o, "focusMode", r.focusMode);
    json::tolerate(o, "settings", r.settings);
    // Without a list both flags stay false, the same as for an empty one. With two accounts of
    // which one has a subscribed calendar, both become true; with two accounts and no subscribed
    // calendar, only accountIntegrated does.
    if (r.calendarAccounts) {
        const auto& accounts = *r.calendarAccounts;
        r.accountIntegrated = !accounts.empty();
        r.hasSubscribedCalendar = std::any_of(accounts.begin(), accounts.end(),
                                              [](const auto& a) { return a.hasSubscribedCalendar; });
    }
    out = std::move(r);
    return true;
}

} // namespace kavri
