#pragma once

#include <QtGlobal>

namespace kavri {

// How long a dismissed card stays away, by how often it was put off before: a day the first
// time, a week the second, then 30 days.
constexpr qint64 reshowDelaySeconds(qint64 postponeCount) {
    return postponeCount == 0 ? 86400 : postponeCount == 1 ? 604800 : 2592000;
}

} // namespace kavri
