/*
 * Checks how registerStatusBar wires the status bar into a container, with the test world's manual
 * clock put in first. One test follows ownership, from the resolved status bar to the router it
 * keeps alive; the other swaps in the world's fakes and counts how often the events repository is
 * built. The fakes are added before the view model is resolved, so that it is built from them.
 */
#include "StatusBarTestKit.h"

#include "app/MainRouter.h"
#include "app/StatusBarController.h"
#include "app/StatusBarRegistrations.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"

#include <gtest/gtest.h>

using namespace kavri;

namespace {

class StatusBarRegistrationsTest : public ::testing::Test {
protected:
    // A fresh in-memory store here and in the destructor keeps one test's preferences out of the
    // next.
    StatusBarRegistrationsTest() {
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        container.add<test::ManualClock>([clock = world.clock](Container&) { return clock; })
            .as<Clock>()
            .lifetime(Lifetime::process);
        registerStatusBar(container);
    }
    ~StatusBarRegistrationsTest() override {
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
    }

    test::StatusBarWorld world;
    Container container;
};

TEST_F(StatusBarRegistrationsTest, TheStatusBarIsTheMainRoutersControllerAndKeepsTheRouter) {
    auto statusBar = container.resolve<StatusBarControlling>();
    // The shared pointer from resolve dies with this statement, so a router still alive afterwards
    // must be owned elsewhere.
    const std::weak_ptr<MainRouter> router = container.resolve<MainRouter>();
    ASSERT_FALSE(router.expired()) << "held through the controller";
    EXPECT_EQ(statusBar.get(), &router.lock()->statusBarController());
    EXPECT_EQ(container.resolve<StatusBarControlling>(), statusBar);
    EXPECT_NE(statusBar->menuWrapperViewPopover(), nullptr);

    // Drops the test's last reference; the router going with it shows that the container keeps
    // neither alive.
    statusBar.reset();
    EXPECT_TRUE(router.expired());
}

TEST_F(StatusBarRegistrationsTest, EventsAreResolvedOnlyOnceSignedIn) {
    int eventResolutions = 0;
    container
        .add<test::FakeEventsRepository>([&](Container&) {
            ++eventResolutions;
            return world.events;
        })
        .as<EventsAggregating>();
    container.add<test::FakeProfileManagement>([&](Container&) { return world.user; })
        .as<UserProfileManagement>();
    container.add<test::FakePreferenceObserver>([&](Container&) { return world.preferences; })
        .as<UserPreferenceObserving>();
    container.add<EventUtility>([&](Container&) { return world.utility; }).as<EventInfoExtracting>();

    const auto viewModel = container.resolve<StatusBarViewModel>();
    // Resolving the view model alone must not build the repository; signing in does, and just
    // once.
    EXPECT_EQ(eventResolutions, 0);
    world.signIn();
    EXPECT_EQ(eventResolutions, 1);
    world.show({world.event("e1", "Planning", 300)});
    EXPECT_EQ(viewModel->barItemElementsSubject().value().title, "Planning (in 6m)");
    // Without a focus subsystem nobody is focusing, and the item still refreshes.
    EXPECT_EQ(viewModel->nextEvent()->identifier(), "e1");
}

} // namespace
