// The notifications' container registrations: one notification center behind every interface,
// one toast window for the process, and the focus engine's skip rule found when it is there.

#include "notifications/NotificationsRegistrations.h"
#include "calendar/contracts/ToastDispatching.h"
#include "core/UserNotificationsHandling.h"
#include "notifications/MeetingNotificationClearing.h"
#include "notifications/MeetingReminding.h"
#include "notifications/UserNotificationsEventPrompting.h"
#include "notifications/UserNotificationsFocusPrompting.h"
#include "platform/Clock.h"
#include "platform/Container.h"
#include "platform/sound/SoundPlaying.h"
#include "support/ManualClock.h"

#include <gtest/gtest.h>

namespace kavri::test {
namespace {

// Builds a container from the notification registrations plus a manual clock, then resolves the
// interfaces and checks which of them share an object. The clock has to be supplied here under the
// Clock interface, since the test provides the time source itself.
TEST(NotificationsRegistrations, OneInstanceBehindEachGroupOfInterfaces) {
    Container container([](Container& c) {
        c.add<ManualClock>([](Container&) { return std::make_shared<ManualClock>(); })
            .as<Clock>()
            .lifetime(Lifetime::process);
        registerNotifications(c, [] {});
    });
    const auto handling = container.resolve<UserNotificationsHandling>();
    ASSERT_NE(handling, nullptr);
    // One object seen through different base classes can have different pointer values. A
    // dynamic_cast to void* gives the address of the whole object, so equality here means the same
    // instance.
    EXPECT_EQ(dynamic_cast<void*>(container.resolve<UserNotificationsFocusPrompting>().get()),
              dynamic_cast<void*>(handling.get()));
    EXPECT_EQ(dynamic_cast<void*>(container.resolve<UserNotificationsEventPrompting>().get()),
              dynamic_cast<void*>(handling.get()));
    EXPECT_EQ(dynamic_cast<void*>(container.resolve<MeetingNotificationClearing>().get()),
              dynamic_cast<void*>(handling.get()));
    // Two resolves must give the same dispatcher; a second one would mean a second toast window.
    EXPECT_EQ(container.resolve<ToastDispatching>(), container.resolve<ToastDispatching>());
    EXPECT_NE(container.resolve<SoundPlaying>(), nullptr);
    EXPECT_NE(container.resolve<MeetingReminding>(), nullptr);
}

} // namespace
} // namespace kavri::test
