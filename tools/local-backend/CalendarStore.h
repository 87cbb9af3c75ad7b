#pragma once

// The calendar side of the local back-end's data: the day's events, the earlier copies of
// events, and the connected calendar accounts with their calendars. Every member locks.

#include "local-backend/CalendarDay.h"

#include <QJsonArray>
#include <QJsonObject>

#include <mutex>
#include <optional>
#include <string>

namespace kavri::backend {

class CalendarStore {
public:
    CalendarStore();

    // The generated day around `now` (see generatedDay), unless a day was set already.
    void seedIfEmpty(const QDateTime& now, const QString& webSite);
    void setDay(CalendarDay day);
    // A fixture's day with its times relative to `anchor`; an error text when it is malformed.
    std::optional<std::string> loadFixture(const QJsonObject& fixture, const QDateTime& anchor);
    void setEvents(const QJsonArray& events);
    // Adds the event, or replaces the one with its "eventIdentifier".
    void putEvent(const QJsonObject& event);
    // The event with that identifier, when there is one.
    std::optional<QJsonObject> event(const QString& eventIdentifier) const;

    QJsonArray events() const;
    std::optional<QJsonObject> snapshot(const QString& subscriptionId, const QString& eventIdentifier) const;
    // The user's reply to the event `eventIdentifier` of the subscription; the changed event,
    // or nothing when there is no such event or the user is not invited.
    std::optional<QJsonObject> reply(const QString& subscriptionId, const QString& eventIdentifier,
                                     const QString& status);

    QJsonArray accounts() const;
    void setAccounts(const QJsonArray& accounts);
    bool subscribe(const QString& accountId, const QString& providerCalendarId);
    bool unsubscribe(const QString& subscriptionId);
    bool disconnect(const QString& accountEmail);
    // Adds the account unless one with its "kavriCalendarAccountId" is connected already.
    void addAccount(const QJsonObject& account);

private:
    mutable std::mutex mutex_;
    std::optional<CalendarDay> day_;
    QJsonArray accounts_;
    int subscriptions_ = 0;
};

// The profile's "calendarAccounts" for these accounts: an account has a subscribed calendar
// when any of its calendars is subscribed.
QJsonArray profileCalendarAccounts(const QJsonArray& accounts);
// The account the consent page connects: a second work account, nothing subscribed yet.
QJsonObject consentedAccount();
// `accounts` accounts of `calendarsEach` calendars each, ordered by address, every fifth
// calendar subscribed, every seventh account unreadable.
QJsonArray manyCalendarAccounts(int accounts, int calendarsEach);

// The signature the back-end writes into the notes of focus-blocker events for `webSite`
// ("http://127.0.0.1:8787/web/").
QString focusBlockerNotes(const QString& webSite);

} // namespace kavri::backend
