/*
 * Turns each summary request into an authorized call on the HTTP service, where the variation
 * picks the path and the template argument picks the type that is decoded.
 */
#include "review/SummaryService.h"

namespace kavri {

// The variation's raw string is part of the path, so changing that string changes the endpoint.
std::optional<QString> SummaryService::Config::path() const {
    return QStringLiteral("me/stats/") + toRaw(variation_) + QStringLiteral("-summary");
}

SummaryService::SummaryService(std::shared_ptr<HTTPServicing> httpService)
    : httpService_(std::move(httpService)) {}

Publisher<DailySummaryResponse, NetworkingError> SummaryService::dailySummary() {
    return httpService_->authorizedRequest<DailySummaryResponse>(Config::summary(SummaryVariation::daily));
}

Publisher<WeeklySummaryResponse, NetworkingError> SummaryService::weeklySummary() {
    return httpService_->authorizedRequest<WeeklySummaryResponse>(Config::summary(SummaryVariation::weekly));
}

} // namespace kavri
