#include "core/I18N.h"

namespace kavri {

I18N::I18N(std::shared_ptr<Clock> clock, std::shared_ptr<TimeZoneSource> zones)
    : clock_(std::move(clock))
    , zones_(std::move(zones))
    , timeZone_(zones_->current())
    , locale_(QLocale::system()) {
    subscription_ = zones_->changes().sink([this](const QTimeZone& zone) { timeZoneChanged(zone); });
}

void I18N::timeZoneChanged(const QTimeZone& zone) {
    timeZone_ = zone;
    locale_ = QLocale::system();
    changes_.send(zone);
}

QDateTime I18N::startOfNextDay() const {
    const QDate tomorrow = clock_->utcNow().toTimeZone(timeZone_).date().addDays(1);
    // Where a zone skips midnight, the day starts at its first existing moment.
    return tomorrow.startOfDay(timeZone_).addSecs(1);
}

} // namespace kavri
