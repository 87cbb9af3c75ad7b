#pragma once

#include "api/EmptyResponse.h"
#include "api/NetworkingError.h"
#include "platform/Reactive.h"
#include "review/Mood.h"

#include <QJsonValue>

#include <optional>

namespace kavri {

// The day's mood and reflection, as sent and as read back.
struct TrackMoodRequest {
    std::optional<int> mood;
    // "yyyy-MM-dd" in the user's time zone.
    QString day;
    std::optional<QString> reflection;
    std::optional<Mood> selectedMood;
    bool operator==(const TrackMoodRequest&) const = default;
};
// Leaves out what holds nothing; never writes null.
QJsonValue toJson(const TrackMoodRequest& value);
// Only "day" is required; an odd "mood" or "reflection" gives nothing, and the selected mood
// always follows from "mood".
bool fromJson(const QJsonValue& json, TrackMoodRequest& out);

class MoodTrackingServicing {
public:
    virtual ~MoodTrackingServicing() = default;
    virtual Publisher<EmptyResponse, NetworkingError> dailyMood(const TrackMoodRequest& request) = 0;
    virtual Publisher<TrackMoodRequest, NetworkingError> fetchDayMood(const QString& day) = 0;
};

} // namespace kavri
