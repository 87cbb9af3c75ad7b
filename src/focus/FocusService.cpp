#include "focus/FocusService.h"

#include "platform/Json.h"

namespace kavri {

QJsonValue toJson(const FocusStartRequest& value) {
    QJsonObject o;
    json::write(o, "goal", value.goal);
    json::write(o, "durationInSeconds", value.durationInSeconds);
    if (value.slack)
        o.insert("slack", toJson(*value.slack));
    return o;
}

bool fromJson(const QJsonValue& json, FocusStartRequest& out) {
    const QJsonObject o = json.toObject();
    return json.isObject() && json::read(o, "goal", out.goal) &&
           json::read(o, "durationInSeconds", out.durationInSeconds) && json::read(o, "slack", out.slack);
}

QJsonValue toJson(const FocusUpdateRequest& value) {
    QJsonObject o;
    json::write(o, "goal", value.goal);
    json::write(o, "extensionInSeconds", value.extensionInSeconds);
    if (value.slack)
        o.insert("slack", toJson(*value.slack));
    return o;
}

bool fromJson(const QJsonValue& json, FocusUpdateRequest& out) {
    const QJsonObject o = json.toObject();
    return json.isObject() && json::read(o, "goal", out.goal) &&
           json::read(o, "extensionInSeconds", out.extensionInSeconds) && json::read(o, "slack", out.slack);
}

FocusService::Config FocusService::Config::start(const FocusStartRequest& request) {
    return {Case::start, toJson(request).toObject()};
}

FocusService::Config FocusService::Config::update(const FocusUpdateRequest& request) {
    return {Case::update, toJson(request).toObject()};
}

FocusService::Config FocusService::Config::end() {
    return {Case::end, {}};
}

std::optional<QString> FocusService::Config::path() const {
    switch (case_) {
    case Case::start:
        return QStringLiteral("focus/start");
    case Case::update:
        return QStringLiteral("focus/update");
    case Case::end:
        return QStringLiteral("focus/end");
    }
    return std::nullopt;
}

FocusService::FocusService(std::shared_ptr<HTTPServicing> httpService)
    : httpService_(std::move(httpService)) {}

Publisher<ProfileActiveFocusSession, NetworkingError>
FocusService::startFocus(const FocusStartRequest& request) {
    return httpService_->authorizedRequest<ProfileActiveFocusSession>(Config::start(request));
}

Publisher<ProfileActiveFocusSession, NetworkingError>
FocusService::updateFocus(const FocusUpdateRequest& request) {
    return httpService_->authorizedRequest<ProfileActiveFocusSession>(Config::update(request));
}

Publisher<EmptyResponse, NetworkingError> FocusService::endFocus() {
    return httpService_->authorizedRequest<EmptyResponse>(Config::end());
}

} // namespace kavri
