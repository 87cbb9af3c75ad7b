#include "review/MoodTrackingService.h"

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
    out.selectedMood = score ? fromRaw<Mood>(*score + 2) : std::nullopt;
    out.mood = out.selectedMood ? score : std::nullopt;
    return true;
}

MoodTrackingService::Config MoodTrackingService::Config::dailyMood(const TrackMoodRequest& request) {
    return {Case::dailyMood, toJson(request).toObject()};
}

MoodTrackingService::Config MoodTrackingService::Config::fetchDayMood(const QString& day) {
    return {Case::fetchDayMood, QJsonObject{{"day", day}}};
}

MoodTrackingService::MoodTrackingService(std::shared_ptr<HTTPServicing> httpService)
    : httpService_(std::move(httpService)) {}

Publisher<EmptyResponse, NetworkingError> MoodTrackingService::dailyMood(const TrackMoodRequest& request) {
    return httpService_->authorizedRequest<EmptyResponse>(Config::dailyMood(request));
}

Publisher<TrackMoodRequest, NetworkingError> MoodTrackingService::fetchDayMood(const QString& day) {
    return httpService_->authorizedRequest<TrackMoodRequest>(Config::fetchDayMood(day));
}

} // namespace kavri
