/*
 * Converts the calendar account types to and from JSON and hashes them. Both directions nest: a
 * response covers its accounts, an account its calendars, a calendar its time zone. A decoder
 * fills the object it is given and returns false at the first field that cannot be read, so the
 * caller must not use that object after false. The hashes take in the same fields as the defaulted
 * equality in the header.
 */
#include "calendar/CalendarAccount.h"

#include "platform/Json.h"

namespace kavri {

namespace {

// An optional contributes a presence marker and then its value; a list its length and then
// its elements, so that [a] + [] and [] + [a] hash apart.
template <class T> size_t combine(size_t seed, const std::optional<T>& value) {
    seed = qHashMulti(seed, value.has_value());
    // An empty optional adds only its marker. A missing allowsContentModifications therefore feeds
    // false alone, while a stored false feeds true and then false.
    return value ? qHashMulti(seed, *value) : seed;
}

template <class T> size_t combine(size_t seed, const std::vector<T>& values) {
    // The neighbouring lists {a} and {} feed 1, a, 0, while {} and {a} feed 0, 1, a; without the
    // lengths both would feed just a.
    seed = qHashMulti(seed, values.size());
    for (const auto& v : values)
        seed = qHashMulti(seed, v);
    return seed;
}

} // namespace

QJsonValue toJson(const GTimeZone& zone) {
    QJsonObject o;
    json::write(o, "identifier", zone.identifier);
    return o;
}

bool fromJson(const QJsonValue& json, GTimeZone& out) {
    // toObject() gives an empty object for JSON of another type, so isObject() is what tells a
    // text or null from a real {}.
    const QJsonObject o = json.toObject();
    return json.isObject() && json::read(o, "identifier", out.identifier);
}

QJsonValue toJson(const GCalendar& c) {
    QJsonObject o;
    json::write(o, "providerCalendarId", c.providerCalendarId);
    json::write(o, "cgColor", c.cgColor);
    json::write(o, "color", c.color);
    json::write(o, "isSubscribed", c.isSubscribed);
    json::write(o, "timeZone", c.timeZone);
    json::write(o, "title", c.title);
    json::write(o, "kavriCalendarSubscriptionId", c.kavriCalendarSubscriptionId);
    json::write(o, "allowsContentModifications", c.allowsContentModifications);
    return o;
}

// The reads run left to right and stop at the first failure: when color cannot be read, cgColor
// may already be set in out, while title keeps its old value.
bool fromJson(const QJsonValue& json, GCalendar& out) {
    const QJsonObject o = json.toObject();
    return json.isObject() && json::read(o, "providerCalendarId", out.providerCalendarId) &&
           json::read(o, "cgColor", out.cgColor) && json::read(o, "color", out.color) &&
           json::read(o, "isSubscribed", out.isSubscribed) && json::read(o, "timeZone", out.timeZone) &&
           json::read(o, "title", out.title) &&
           json::read(o, "kavriCalendarSubscriptionId", out.kavriCalendarSubscriptionId) &&
           json::read(o, "allowsContentModifications", out.allowsContentModifications);
}

QJsonValue toJson(const CalendarAccount& a) {
    QJsonObject o;
    json::write(o, "kavriCalendarAccountId", a.kavriCalendarAccountId);
    json::write(o, "provider", a.provider);
    json::write(o, "providerAccountId", a.providerAccountId);
    json::write(o, "isAccessible", a.isAccessible);
    json::write(o, "calendars", a.calendars);
    return o;
}

bool fromJson(const QJsonValue& json, CalendarAccount& out) {
    const QJsonObject o = json.toObject();
    return json.isObject() && json::read(o, "kavriCalendarAccountId", out.kavriCalendarAccountId) &&
           json::read(o, "provider", out.provider) &&
           json::read(o, "providerAccountId", out.providerAccountId) &&
           json::read(o, "isAccessible", out.isAccessible) && json::read(o, "calendars", out.calendars);
}

QJsonValue toJson(const CalendarResponse& response) {
    QJsonObject o;
    json::write(o, "accounts", response.accounts);
    return o;
}

bool fromJson(const QJsonValue& json, CalendarResponse& out) {
    const QJsonObject o = json.toObject();
    return json.isObject() && json::read(o, "accounts", out.accounts);
}

size_t qHash(const GTimeZone& zone, size_t seed) {
    return combine(seed, zone.identifier);
}

// Equal calendars must hash equally, so only fields that operator== compares may go in here.
size_t qHash(const GCalendar& c, size_t seed) {
    seed = qHashMulti(seed, c.providerCalendarId, c.cgColor, c.color, c.isSubscribed, c.timeZone, c.title);
    seed = combine(seed, c.kavriCalendarSubscriptionId);
    return combine(seed, c.allowsContentModifications);
}

size_t qHash(const CalendarAccount& a, size_t seed) {
    seed = qHashMulti(seed, a.kavriCalendarAccountId, a.provider, a.providerAccountId, a.isAccessible);
    return combine(seed, a.calendars);
}

size_t qHash(const CalendarResponse& response, size_t seed) {
    return combine(seed, response.accounts);
}

} // namespace kavri
