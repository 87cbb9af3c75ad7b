#pragma once

#include "account/ProfileFocusSession.h"
#include "api/EmptyResponse.h"
#include "api/NetworkingError.h"
#include "platform/Reactive.h"

#include <QDateTime>
#include <QJsonValue>
#include <QStringList>

#include <chrono>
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
    // By this machine's wall clock: the stamp a start kept over a restart has.
    QDateTime sentAt;
    // On the clock's elapsed time, which a step of the wall clock does not move: known to the
    // process the start left from only.
    std::optional<std::chrono::milliseconds> leftAt;
    bool operator==(const FocusStartOrigin&) const = default;
};

// What the back-end holds after a start, as its answer or a read of the profile tells: its session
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
    // is this start's. With none, or with one that shows the start never arrived (the one it was to
    // replace, or one begun before it left), the start is sent once more; another session begun
    // since is the back-end's word (another device's start overtook it), and comes back as not this
    // start's.
    // A start not answered in time fails at once: the back-end may still carry it out.
    virtual Publisher<StartReadBack, NetworkingError> startFocus(const FocusStartRequest& request,
                                                                 const FocusStartOrigin& origin) = 0;
    // Reads the profile: the session the back-end runs, and whether it is that start's.
    virtual Publisher<StartReadBack, NetworkingError> readBackStart(const FocusStartRequest& request,
                                                                    const FocusStartOrigin& origin) = 0;
    virtual Publisher<ProfileActiveFocusSession, NetworkingError>
    updateFocus(const FocusUpdateRequest& request) = 0;
    virtual Publisher<EmptyResponse, NetworkingError> endFocus() = 0;
};

} // namespace kavri
