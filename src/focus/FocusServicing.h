#pragma once

#include "account/ProfileFocusSession.h"
#include "api/EmptyResponse.h"
#include "api/NetworkingError.h"
#include "platform/Reactive.h"

#include <QDateTime>
#include <QJsonValue>
#include <QStringList>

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

// What this machine knew as a start left. A session read back later that is one of these, or
// that began before the start left, is not that start's: another device's, or the one replaced.
struct FocusStartOrigin {
    QStringList knownSessionIds;
    // By this machine's clock.
    QDateTime sentAt;
    bool operator==(const FocusStartOrigin&) const = default;
};

// What a read of the profile found for a start with no answer: the session the back-end holds
// (none when it holds none), and whether it is that start's.
struct StartReadBack {
    std::optional<ProfileActiveFocusSession> session;
    bool thisStart = false;
};

// The back-end's focus endpoints; every answer arrives on the main thread.
class FocusServicing {
public:
    virtual ~FocusServicing() = default;
    // Sent once: each start also writes a blocker event into the user's calendar. When the
    // connection ended before its answer the profile is read: a running session of the request's
    // length begun after the start left (by the back-end's clock, as the answer's Date tells it)
    // is this start's; with none, the start is sent once more.
    // A start not answered in time fails at once: the back-end may still carry it out.
    virtual Publisher<ProfileActiveFocusSession, NetworkingError>
    startFocus(const FocusStartRequest& request, const FocusStartOrigin& origin) = 0;
    // Reads the profile: the session the back-end runs, and whether it is that start's.
    virtual Publisher<StartReadBack, NetworkingError> readBackStart(const FocusStartRequest& request,
                                                                    const FocusStartOrigin& origin) = 0;
    virtual Publisher<ProfileActiveFocusSession, NetworkingError>
    updateFocus(const FocusUpdateRequest& request) = 0;
    virtual Publisher<EmptyResponse, NetworkingError> endFocus() = 0;
};

} // namespace kavri
