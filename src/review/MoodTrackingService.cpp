/*
 * Turns the two mood calls into request configurations and hands them to the HTTP service, whose
 * publisher goes straight back to the caller with its result or error.
 */
#include "review/MoodTrackingService.h"

#include "platform/Json.h"

namespace kavri {

MoodTrackingService::Config MoodTrackingService::Config::dailyMood(const TrackMoodRequest& request) {
    return {Case::dailyMood, toJson(request).toObject()};
}

MoodTrackingService::Config MoodTrackingService::Config::fetchDayMood(const QString& day) {
    // The day travels as a parameter, since both calls share one path.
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
