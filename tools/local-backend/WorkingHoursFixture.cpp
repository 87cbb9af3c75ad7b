/*
 * Turns a fixture's relative intervals into clock times on the anchor's day and hands the result
 * to the state as the "workingHours" setting. Each check comes before that single write, so a
 * malformed section leaves the stored hours as they were.
 */
#include "local-backend/WorkingHoursFixture.h"

#include "local-backend/CalendarDay.h"

#include <QJsonArray>
#include <QTimeZone>

namespace kavri::backend {

namespace {

// The settings' day keys, Monday first as QDate::dayOfWeek counts.
const char* const dayKeys[] = {"mon", "tue", "wed", "thu", "fri", "sat", "sun"};

} // namespace

std::optional<std::string> loadWorkingHoursFixture(BackendState& state, const QJsonObject& fixture,
                                                   const QDateTime& anchor) {
    if (!fixture.contains("workingHours"))
        return std::nullopt;
    if (!fixture.value("workingHours").isArray())
        return "\"workingHours\" must be a list of {\"start\", \"end\"}";
    QTimeZone zone = QTimeZone::utc();
    if (fixture.contains("timeZone"))
        zone = QTimeZone(fixture.value("timeZone").toString().toUtf8());
    if (!zone.isValid())
        return "unknown timeZone";
    const QDateTime local = anchor.toTimeZone(zone);
    const QDate today = local.date();
    QJsonArray intervals;
    for (const auto& value : fixture.value("workingHours").toArray()) {
        const QJsonObject interval = value.toObject();
        const auto start = relativeSeconds(interval.value("start").toString());
        const auto end = relativeSeconds(interval.value("end").toString());
        if (!start || !end)
            return "a working interval needs a relative \"start\" and \"end\"";
        // With a local anchor of 16:30, "-1h" and "+2m" give 15:30 and 16:32. At 23:59 the same
        // "+2m" falls on the next day and the fixture is refused, so the result can depend on the
        // time of the start.
        const QDateTime from = local.addSecs(*start);
        const QDateTime to = local.addSecs(*end);
        if (from.date() != today || to.date() != today || !(from < to))
            return "a working interval must start before it ends, within today";
        intervals.append(
            QJsonObject{{"start", from.time().toString("H:mm")}, {"end", to.time().toString("H:mm")}});
    }
    // The setting is written as one whole object, so the other days have to be copied from the
    // profile first.
    QJsonObject hours = state.profile().value("settings").toObject().value("workingHours").toObject();
    if (fixture.value("workEveryDay").toBool())
        for (const char* key : dayKeys)
            if (hours.value(key).toObject().value("intervals").toArray().isEmpty())
                hours.insert(
                    QString::fromLatin1(key),
                    QJsonObject{{"intervals", QJsonArray{QJsonObject{{"start", "9:00"}, {"end", "17:00"}}}}});
    // Comes after the workEveryDay loop, so the fixture's intervals replace a 9:00 to 17:00 filled
    // in for today; an empty list leaves today without work. dayOfWeek runs from 1 to 7, so
    // Wednesday, 3, takes index 2.
    hours.insert(QString::fromLatin1(dayKeys[today.dayOfWeek() - 1]), QJsonObject{{"intervals", intervals}});
    state.overrideSetting("workingHours", hours);
    return std::nullopt;
}

} // namespace kavri::backend
