/*
 * Keeps the calendar accounts and the served day in memory, both guarded by one mutex. Accounts
 * start from a fixed list, while the day stays unset until a seed, a fixture, a list or a single
 * event creates it. The two are independent: unsubscribing a calendar or disconnecting an account
 * leaves the day's events as they are. Readers get copies, and writers change a copy of the JSON
 * and put it back under the same lock. The free functions build account lists and the profile's
 * summary of them.
 */
#include "local-backend/CalendarStore.h"

namespace kavri::backend {

namespace {

// A null `subscriptionId` leaves the key out altogether, and subscribe() relies on that absence to
// know that it must create an id. Nothing here checks that `subscribed` and the id agree, so pass
// both or neither.
QJsonObject calendar(const char* id, const char* title, const char* color, bool subscribed,
                     const char* subscriptionId, const char* zone, bool writable = true) {
    QJsonObject c{{"providerCalendarId", id},
                  {"cgColor", color},
                  {"color", color},
                  {"isSubscribed", subscribed},
                  {"timeZone", QJsonObject{{"identifier", zone}}},
                  {"title", title},
                  {"allowsContentModifications", writable}};
    if (subscriptionId)
        c.insert("kavriCalendarSubscriptionId", subscriptionId);
    return c;
}

// The first account and its first calendar repeat the ids in CalendarIdentity, which generated
// events carry; change them together or those events belong to no listed calendar. The second
// account is inaccessible yet has a subscribed calendar, so the two flags vary independently.
QJsonArray seedAccounts() {
    return QJsonArray{
        QJsonObject{
            {"kavriCalendarAccountId", "ca-51f0d3"},
            {"provider", "GOOGLE"},
            {"providerAccountId", "ada.lindqvist@example.com"},
            {"isAccessible", true},
            {"calendars",
             QJsonArray{calendar("ada.lindqvist@example.com", "Ada Lindqvist", "#4285F4", true, "cs-7c2e41",
                                 "Europe/Stockholm"),
                        calendar("team-platform@group.calendar.example.com", "Platform team", "#0B8043",
                                 false, nullptr, "Europe/Stockholm"),
                        // Subscribed but read-only: no blocker can be written there.
                        calendar("sv.swedish#holiday@group.v.calendar.example.com", "Holidays in Sweden",
                                 "#7986CB", true, "cs-18a9f0", "Europe/Stockholm", false)}}},
        QJsonObject{{"kavriCalendarAccountId", "ca-9e27b8"},
                    {"provider", "GOOGLE"},
                    {"providerAccountId", "ada@lindqvist-family.example.org"},
                    {"isAccessible", false},
                    {"calendars", QJsonArray{calendar("ada@lindqvist-family.example.org", "Family", "#E67C73",
                                                      false, nullptr, "Europe/Stockholm"),
                                             calendar("chores@lindqvist-family.example.org", "Chores",
                                                      "#F6BF26", true, "cs-3d6b72", "Europe/Stockholm")}}},
    };
}

// Qt reads a missing or mistyped level as an empty object, so an event without calendar
// information gives an empty string instead of failing.
QString subscriptionOf(const QJsonObject& event) {
    return event.value("calendarInformation").toObject().value("kavriCalendarSubscriptionId").toString();
}

} // namespace

// Reduces each account to its identifiers and one flag; the calendars and "isAccessible" are left
// out. One subscribed calendar is enough for the flag, so both seeded accounts report true, and an
// account without calendars reports false.
QJsonArray profileCalendarAccounts(const QJsonArray& accounts) {
    QJsonArray out;
    for (const auto& value : accounts) {
        const QJsonObject account = value.toObject();
        bool subscribed = false;
        for (const auto& calendar : account.value("calendars").toArray())
            subscribed = subscribed || calendar.toObject().value("isSubscribed").toBool();
        out.append(QJsonObject{{"provider", account.value("provider")},
                               {"providerAccountId", account.value("providerAccountId")},
                               {"kavriCalendarAccountId", account.value("kavriCalendarAccountId")},
                               {"hasSubscribedCalendar", subscribed}});
    }
    return out;
}

// Neither calendar is subscribed, so the profile shows this account with "hasSubscribedCalendar"
// false until one is watched. The fixed account id lets addAccount() recognise a repeated
// connection.
QJsonObject consentedAccount() {
    return QJsonObject{
        {"kavriCalendarAccountId", "ca-c0a5e1"},
        {"provider", "GOOGLE"},
        {"providerAccountId", "ada.lindqvist@studio-north.example.net"},
        {"isAccessible", true},
        {"calendars", QJsonArray{calendar("ada.lindqvist@studio-north.example.net", "Studio North", "#8E24AA",
                                          false, nullptr, "Europe/Stockholm"),
                                 calendar("launches@studio-north.example.net", "Launches", "#F4511E", false,
                                          nullptr, "Europe/Stockholm")}}};
}

// The result depends only on the two counts, so ids are the same on every run; a count of zero
// gives an empty list. With 1 account and 6 calendars, calendars 0 and 5 are subscribed as cs-0-0
// and cs-0-5, and 0 and 3 are read-only, so calendar 0 is both. Accounts 6, 13 and so on are
// inaccessible.
QJsonArray manyCalendarAccounts(int accounts, int calendarsEach) {
    // The index below is taken modulo 10, so that number must follow the length of this list.
    static const char* const colors[] = {"#4285F4", "#0B8043", "#7986CB", "#E67C73", "#F6BF26",
                                         "#8E24AA", "#F4511E", "#039BE5", "#33B679", "#616161"};
    QJsonArray out;
    for (int a = 0; a < accounts; ++a) {
        // Padded to two digits: 7 becomes member07, while 100 stays member100.
        const QString address =
            QStringLiteral("member%1@large-team.example.com").arg(a, 2, 10, QLatin1Char('0'));
        QJsonArray calendars;
        for (int c = 0; c < calendarsEach; ++c) {
            const QString id = QStringLiteral("cal-%1-%2@group.calendar.example.com").arg(a).arg(c);
            QJsonObject cal{
                {"providerCalendarId", id},
                {"cgColor", colors[c % 10]},
                {"color", colors[c % 10]},
                {"isSubscribed", c % 5 == 0},
                {"timeZone", QJsonObject{{"identifier", "Europe/Stockholm"}}},
                {"title", QStringLiteral("Project calendar %1 of member %2").arg(c + 1).arg(a + 1)},
                {"allowsContentModifications", c % 3 != 0}};
            // Same condition as "isSubscribed" above, so that the flag and the id always come
            // together.
            if (c % 5 == 0)
                cal.insert("kavriCalendarSubscriptionId", QStringLiteral("cs-%1-%2").arg(a).arg(c));
            calendars.append(cal);
        }
        out.append(QJsonObject{{"kavriCalendarAccountId", QStringLiteral("ca-large-%1").arg(a)},
                               {"provider", "GOOGLE"},
                               {"providerAccountId", address},
                               {"isAccessible", a % 7 != 6},
                               {"calendars", calendars}});
    }
    return out;
}

// Strips every trailing slash, so "site//" ends the sentence as "(site).". An empty text passes
// through, since it ends with no slash.
QString focusBlockerNotes(const QString& webSite) {
    QString site = webSite;
    while (site.endsWith(QLatin1Char('/')))
        site.chop(1);
    return QStringLiteral("This #focustime event is created by kavri (") + site + QStringLiteral(").");
}

CalendarStore::CalendarStore()
    : accounts_(seedAccounts()) {}

// The check and the generation share one lock, so two requests arriving together cannot both seed.
// Later calls change nothing: the times stay around the first `now`. A day that was set with no
// events counts as present and is not filled.
void CalendarStore::seedIfEmpty(const QDateTime& now, const QString& webSite) {
    std::lock_guard lock(mutex_);
    if (!day_)
        day_ = generatedDay(now, focusBlockerNotes(webSite));
}

// Replaces events and snapshots together, so no earlier copy from the previous day remains.
void CalendarStore::setDay(CalendarDay day) {
    std::lock_guard lock(mutex_);
    day_ = std::move(day);
}

// Returns the error text, or nothing on success. A malformed fixture leaves the current day in
// place. The mutex is not held here because setDay() takes it, and a std::mutex must not be locked
// twice by one thread.
std::optional<std::string> CalendarStore::loadFixture(const QJsonObject& fixture, const QDateTime& anchor) {
    auto result = dayFromFixture(fixture, anchor);
    if (!result.day)
        return result.error;
    setDay(std::move(*result.day));
    return std::nullopt;
}

// Drops the snapshots as well. An empty list still makes a day, which keeps seedIfEmpty() from
// generating one.
void CalendarStore::setEvents(const QJsonArray& events) {
    std::lock_guard lock(mutex_);
    day_ = CalendarDay{events, {}};
}

void CalendarStore::putEvent(const QJsonObject& event) {
    std::lock_guard lock(mutex_);
    // Creating the day here means a later seedIfEmpty() adds nothing around this event.
    if (!day_)
        day_ = CalendarDay{};
    const QString id = event.value("eventIdentifier").toString();
    for (qsizetype i = 0; i < day_->events.size(); ++i) {
        // Replacing in place keeps the event's position in the list; its snapshot, if there is
        // one, is not touched.
        if (day_->events.at(i).toObject().value("eventIdentifier").toString() == id) {
            day_->events.replace(i, event);
            return;
        }
    }
    day_->events.append(event);
}

// Looks by identifier alone and returns the first match, whereas reply() and snapshot() also
// require the subscription.
std::optional<QJsonObject> CalendarStore::event(const QString& eventIdentifier) const {
    std::lock_guard lock(mutex_);
    if (day_)
        for (const auto& value : day_->events)
            if (value.toObject().value("eventIdentifier").toString() == eventIdentifier)
                return value.toObject();
    return std::nullopt;
}

// Before a day is set the answer is an empty list; reading does not seed.
QJsonArray CalendarStore::events() const {
    std::lock_guard lock(mutex_);
    return day_ ? day_->events : QJsonArray();
}

std::optional<QJsonObject> CalendarStore::snapshot(const QString& subscriptionId,
                                                   const QString& eventIdentifier) const {
    std::lock_guard lock(mutex_);
    if (!day_)
        return std::nullopt;
    const auto it = day_->snapshots.find(eventIdentifier);
    // The subscription is compared with the one inside the stored earlier copy, not with the
    // current event. A wrong subscription looks the same to the caller as an unknown event.
    if (it == day_->snapshots.end() ||
        subscriptionOf(it->second.value("snapshot").toObject()) != subscriptionId)
        return std::nullopt;
    return it->second;
}

// Sets the user's own status on the event that matches both ids and returns the updated event. An
// event without the user among its attendees, such as the generated "ev-write-up", gives nothing
// and stays unchanged.
std::optional<QJsonObject> CalendarStore::reply(const QString& subscriptionId, const QString& eventIdentifier,
                                                const QString& status) {
    std::lock_guard lock(mutex_);
    if (!day_)
        return std::nullopt;
    for (int i = 0; i < day_->events.size(); ++i) {
        QJsonObject event = day_->events[i].toObject();
        if (event.value("eventIdentifier").toString() != eventIdentifier ||
            subscriptionOf(event) != subscriptionId)
            continue;
        QJsonArray attendees = event.value("attendees").toArray();
        bool invited = false;
        for (int a = 0; a < attendees.size(); ++a) {
            QJsonObject attendee = attendees[a].toObject();
            if (!attendee.value("isCurrentUser").toBool())
                continue;
            // insert() overwrites the old status, or adds one where the user had not replied and
            // the key was absent.
            attendee.insert("participantStatus", status);
            attendees[a] = attendee;
            invited = true;
        }
        if (!invited)
            return std::nullopt;
        // Qt's JSON getters return copies, so the change has to be written back level by level:
        // attendee, attendees, event, day. Leaving out one step would lose the reply.
        event.insert("attendees", attendees);
        day_->events[i] = event;
        return event;
    }
    return std::nullopt;
}

QJsonArray CalendarStore::accounts() const {
    std::lock_guard lock(mutex_);
    return accounts_;
}

// Changes only the list held here; the profile's summary follows when setCalendarAccounts() is
// called with it, as the endpoints do.
void CalendarStore::setAccounts(const QJsonArray& accounts) {
    std::lock_guard lock(mutex_);
    accounts_ = accounts;
}

bool CalendarStore::subscribe(const QString& accountId, const QString& providerCalendarId) {
    std::lock_guard lock(mutex_);
    for (int a = 0; a < accounts_.size(); ++a) {
        QJsonObject account = accounts_[a].toObject();
        if (account.value("kavriCalendarAccountId").toString() != accountId)
            continue;
        QJsonArray calendars = account.value("calendars").toArray();
        for (int c = 0; c < calendars.size(); ++c) {
            QJsonObject cal = calendars[c].toObject();
            if (cal.value("providerCalendarId").toString() != providerCalendarId)
                continue;
            cal.insert("isSubscribed", true);
            // An existing id is kept, so subscribing twice is harmless to it. After unsubscribe()
            // the key is gone and the calendar gets a new "cs-new-" id, not its former one, so
            // events that carry the former id no longer match it.
            if (!cal.contains("kavriCalendarSubscriptionId"))
                cal.insert("kavriCalendarSubscriptionId", QStringLiteral("cs-new-%1").arg(++subscriptions_));
            calendars[c] = cal;
            account.insert("calendars", calendars);
            accounts_[a] = account;
            return true;
        }
    }
    return false;
}

// Searches every account, as the subscription id comes without one. The id must not be empty: a
// calendar without a subscription reads as an empty string and would match.
bool CalendarStore::unsubscribe(const QString& subscriptionId) {
    std::lock_guard lock(mutex_);
    for (int a = 0; a < accounts_.size(); ++a) {
        QJsonObject account = accounts_[a].toObject();
        QJsonArray calendars = account.value("calendars").toArray();
        for (int c = 0; c < calendars.size(); ++c) {
            QJsonObject cal = calendars[c].toObject();
            if (cal.value("kavriCalendarSubscriptionId").toString() != subscriptionId)
                continue;
            cal.insert("isSubscribed", false);
            // The key is removed, not blanked, because subscribe() tests for its presence.
            cal.remove("kavriCalendarSubscriptionId");
            calendars[c] = cal;
            account.insert("calendars", calendars);
            accounts_[a] = account;
            return true;
        }
    }
    return false;
}

// An account whose id is already listed is left as it is, which preserves the subscriptions made
// since it was connected.
void CalendarStore::addAccount(const QJsonObject& account) {
    std::lock_guard lock(mutex_);
    const QString id = account.value("kavriCalendarAccountId").toString();
    for (const auto& value : accounts_)
        if (value.toObject().value("kavriCalendarAccountId").toString() == id)
            return;
    accounts_.append(account);
}

bool CalendarStore::disconnect(const QString& accountEmail) {
    std::lock_guard lock(mutex_);
    for (int a = 0; a < accounts_.size(); ++a)
        if (accounts_[a]
                .toObject()
                .value("providerAccountId")
                .toString()
                .compare(accountEmail, Qt::CaseInsensitive) == 0) {
            // Removing shifts the later indexes, which does no harm because the loop ends here;
            // only the first match is removed.
            accounts_.removeAt(a);
            return true;
        }
    return false;
}

} // namespace kavri::backend
