#include "StatusBarTestKit.h"

#include "core/KeyboardShortcutObserver.h"
#include "core/PreferenceKeys.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"
#include "platform/hotkeys/PortalHotKeyService.h"
#include "support/Await.h"
#include "support/PortalShortcutsStandIn.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace kavri;

namespace {

// On a Wayland session whose portal offers global shortcuts, the desktop's Activated and
// Deactivated for the join shortcut join the next meeting as Alt+J does on X11.
TEST(PortalJoinHotKeyTest, TheFourShortcutsBindAndTheJoinShortcutJoinsTheNextMeeting) {
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "needs a private D-Bus session (scripts/test)";
    Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
    Preferences::set(PreferenceKeys::onboardingAllShortcutsEnabled, true);
    Preferences::set(PreferenceKeys::onboardingCompleted, true);
    Preferences::set(PreferenceKeys::demoEvent, true);
    test::PortalShortcutsStandIn portal;
    ASSERT_TRUE(portal.start());

    auto service = std::make_shared<PortalHotKeyService>(QDBusConnection::sessionBus(), ShortcutNames::title);
    auto names = std::make_shared<ShortcutNames>(service);
    auto observer = std::make_shared<KeyboardShortcutObserver>(
        service, names, [](const QString&, const AnalyticsProperties&) {});
    test::StatusBarWorld world;
    auto dependencies = world.dependencies();
    dependencies.shortcutsObserver = observer;
    const auto viewModel = std::make_shared<StatusBarViewModel>(dependencies);
    world.show({world.event("meet", "Standup", 60, 15, "https://meet.google.com/abc-defg-hij")});
    world.signIn();

    observer->startObserving();
    ASSERT_TRUE(test::waitUntil(
        [&] { return service->status(names->joinEventShortcut()) == HotKeyStatus::registered; }));
    // The four shortcuts must arrive in one bind request, not one request each.
    ASSERT_EQ(portal.binds().size(), 1);
    const auto bind = portal.binds().constFirst();
    const struct {
        const char* id;
        const char* trigger;
    } expected[] = {{"openMenuShortcut", "ALT+LOGO+b"},
                    {"joinEventShortcut", "ALT+LOGO+j"},
                    {"createMeetingShortcut", "ALT+LOGO+m"},
                    {"launchFocusMode", "ALT+LOGO+f"}};
    // The count rules out extra shortcuts, as the loop below looks up only the ids it expects.
    EXPECT_EQ(bind.ids().size(), 4);
    for (const auto& e : expected)
        EXPECT_EQ(bind.preferredTrigger(e.id), e.trigger) << e.id;
    EXPECT_EQ(bind.description("joinEventShortcut"), "Join the next meeting");

    portal.press("joinEventShortcut");
    ASSERT_TRUE(test::waitUntil([&] { return !world.links->opened.empty(); }));
    EXPECT_EQ(world.links->opened[0].url.host(), "meet.google.com");
    // The whole log is compared, so a second join or another logged event would fail here too.
    EXPECT_EQ(world.loggedEvents, std::vector<QString>{"joinNextMeetingWithShortcut"});
    Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
}

} // namespace
