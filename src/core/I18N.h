/*
 * Caches the system's time zone and locale and refreshes both when the zone source reports a
 * change, before passing the new zone on to subscribers.
 */
#pragma once

#include "core/Internationalizing.h"
#include "platform/Clock.h"
#include "platform/TimeZoneSource.h"

#include <memory>

namespace kavri {

class I18N final : public Internationalizing {
public:
    I18N(std::shared_ptr<Clock> clock, std::shared_ptr<TimeZoneSource> zones);

    QLocale locale() const override { return locale_; }
    QTimeZone timeZone() const override { return timeZone_; }
    Publisher<QTimeZone> timeZoneChanges() const override { return changes_.publisher(); }
    QDateTime startOfNextDay() const override;

private:
    void timeZoneChanged(const QTimeZone& zone);

    std::shared_ptr<Clock> clock_;
    std::shared_ptr<TimeZoneSource> zones_;
    QTimeZone timeZone_;
    QLocale locale_;
    PassthroughSubject<QTimeZone> changes_;
    // Declared last, so it is destroyed first, while the members that timeZoneChanged() writes to
    // still exist.
    AnyCancellable subscription_;
};

} // namespace kavri
