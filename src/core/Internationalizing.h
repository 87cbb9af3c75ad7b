#pragma once

#include "platform/Reactive.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

namespace kavri {

// The user's locale and calendar (time zone), kept current when the system's time zone changes.
class Internationalizing {
public:
    virtual ~Internationalizing() = default;
    virtual QLocale locale() const = 0;
    virtual QTimeZone timeZone() const = 0;
    // Emits after the system's time zone changed (timeZone() already answers the new one).
    virtual Publisher<QTimeZone> timeZoneChanges() const = 0;
    // Tomorrow at 00:00:01 in the user's time zone.
    virtual QDateTime startOfNextDay() const = 0;
};

} // namespace kavri
