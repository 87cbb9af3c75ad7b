#pragma once

#include "core/Internationalizing.h"
#include "platform/Clock.h"

#include <memory>

namespace kavri::test {

// The user's calendar fixed to `zone` (UTC unless a test sets it) and the "en_GB" locale; the
// next day starts by the given clock.
class FixedInternationalizing final : public Internationalizing {
public:
    explicit FixedInternationalizing(std::shared_ptr<const Clock> clock)
        : clock_(std::move(clock)) {}
    QTimeZone zone = QTimeZone::utc();

    QLocale locale() const override { return QLocale(QStringLiteral("en_GB")); }
    QTimeZone timeZone() const override { return zone; }
    Publisher<QTimeZone> timeZoneChanges() const override { return empty<QTimeZone>(false); }
    QDateTime startOfNextDay() const override {
        return clock_->now().toTimeZone(zone).date().addDays(1).startOfDay(zone).addSecs(1);
    }

private:
    std::shared_ptr<const Clock> clock_;
};

} // namespace kavri::test
