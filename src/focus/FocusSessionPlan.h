#pragma once

// The running session's frames as the user left them (a skipped break shrunk to the part spent),
// kept over a restart: the session the back-end still holds goes on with them when restored.

#include "account/FocusPlan.h"
#include "account/ProfileFocusSession.h"
#include "core/PreferenceKeys.h"

#include <QString>

#include <optional>
#include <vector>

namespace kavri {

struct FocusSessionPlan {
    QString sessionId;
    std::vector<FocusTimeFrame> frames;
    bool operator==(const FocusSessionPlan&) const = default;
};
QJsonValue toJson(const FocusSessionPlan& value);
bool fromJson(const QJsonValue& json, FocusSessionPlan& out);

namespace PreferenceKeys {
inline const Key<std::optional<FocusSessionPlan>> focusSessionPlan{"focusSessionPlan",
                                                                   std::optional<FocusSessionPlan>()};
} // namespace PreferenceKeys

// The frames kept for this session, when they add up to its length (a skip the back-end carried out
// after they were kept, or a change made on another device, makes them another plan's); a plan
// kept for another session is forgotten.
std::optional<std::vector<FocusTimeFrame>> takeKeptPlan(const ProfileActiveFocusSession& session);
// Keeps the session's frames; none forgets them.
void keepPlan(const QString& sessionId, const std::vector<FocusTimeFrame>& frames);
void forgetKeptPlan();

// The stored profile names the session the back-end holds as far as this process knows: a run
// that follows a crash finds there a session started here after the last fetch of the profile,
// and not one ended here.
void keepInStoredProfile(const std::optional<ProfileActiveFocusSession>& session);

} // namespace kavri
