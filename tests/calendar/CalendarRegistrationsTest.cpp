/*
 * Builds the dependency container with the core, networking and calendar registrations, plus test
 * doubles for the clock, network, wake monitor, keychain, user data and focus handling. It then
 * resolves calendar services in pairs and compares the pointers. Equal pointers show that a
 * registration hands out one instance, and unequal ones show a new object per resolve. All
 * registrations come before the first resolve, so the whole graph is in place when objects are
 * built.
 */
#include "calendar/CalendarRegistrations.h"
#include "api/ApiRegistrations.h"
#include "calendar/AdhocMeetingCreation.h"
#include "calendar/CalendarServicing.h"
#include "calendar/MeetingLinkRouting.h"
#include "calendar/events/EventsRepresentationObserving.h"
#include "calendar/push/PollingPushTransport.h"
#include "calendar/workday/WorkDayOperating.h"
#include "core/CoreRegistrations.h"
#include "core/RemoteNotificationObserving.h"
#include "fakes/FlowDoubles.h"
#include "platform/Container.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"
#include "support/FakeNetworkReachability.h"
#include "support/FakeSystemWakeMonitor.h"
#include "support/ManualClock.h"
#include "support/MemoryKeychain.h"

#include <gtest/gtest.h>

using namespace kavri;
using namespace kavri::test;

TEST(CalendarRegistrations, TheFlowResolvesWithItsLifetimes) {
    // The store is set through a static call, not through the container, so it goes in before any
    // service that might read preferences is registered or built.
    Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
    Container c;
    registerCoreServices(c);
    registerNetworking(c);
    c.add<ManualClock>([](Container&) { return std::make_shared<ManualClock>(); })
        .as<Clock>()
        .lifetime(Lifetime::process);
    c.add<FakeNetworkReachability>([](Container&) { return std::make_shared<FakeNetworkReachability>(); })
        .as<NetworkReachability>()
        .lifetime(Lifetime::process);
    c.add<FakeSystemWakeMonitor>([](Container&) { return std::make_shared<FakeSystemWakeMonitor>(); })
        .as<SystemWakeMonitoring>()
        .lifetime(Lifetime::process);
    c.add<MemoryKeychain>([](Container&) {
         return std::make_shared<MemoryKeychain>();
     }).as<KeychainOperating>();
    c.add<FakeUserProfileManagement>([](Container&) { return std::make_shared<FakeUserProfileManagement>(); })
        .as<UserProfileManagement>()
        .lifetime(Lifetime::shared);
    c.add<FakeUserPreferenceObserver>(
         [](Container&) { return std::make_shared<FakeUserPreferenceObserver>(); })
        .as<UserPreferenceObserving>()
        .lifetime(Lifetime::shared);
    c.add<RecordingDND>([](Container&) { return std::make_shared<RecordingDND>(); }).as<FocusDNDHandling>();
    registerCalendar(c);

    // Holding the first result in a variable keeps that instance alive, so the comparison does not
    // depend on the container owning it.
    const auto observer = c.resolve<EventsRepresentationObserving>();
    EXPECT_EQ(observer, c.resolve<EventsRepresentationObserving>());
    const auto repository = c.resolve<EventsAggregating>();
    EXPECT_EQ(repository, c.resolve<EventsAggregating>());
    EXPECT_EQ(c.resolve<RemoteNotificationObserving>(), c.resolve<RemoteNotificationObserving>());
    EXPECT_EQ(c.resolve<MeetingLinkRouting>(), c.resolve<MeetingLinkRouting>());
    EXPECT_EQ(c.resolve<EventInfoExtracting>(), c.resolve<EventInfoExtracting>());
    // Both temporaries live until the comparison ends, so a second object cannot reuse the address
    // of the first and look equal by accident.
    EXPECT_NE(c.resolve<CalendarServicing>(), c.resolve<CalendarServicing>());
    EXPECT_NE(c.resolve<AdhocMeetingCreation>(), c.resolve<AdhocMeetingCreation>());
    EXPECT_NE(c.resolve<WorkDayOperating>(), nullptr);
    EXPECT_EQ(c.resolve<PollingPushTransport>(), c.resolve<PollingPushTransport>());
}
