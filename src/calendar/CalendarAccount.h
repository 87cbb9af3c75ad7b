#pragma once

// The user's connected calendar accounts and their calendars, as the back-end lists them.
// Decoding is strict: one bad calendar fails the whole response.

#include <QHashFunctions>
#include <QJsonValue>
#include <QString>

#include <optional>
#include <vector>

namespace kavri {

struct GTimeZone {
    std::optional<QString> identifier;
    bool operator==(const GTimeZone&) const = default;
};

struct GCalendar {
    QString providerCalendarId;
    QString cgColor;
    QString color;
    bool isSubscribed = false;
    GTimeZone timeZone;
    QString title;
    std::optional<QString> kavriCalendarSubscriptionId;
    std::optional<bool> allowsContentModifications;
    bool operator==(const GCalendar&) const = default;
};

struct CalendarAccount {
    QString kavriCalendarAccountId;
    QString provider; // any text, not only the providers the profile knows
    QString providerAccountId;
    bool isAccessible = false;
    std::vector<GCalendar> calendars;
    bool operator==(const CalendarAccount&) const = default;
};

struct CalendarResponse {
    std::vector<CalendarAccount> accounts;
    bool operator==(const CalendarResponse&) const = default;
};

QJsonValue toJson(const GTimeZone& zone);
bool fromJson(const QJsonValue& json, GTimeZone& out);
QJsonValue toJson(const GCalendar& calendar);
bool fromJson(const QJsonValue& json, GCalendar& out);
QJsonValue toJson(const CalendarAccount& account);
bool fromJson(const QJsonValue& json, CalendarAccount& out);
QJsonValue toJson(const CalendarResponse& response);
bool fromJson(const QJsonValue& json, CalendarResponse& out);

size_t qHash(const GTimeZone& zone, size_t seed = 0);
size_t qHash(const GCalendar& calendar, size_t seed = 0);
size_t qHash(const CalendarAccount& account, size_t seed = 0);
size_t qHash(const CalendarResponse& response, size_t seed = 0);

} // namespace kavri
