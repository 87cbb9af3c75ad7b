/*
 * Converts the small preference records to JSON values and back. Each toJson writes an object
 * whose keys the matching fromJson looks up again, and fromJson checks every field it needs before
 * it assigns to `out`, so a false return leaves the caller's record as it was. Extra keys are
 * ignored. DailyFocusSuggestion can also be written as text, which is the form its Codec stores.
 */
#include "core/StoredRecords.h"

#include <QJsonObject>

#include <cmath>

namespace kavri {

namespace {
// A JSON number is judged by its value: 3 and 3.0 pass, 3.5 does not, and a string such as "3"
// fails the type test.
bool isIntegral(const QJsonValue& v) {
    return v.isDouble() && std::floor(v.toDouble()) == v.toDouble();
}
} // namespace

QJsonValue toJson(const DailyFocusSuggestion& value) {
    return QJsonObject{{"lastShownTime", value.lastShownTime},
                       {"nextTimeToShow", value.nextTimeToShow},
                       {"showDuration", value.showDuration},
                       {"postponeCount", value.postponeCount}};
}

QString storedText(const DailyFocusSuggestion& value) {
    using preferences::encodeJsonText;
    // The arguments follow the order of the markers, so the text must change together with them. A
    // count of 2 goes in as the double 2, through the same encoder as the times.
    return QStringLiteral(R"({"lastShownTime":%1,"nextTimeToShow":%2,"showDuration":%3,"postponeCount":%4})")
        .arg(encodeJsonText(value.lastShownTime), encodeJsonText(value.nextTimeToShow),
             encodeJsonText(value.showDuration), encodeJsonText(double(value.postponeCount)));
}

bool fromJson(const QJsonValue& json, DailyFocusSuggestion& out) {
    const QJsonObject o = json.toObject();
    const auto last = o.value("lastShownTime"), next = o.value("nextTimeToShow"),
               show = o.value("showDuration"), count = o.value("postponeCount");
    // A missing key reads as undefined and fails its type test, so all four fields are required. A
    // postponeCount of 1.5 rejects the whole record instead of being rounded.
    if (!json.isObject() || !last.isDouble() || !next.isDouble() || !show.isDouble() || !isIntegral(count))
        return false;
    out = {last.toDouble(), next.toDouble(), show.toDouble(), static_cast<qint64>(count.toDouble())};
    return true;
}

QJsonValue toJson(const DNDShortcutState& value) {
    return QJsonObject{{"focusEnabled", value.focusEnabled},
                       {"meetingEnabled", value.meetingEnabled},
                       {"installed", value.installed}};
}

bool fromJson(const QJsonValue& json, DNDShortcutState& out) {
    const QJsonObject o = json.toObject();
    const auto focus = o.value("focusEnabled"), meeting = o.value("meetingEnabled"),
               installed = o.value("installed");
    if (!json.isObject() || !focus.isBool() || !meeting.isBool() || !installed.isBool())
        return false;
    out = {focus.toBool(), meeting.toBool(), installed.toBool()};
    return true;
}

QJsonValue toJson(const GoalResponse& value) {
    QJsonObject o{{"id", value.id}, {"day", value.day}, {"goal", value.goal}};
    // An empty optional leaves its key out altogether; fromJson reads a missing key back as empty.
    if (value.isCompleted)
        o.insert("isCompleted", *value.isCompleted);
    if (value.completedAt)
        o.insert("completedAt", *value.completedAt);
    return o;
}

bool fromJson(const QJsonValue& json, GoalResponse& out) {
    const QJsonObject o = json.toObject();
    const auto id = o.value("id"), day = o.value("day"), goal = o.value("goal");
    if (!json.isObject() || !id.isString() || !day.isString() || !goal.isString())
        return false;
    // The optional fields are still unchecked here, so the result is gathered in a local and a
    // wrong type further down cannot leave `out` half filled.
    GoalResponse r{id.toString(), day.toString(), goal.toString(), std::nullopt, std::nullopt};
    const auto completed = o.value("isCompleted");
    // Missing and null both mean "no value"; a value of another type, such as the number 1,
    // rejects the record.
    if (!completed.isUndefined() && !completed.isNull()) {
        if (!completed.isBool())
            return false;
        r.isCompleted = completed.toBool();
    }
    const auto at = o.value("completedAt");
    if (!at.isUndefined() && !at.isNull()) {
        if (!at.isString())
            return false;
        r.completedAt = at.toString();
    }
    out = std::move(r);
    return true;
}

} // namespace kavri
