#pragma once

// How a setting the user changed is stored and reported to analytics.

#include "core/Analytics.h"
#include "platform/Preferences.h"

namespace kavri {

// A switch's value as analytics carries it.
inline QString boolText(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Stores `value` under `key` and logs `event` with `loggedValue` as its "newValue"; nothing, and
// false, when that value is stored already.
template <class T>
bool storeAndLog(const PreferenceKey<T>& key, const T& value, const QString& event,
                 const QString& loggedValue) {
    if (Preferences::get(key) == value)
        return false;
    Preferences::set(key, value);
    logAnalyticsEvent(event, {{QStringLiteral("newValue"), loggedValue}});
    return true;
}

inline bool storeAndLog(const PreferenceKey<bool>& key, bool value, const QString& event) {
    return storeAndLog(key, value, event, boolText(value));
}

} // namespace kavri
