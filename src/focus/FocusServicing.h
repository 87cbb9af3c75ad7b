#pragma once

#include "account/ProfileFocusSession.h"
#include "api/EmptyResponse.h"
#include "api/NetworkingError.h"
#include "platform/Reactive.h"

#include <QJsonValue>

#include <optional>

namespace kavri {

struct FocusStartRequest {
    std::optional<QString> goal;
    qint64 durationInSeconds = 0;
    std::optional<FocusModeSlackStatusSettings> slack;
    bool operator==(const FocusStartRequest&) const = default;
};
QJsonValue toJson(const FocusStartRequest& value);
bool fromJson(const QJsonValue& json, FocusStartRequest& out);

struct FocusUpdateRequest {
    std::optional<QString> goal;
    // Negative shortens the session.
    std::optional<qint64> extensionInSeconds;
    std::optional<FocusModeSlackStatusSettings> slack;
    bool operator==(const FocusUpdateRequest&) const = default;
};
QJsonValue toJson(const FocusUpdateRequest& value);
bool fromJson(const QJsonValue& json, FocusUpdateRequest& out);

// The back-end's focus endpoints; every answer arrives on the main thread.
class FocusServicing {
public:
    virtual ~FocusServicing() = default;
    // Sent once: each start also writes a blocker event into the user's calendar. When its answer
    // is lost the profile is read: a running session of the request's length other than
    // `runningBefore` is this start's; with none, the start is sent once more.
    virtual Publisher<ProfileActiveFocusSession, NetworkingError>
    startFocus(const FocusStartRequest& request, const std::optional<QString>& runningBefore) = 0;
    virtual Publisher<ProfileActiveFocusSession, NetworkingError>
    updateFocus(const FocusUpdateRequest& request) = 0;
    virtual Publisher<EmptyResponse, NetworkingError> endFocus() = 0;
};

} // namespace kavri
