#pragma once

#include "core/Internationalizing.h"
#include "core/TimerScheduling.h"
#include "platform/Clock.h"
#include "platform/NetworkReachability.h"

#include <memory>

namespace kavri {

// Fires `dayStarted`, then `dailyRefresh`, at 00:00:01 local time every day. The deadline is a
// wall-clock one, computed afresh after each tick and after every time-zone change, so it stays
// at local midnight across daylight-saving changes and fires right after a wake that slept
// through it. While the network is unreachable at the tick, `dailyRefresh` waits for the
// network and fires on each change to a reachable network until the next tick.
class TimerScheduler final : public TimerScheduling {
public:
    TimerScheduler(std::shared_ptr<Internationalizing> i18n, std::shared_ptr<Clock> clock,
                   std::shared_ptr<NetworkReachability> reachability);
    TimerScheduler(const TimerScheduler&) = delete;
    TimerScheduler& operator=(const TimerScheduler&) = delete;

    Publisher<std::monostate> dailyRefresh() const override { return dailyRefresh_.publisher(); }
    Publisher<std::monostate> dayStarted() const override { return dayStarted_.publisher(); }

private:
    void arm();
    void tick();

    std::shared_ptr<Internationalizing> i18n_;
    std::shared_ptr<Clock> clock_;
    std::shared_ptr<NetworkReachability> reachability_;
    PassthroughSubject<std::monostate> dailyRefresh_;
    PassthroughSubject<std::monostate> dayStarted_;
    AnyCancellable deadline_;
    AnyCancellable listening_;
    AnyCancellable zoneChanges_;
};

} // namespace kavri
