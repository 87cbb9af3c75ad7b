// The mood record's coding, apart from the service so that the decoders build on their own.

#include "review/MoodTrackingServicing.h"

#include "platform/Json.h"

namespace kavri {

QString moodSymbol(Mood mood) {
    switch (mood) {
    case Mood::bad:
        return QString::fromUtf8("\xF0\x9F\x98\xA9");
    case Mood::neutral:
        return QString::fromUtf8("\xF0\x9F\x98\xB6");
    case Mood::good:
        return QString::fromUtf8("\xF0\x9F\x99\x82");
    }
    return {};
}

QJsonValue toJson(const TrackMoodRequest& value) {
    QJsonObject o;
    json::write(o, "mood", value.mood);
    json::write(o, "day", value.day);
    json::write(o, "reflection", value.reflection);
    if (value.selectedMood)
        o.insert("selectedMood", toRaw(*value.selectedMood));
    return o;
}

bool fromJson(const QJsonValue& json, TrackMoodRequest& out) {
    const QJsonObject o = json.toObject();
    if (!json.isObject() || !json::read(o, "day", out.day))
        return false;
    json::tolerate(o, "reflection", out.reflection);
    std::optional<int> score;
    json::tolerate(o, "mood", score);
    // Only -1, 0 and 1 are moods; anything else (however large) is none.
    out.selectedMood = score && *score >= -1 && *score <= 1 ? fromRaw<Mood>(*score + 2) : std::nullopt;
    out.mood = out.selectedMood ? score : std::nullopt;
    return true;
}

} // namespace kavri
