/*
 * Keeps mood entries and day figures in two maps keyed by "yyyy-MM-dd" text, with one mutex over
 * both and the time zone. Data comes from a fixture, from the setters or from seeding, which fills
 * only the days that have none, so whatever was put in before it survives. Readers get copies, or
 * nothing for a day that is not held.
 */
#include "local-backend/ReviewStore.h"

#include <QRegularExpression>

namespace kavri::backend {

namespace {

// Indexed with back % 6 when seeding, so it needs at least six texts.
const char* const reflections[] = {
    "Good day.",
    "Finished the review notes and cleared the inbox before lunch.",
    "Too many meetings in the afternoon; the planning session ran over by half an hour and I lost "
    "the focus block I had kept for the report. Tomorrow I start with the report.",
    "Calm.",
    "Paired with Jonas on the importer; we found the time-zone bug at last.",
    "Tired after the offsite, but the roadmap is settled and everyone knows the next step. "
    "Short walk at three helped more than coffee.",
};

} // namespace

QString dayText(const QDate& day) {
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

void ReviewStore::seedIfEmpty(const QDate& today) {
    std::lock_guard lock(mutex_);
    // Only the first call seeds; a day removed or changed later is not filled again.
    if (seeded_)
        return;
    seeded_ = true;
    // Covers the eight weeks up to yesterday, weekdays only. Today is left out, as its figures are
    // worked out live. All values follow from `back`, so the same date gives the same data.
    for (int back = 56; back >= 1; --back) {
        const QDate day = today.addDays(-back);
        if (day.dayOfWeek() > 5)
            continue;
        const QString text = dayText(day);
        if (!figures_.count(text)) {
            DayFigures f;
            // Ten days back gives 30 + 370 % 240 = 160 meeting minutes, 530 % 180 = 170 focus
            // minutes and a score of 40 + 70 % 60 = 50. Scores stay within 40 to 99, and every
            // sixth day has none.
            f.meetingMinutes = 30 + (back * 37) % 240;
            f.focusMinutes = (back * 53) % 180;
            if (back % 6 != 0)
                f.dailyScore = 40 + (back * 7) % 60;
            figures_[text] = f;
        }
        if (entries_.count(text))
            continue;
        // One day in five is skipped; the others cycle through text and mood, text only, mood only.
        const int kind = back % 5;
        if (kind == 0)
            continue;
        QJsonObject e{{"day", text}};
        // Gives -1, 0 or 1, and selectedMood below 1, 2 or 3, the pairing that the endpoint
        // demands of clients.
        const int mood = back % 3 - 1;
        if (kind != 2) {
            e.insert("mood", mood);
            e.insert("selectedMood", mood + 2);
        }
        // Kind 3 has a mood with an empty reflection, kind 2 a text without a mood, kinds 1 and 4
        // have both.
        e.insert("reflection", kind == 3 ? QString() : QString::fromUtf8(reflections[back % 6]));
        entries_[text] = e;
    }
}

std::optional<std::string> ReviewStore::loadFixture(const QJsonObject& fixture, const QDateTime& anchor) {
    if (!fixture.contains("review"))
        return std::nullopt;
    const QJsonObject review = fixture.value("review").toObject();
    QTimeZone zone = QTimeZone::utc();
    if (fixture.contains("timeZone")) {
        zone = QTimeZone(fixture.value("timeZone").toString().toUtf8());
        // Checked before any member changes, so an unknown zone leaves the store as it was.
        if (!zone.isValid())
            return "unknown timeZone";
    }
    // The sign is required: "+0d" is today and "-1d" yesterday, while "today", "1d" and calendar
    // dates do not match.
    static const QRegularExpression relative(QStringLiteral("^([+-])(\\d+)d$"));
    // Offsets count from the anchor's date in the fixture's zone, which may differ from its date
    // in UTC.
    const QDate today = anchor.toTimeZone(zone).date();
    auto dayOf = [&](const QJsonValue& v) -> std::optional<QString> {
        const auto m = relative.match(v.toString());
        if (!m.hasMatch())
            return std::nullopt;
        const int n = m.captured(2).toInt();
        return dayText(today.addDays(m.captured(1) == QLatin1String("-") ? -n : n));
    };
    std::lock_guard lock(mutex_);
    zone_ = zone;
    for (const auto& value : review.value("entries").toArray()) {
        QJsonObject e = value.toObject();
        const auto day = dayOf(e.value("day"));
        if (!day)
            return "review entry without a relative day (\"-1d\")";
        e.insert("day", *day);
        // A fixture may give the mood alone: 1 becomes selectedMood 3. A selectedMood that is
        // given stays as it is.
        if (e.contains("mood") && !e.contains("selectedMood"))
            e.insert("selectedMood", e.value("mood").toInt() + 2);
        entries_[*day] = e;
    }
    for (const auto& value : review.value("figures").toArray()) {
        const QJsonObject f = value.toObject();
        const auto day = dayOf(f.value("day"));
        if (!day)
            return "review figures without a relative day (\"+0d\")";
        // Missing minutes count as 0, but a missing score stays unset, which keeps "no score"
        // apart from a score of 0.
        DayFigures figures{f.value("meetingMinutes").toInt(), f.value("focusMinutes").toInt(), std::nullopt};
        if (f.value("dailyScore").isDouble())
            figures.dailyScore = f.value("dailyScore").toDouble();
        figures_[*day] = figures;
    }
    return std::nullopt;
}

QTimeZone ReviewStore::zone() const {
    std::lock_guard lock(mutex_);
    return zone_;
}

void ReviewStore::setZone(const QTimeZone& zone) {
    std::lock_guard lock(mutex_);
    zone_ = zone;
}

std::optional<QJsonObject> ReviewStore::entry(const QString& day) const {
    std::lock_guard lock(mutex_);
    const auto it = entries_.find(day);
    if (it == entries_.end())
        return std::nullopt;
    return it->second;
}

void ReviewStore::putEntry(const QString& day, const QJsonObject& entry) {
    std::lock_guard lock(mutex_);
    entries_[day] = entry;
}

std::map<QString, QJsonObject> ReviewStore::entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

std::optional<DayFigures> ReviewStore::figures(const QString& day) const {
    std::lock_guard lock(mutex_);
    const auto it = figures_.find(day);
    if (it == figures_.end())
        return std::nullopt;
    return it->second;
}

void ReviewStore::setFigures(const QString& day, DayFigures figures) {
    std::lock_guard lock(mutex_);
    figures_[day] = figures;
}

} // namespace kavri::backend
