#pragma once

// A focus start that left without an answer yet, kept over a restart: a process that ended while
// it was on its way (a crash, a quit) leaves it to the next one, which reads the back-end for it as
// for any start with no answer, instead of losing a session the back-end may carry out.

#include "account/FocusPlan.h"
#include "core/PreferenceKeys.h"
#include "focus/FocusServicing.h"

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
// profile tells which as it tells of any session. This machine's clock may have been set since the
// start left: the back-end's (`onBackendClock`, when an answer told it) must agree, and alone tells
// the age of a start stamped after this machine's now.
bool outlivedItsReadBacks(const PendingFocusStart& start, const QDateTime& now,
                          const std::optional<QDateTime>& onBackendClock);

namespace PreferenceKeys {
inline const Key<std::optional<PendingFocusStart>> focusStartOnItsWay{"focusStartOnItsWay",
                                                                      std::optional<PendingFocusStart>()};
} // namespace PreferenceKeys

} // namespace kavri
