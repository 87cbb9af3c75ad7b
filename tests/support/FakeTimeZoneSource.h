/*
 * Holds a time zone that a test replaces with change().
 */
#pragma once

#include "platform/TimeZoneSource.h"

namespace kavri::test {

class FakeTimeZoneSource final : public TimeZoneSource {
public:
    explicit FakeTimeZoneSource(QTimeZone zone)
        : zone_(std::move(zone)) {}

    QTimeZone current() const override { return zone_; }
    Publisher<QTimeZone> changes() const override { return changes_.publisher(); }

    void change(const QTimeZone& zone) {
        // Stored before it is sent, so a subscriber that calls current() while handling the change
        // reads the new zone.
        zone_ = zone;
        changes_.send(zone);
    }

private:
    QTimeZone zone_;
    PassthroughSubject<QTimeZone> changes_;
};

} // namespace kavri::test
