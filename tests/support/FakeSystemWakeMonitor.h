/*
 * Turns each wake() call into one SystemWake event for whoever has subscribed to wakePublisher()
 * by then.
 */
#pragma once

#include "platform/session/SystemWakeMonitoring.h"

namespace kavri::test {

// Wakes on demand.
class FakeSystemWakeMonitor final : public SystemWakeMonitoring {
public:
    Publisher<SystemWake> wakePublisher() const override { return wakes_.publisher(); }
    void wake() const { wakes_.send({}); }

private:
    PassthroughSubject<SystemWake> wakes_;
};

} // namespace kavri::test
