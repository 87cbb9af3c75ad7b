/*
 * Resolves every core service from one container and compares the pointers, which shows whether a
 * service is shared, built anew for each caller, or kept only while someone holds it.
 */
#include "core/CoreRegistrations.h"
#include "core/ClipboardAccess.h"
#include "core/DateConverting.h"
#include "core/Internationalizing.h"
#include "core/MailComposing.h"
#include "core/NonFatalError.h"
#include "core/PreferenceKeys.h"
#include "core/ShellExecutor.h"
#include "core/TimerScheduling.h"
#include "core/UrlOpening.h"

#include <gtest/gtest.h>

using namespace kavri;

namespace {

TEST(CoreRegistrations, GiveEachServiceItsLifetime) {
    // The in-memory store goes in before the container exists, so a service that reads preferences
    // finds a fresh store.
    Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
    Container container(registerCoreServices);

    EXPECT_EQ(container.resolve<Internationalizing>(), container.resolve<Internationalizing>());
    EXPECT_EQ(container.resolve<DateConverting>(), container.resolve<DateConverting>());
    EXPECT_EQ(container.resolve<ClipboardAccess>(), container.resolve<ClipboardAccess>());
    EXPECT_EQ(container.resolve<NonFatalErrorLogging>(), container.resolve<NonFatalErrorLogging>());
    EXPECT_EQ(container.resolve<UrlOpening>(), container.resolve<UrlOpening>());

    // Both temporaries live until the comparison ends, so a second instance cannot reuse the first
    // one's address and look equal by chance.
    EXPECT_NE(container.resolve<MailComposing>(), container.resolve<MailComposing>());
    EXPECT_NE(container.resolve<ShellExecutor>(), container.resolve<ShellExecutor>());
    EXPECT_NE(container.resolve<ShellExecuting>(), nullptr);

    auto held = container.resolve<TimerScheduling>();
    EXPECT_EQ(container.resolve<TimerScheduling>(), held);
    // The weak pointer expires only if the container keeps no strong reference of its own.
    std::weak_ptr<TimerScheduling> released = held;
    held.reset();
    EXPECT_TRUE(released.expired());
}

} // namespace
