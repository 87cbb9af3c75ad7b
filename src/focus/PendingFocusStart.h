#pragma once

// A focus start that left without an answer yet, kept over a restart: a process that ended while
// it was on its way (a crash, a quit) leaves it to the next one, which reads the back-end for it as
// for any start with no answer, instead of losing a session the back-end may carry out.

#include "account/FocusPlan.h"
#include "core/PreferenceKeys.h"
#include "focus/FocusServicing.h"

#include <chrono>
#include <optional>
#include <vector>

namespace kavri {

struct PendingFocusStart {
    FocusStartRequest request;
    std::vector<FocusTimeFrame> frames;
    FocusStartOrigin origin;
    bool operator==(const PendingFocusStart&) const = default;
};
QJsonValue toJson(const PendingFocusStart& value);
bool fromJson(const QJsonValue& json, PendingFocusStart& out);

// Whether the start left longer ago than its outcome can stay unknown (its time-out and the
// read-backs after it): the back-end then holds its session, held it, or never will, and its
// profile tells which as it tells of any session. A start of this process counts its age on the
// clock's elapsed time (`elapsed`). One kept over a restart has only its wall stamp, and this
// machine's clock may have been set since it left: the back-end's clock (`onBackendClock`, once an
// answer told it) alone ages it, with this machine's agreeing unless it now reads before the stamp.
bool outlivedItsReadBacks(const PendingFocusStart& start, const QDateTime& now,
                          std::chrono::milliseconds elapsed, const std::optional<QDateTime>& onBackendClock);

namespace PreferenceKeys {
inline const Key<std::optional<PendingFocusStart>> focusStartOnItsWay{"focusStartOnItsWay",
                                                                      std::optional<PendingFocusStart>()};
} // namespace PreferenceKeys

} // namespace kavri
