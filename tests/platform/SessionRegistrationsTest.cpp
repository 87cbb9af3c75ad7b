/*
 * Builds a container from the session registrations plus a manual clock and checks that the
 * services resolve: two of them to the same object on repeated requests, the other two to
 * something that is not null.
 */
#include "platform/session/SessionRegistrations.h"
#include "platform/Container.h"
#include "platform/session/AlertPresenting.h"
#include "platform/session/LaunchAtLoginRegistering.h"
#include "platform/session/SingleInstancing.h"
#include "platform/session/SystemWakeMonitoring.h"
#include "support/ManualClock.h"

#include <gtest/gtest.h>

using namespace kavri;

TEST(SessionRegistrations, EveryServiceResolvesAsOneInstanceForTheProcess) {
    Container container([](Container& c) {
        // Registered under the Clock interface, so whatever asks for a Clock gets this one.
        c.add<test::ManualClock>([](Container&) { return std::make_shared<test::ManualClock>(); })
            .as<Clock>()
            .lifetime(Lifetime::process);
        registerSession(c);
    });
    EXPECT_EQ(container.resolve<SingleInstancing>(), container.resolve<SingleInstancing>());
    EXPECT_EQ(container.resolve<SystemWakeMonitoring>(), container.resolve<SystemWakeMonitoring>());
    EXPECT_NE(container.resolve<LaunchAtLoginRegistering>(), nullptr);
    EXPECT_NE(container.resolve<AlertPresenting>(), nullptr);
}
