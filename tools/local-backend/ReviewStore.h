#pragma once

// The daily-review side of the local back-end's data: the day's mood and reflection entries,
// and the meeting and focus figures of past days. Days are "yyyy-MM-dd" in the user's zone.
// Every member locks.

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QTimeZone>

#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace kavri::backend {

struct DayFigures {
    int meetingMinutes = 0;
    int focusMinutes = 0;
    // Some days carry no score.
    std::optional<double> dailyScore;
};

class ReviewStore {
public:
    // About eight weeks of past working days before `today`: entries of varied length, every
    // mood, days with only a mood or only a text, skipped days, and the figures of each day.
    void seedIfEmpty(const QDate& today);
    // A fixture's "review" section; days are relative ("-1d", "+0d") to `anchor` in the zone.
    std::optional<std::string> loadFixture(const QJsonObject& fixture, const QDateTime& anchor);

    QTimeZone zone() const;
    void setZone(const QTimeZone& zone);

    // The stored entry as the client sent it.
    std::optional<QJsonObject> entry(const QString& day) const;
    void putEntry(const QString& day, const QJsonObject& entry);
    std::map<QString, QJsonObject> entries() const;

    // Figures stored for a day (past days, or what a fixture gave for today).
    std::optional<DayFigures> figures(const QString& day) const;
    void setFigures(const QString& day, DayFigures figures);

private:
    mutable std::mutex mutex_;
    bool seeded_ = false;
    QTimeZone zone_ = QTimeZone::utc();
    std::map<QString, QJsonObject> entries_;
    std::map<QString, DayFigures> figures_;
};

QString dayText(const QDate& day);

} // namespace kavri::backend
