#pragma once

// The events the local back-end serves: a realistic day generated around a moment, or the
// events of a fixture whose times are relative to a moment (see README.md for the format).

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

#include <map>
#include <optional>
#include <string>

namespace kavri::backend {

struct CalendarDay {
    // Calendar events as the events endpoint sends them, dates absolute.
    QJsonArray events;
    // Earlier copies {"snapshot": event, "snapshottedAt"} by event identifier.
    std::map<QString, QJsonObject> snapshots;
};

// The connected account's calendar that every generated event belongs to.
struct CalendarIdentity {
    QString provider = QStringLiteral("GOOGLE");
    QString providerAccountId = QStringLiteral("ada.lindqvist@example.com");
    QString kavriCalendarAccountId = QStringLiteral("ca-51f0d3");
    QString providerCalendarId = QStringLiteral("ada.lindqvist@example.com");
    QString kavriCalendarSubscriptionId = QStringLiteral("cs-7c2e41");
    QString cgColor = QStringLiteral("#4285F4");
};

// "2024-03-05T09:30:00.000Z"
QString isoText(const QDateTime& date);

// Today and tomorrow around `now`: past, ongoing and coming meetings with Meet, Zoom and Teams
// links, a personal event, an all-day event, a declined and a pending invitation, a meeting
// with many attendees and long notes (with an earlier copy), tomorrow's events and a focus
// blocker carrying `focusBlockerNotes`. With `size` above the day's own count, further
// meetings fill today and tomorrow up to `size` events.
CalendarDay generatedDay(const QDateTime& now, const QString& focusBlockerNotes, int size = 0);

// The fixture's events with their times resolved against `anchor`; an error text when the
// fixture is malformed.
struct FixtureResult {
    std::optional<CalendarDay> day;
    std::string error;
};
FixtureResult dayFromFixture(const QJsonObject& fixture, const QDateTime& anchor);

// "+10m", "-1h30m", "+2d", "+0": an offset in seconds; nothing for anything else.
std::optional<qint64> relativeSeconds(const QString& text);

} // namespace kavri::backend
