#pragma once

// The running session's frames as the user left them (a skipped break shrunk to the part spent),
// kept over a restart: the session the back-end still holds goes on with them when restored.

#include "account/FocusPlan.h"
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

} // namespace kavri
