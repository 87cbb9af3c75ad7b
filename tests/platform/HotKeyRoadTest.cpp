#include "platform/Preferences.h"
#include "platform/hotkeys/HotKeyService.h"
#include "platform/hotkeys/HotKeySystem.h"
#include "platform/hotkeys/PortalShortcuts.h"
#include "platform/hotkeys/RoutedHotKeyService.h"
#include "support/Await.h"
#include "support/FakeKeyGrabber.h"
#include "support/PortalShortcutsStandIn.h"
#include "support/QtPrinters.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusPendingCall>

#include <gtest/gtest.h>

using namespace kavri;
using Options = test::PortalShortcutsStandIn::Options;

namespace {

const KeyCombination altB{11, CarbonModifiers::option};
const HotKeyName openMenu{"openMenuShortcut", altB};
// Without a default this name has nothing to grab, so the grabber holds only altB, while the
// portal is still asked for both names.
const HotKeyName createMeeting{"createMeetingShortcut", std::nullopt};

// A start of the application on a session bus where the portal may come late, fail or leave:
// the grabs are a fake grabber whose state outlives each road made from it.
class HotKeyRoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            GTEST_SKIP() << "needs a private D-Bus session (scripts/test)";
        // A store in memory keeps the shortcuts of one case, or of the user, out of the next.
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        logged.clear();
        // Qt takes a plain function pointer here, so the lambda cannot capture, and logged has to
        // be static and cleared for each case. Messages that do not start with this prefix are
        // dropped while the handler is installed.
        previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
            if (text.startsWith("Global hot keys"))
                logged << text;
        });
    }
    // This runs after a skipped SetUp too; previous_ is then null, which gives Qt its default
    // handler back.
    void TearDown() override { qInstallMessageHandler(previous_); }

    void serve(Options options = {}) {
        portal = std::make_unique<test::PortalShortcutsStandIn>(std::move(options));
        ASSERT_TRUE(portal->start());
    }

    void launch(bool wayland = true, bool x11 = true) {
        service = std::make_unique<RoutedHotKeyService>(
            QDBusConnection::sessionBus(), wayland, x11,
            [this, x11]() -> std::shared_ptr<HotKeyServicing> {
                // On this path grabs stays null, so a case launched without X11 must not read it.
                if (!x11)
                    return std::make_shared<HotKeyService>(makeUnavailableKeyGrabber());
                auto grabber = std::make_unique<test::FakeKeyGrabber>();
                // The grabber itself moves into the service; the shared state is how a case still
                // sees the grabs and presses keys.
                grabs = grabber->state();
                return std::make_shared<HotKeyService>(std::move(grabber));
            },
            [] {
                return std::make_shared<PortalHotKeyService>(QDBusConnection::sessionBus(),
                                                             [](const QString& name) { return name; });
            });
        for (const auto& name : {openMenu, createMeeting}) {
            service->createName(name.text, name.defaultCombination);
            // The text is copied into the handler because name refers to an element of a temporary
            // list that is gone after the loop.
            service->onKeyUp(name, [this, text = name.text] { keyUps << text; });
        }
    }

    // The service's question has been answered: the bus answers in order.
    static void settle() {
        QDBusPendingCall ping = QDBusConnection::sessionBus().interface()->asyncCall("GetId");
        test::waitUntil([&] { return ping.isFinished(); });
        QCoreApplication::processEvents();
    }

    bool onRoute(HotKeyRoute route) {
        return test::waitUntil([&] { return service->route() == route; });
    }
    bool registered() {
        return test::waitUntil([&] { return service->status(openMenu) == HotKeyStatus::registered; });
    }

    static inline QStringList logged;
    QtMessageHandler previous_ = nullptr;
    std::unique_ptr<test::PortalShortcutsStandIn> portal;
    std::unique_ptr<RoutedHotKeyService> service;
    // State of the grabber made last by the launch factory, null until that factory has run.
    std::shared_ptr<test::FakeKeyGrabber::State> grabs;
    QStringList keyUps;
};

TEST_F(HotKeyRoadTest, APortalThatComesLateTakesTheKeysOverAndTheGrabsServeWhileItIsAway) {
    launch();
    settle();
    // No portal yet: the grabs serve at once, and start-up did not wait.
    EXPECT_EQ(service->route(), HotKeyRoute::x11);
    EXPECT_EQ(grabs->grabbed, QList<KeyCombination>{altB});

    // The portal is activated late (a loaded machine): its arrival on the bus is the answer.
    serve();
    ASSERT_TRUE(onRoute(HotKeyRoute::portal));
    ASSERT_TRUE(registered());
    EXPECT_TRUE(grabs->grabbed.isEmpty());
    // The comparison minds the order: createMeetingShortcut comes first although it was created
    // second.
    EXPECT_EQ(portal->binds().constLast().ids(), (QStringList{"createMeetingShortcut", "openMenuShortcut"}));
    portal->press("openMenuShortcut");
    ASSERT_TRUE(test::waitUntil([&] { return !keyUps.isEmpty(); }));
    EXPECT_EQ(keyUps, QStringList{"openMenuShortcut"});

    // The portal leaves: the grabs take the keys back until it returns, then it takes again the
    // keys the desktop kept, without asking for them again.
    portal.reset();
    ASSERT_TRUE(onRoute(HotKeyRoute::x11));
    EXPECT_EQ(service->status(openMenu), HotKeyStatus::registered);
    grabs->pressAndRelease(altB);
    // One press came through the portal and one through the grab, both to the same handler.
    EXPECT_EQ(keyUps.size(), 2);
    // The empty trigger stands for a name the desktop knows but has no key for. It counts as kept
    // too, so no new bind is expected.
    serve({.held = {{"openMenuShortcut", "Alt+B"}, {"createMeetingShortcut", ""}}});
    ASSERT_TRUE(onRoute(HotKeyRoute::portal));
    ASSERT_TRUE(registered());
    EXPECT_TRUE(portal->binds().isEmpty());
    portal->press("openMenuShortcut");
    ASSERT_TRUE(test::waitUntil([&] { return keyUps.size() == 3; }));
}

TEST_F(HotKeyRoadTest, ASlowPortalSessionLeavesTheKeysToTheGrabsUntilItIsBound) {
    // The portal is on the bus, but its backend takes its time with the session (seconds on a
    // cold desktop): no time limit hands the keys over early or gives the portal up.
    serve({.holdSessionReplies = true});
    launch();
    // Waiting for the request to reach the portal makes sure that the checks below see a session
    // pending, not one still to be asked for.
    ASSERT_TRUE(test::waitUntil([&] { return portal->sessionTokens().size() == 1; }));
    settle();
    EXPECT_EQ(service->route(), HotKeyRoute::x11);
    EXPECT_EQ(service->status(openMenu), HotKeyStatus::registered);
    grabs->pressAndRelease(altB);
    EXPECT_EQ(keyUps, QStringList{"openMenuShortcut"});

    portal->answerSessions();
    ASSERT_TRUE(onRoute(HotKeyRoute::portal));
    ASSERT_TRUE(registered());
    EXPECT_TRUE(grabs->grabbed.isEmpty());
    EXPECT_EQ(portal->binds().size(), 1);
    portal->press("openMenuShortcut");
    ASSERT_TRUE(test::waitUntil([&] { return keyUps.size() == 2; }));
    // The long wait led to no second request: the session asked for at the start is the one that
    // got bound.
    EXPECT_EQ(portal->sessionTokens().size(), 1);
}

TEST_F(HotKeyRoadTest, APortalThatCannotServeLeavesTheKeysToTheGrabsAndSaysWhich) {
    serve({.createSessionResponse = 2});
    launch();
    // The route is x11 both before and after the failure, so it cannot show when the answer was
    // handled. The log line can.
    ASSERT_TRUE(test::waitUntil(
        [] { return !logged.isEmpty() && logged.constLast().contains("X11 key grabs instead"); }));
    EXPECT_EQ(service->route(), HotKeyRoute::x11);
    ASSERT_TRUE(registered());
    EXPECT_EQ(grabs->grabbed, QList<KeyCombination>{altB});
    ASSERT_FALSE(logged.isEmpty());
    EXPECT_TRUE(logged.constLast().contains("no session (answer 2)")) << logged.constLast().toStdString();
    EXPECT_TRUE(logged.constLast().contains("Grabbed: openMenuShortcut (Alt+B)"))
        << logged.constLast().toStdString();
}

// A desktop that keeps ending the portal session would leave the keys with no road at all.
TEST_F(HotKeyRoadTest, ADesktopThatKeepsClosingThePortalSessionLeavesTheKeysToTheGrabs) {
    serve();
    launch();
    ASSERT_TRUE(onRoute(HotKeyRoute::portal));
    ASSERT_TRUE(registered());
    // Ends the session and waits for one more token, which shows that the service opened a new
    // session by itself, then for the key to be registered again.
    const auto closeAndRebind = [&](int times) {
        for (int i = 0; i < times; ++i) {
            const auto sessions = portal->sessionTokens().size();
            portal->closeLastSession();
            ASSERT_TRUE(test::waitUntil([&] { return portal->sessionTokens().size() == sessions + 1; }));
            ASSERT_TRUE(registered());
        }
    };
    // A key pressed in between shows the portal works: the count starts again.
    closeAndRebind(3);
    portal->press("openMenuShortcut");
    ASSERT_TRUE(test::waitUntil([&] { return keyUps.size() == 1; }));
    // Six closes by now, but only three since the key press, so the portal keeps the keys.
    closeAndRebind(3);
    EXPECT_EQ(service->route(), HotKeyRoute::portal);

    // The fourth close in a row without a press is the one that makes the service give up.
    portal->closeLastSession();
    ASSERT_TRUE(onRoute(HotKeyRoute::x11));
    EXPECT_EQ(service->status(openMenu), HotKeyStatus::registered);
    EXPECT_EQ(grabs->grabbed, QList<KeyCombination>{altB});
    grabs->pressAndRelease(altB);
    EXPECT_EQ(keyUps.size(), 2);
    ASSERT_FALSE(logged.isEmpty());
    EXPECT_TRUE(logged.constLast().contains("closed our session 4 times"))
        << logged.constLast().toStdString();
    EXPECT_TRUE(logged.constLast().contains("X11 key grabs instead")) << logged.constLast().toStdString();
    settle();
    // The first session and the six reopened ones make seven; the last close was not followed by
    // another.
    EXPECT_EQ(portal->sessionTokens().size(), 7) << "no session after giving up";
    EXPECT_EQ(portal->binds().size(), 1) << "the desktop kept what it was given";
}

TEST_F(HotKeyRoadTest, WithoutAnX11DisplayAFailedPortalLeavesTheKeysUnavailable) {
    serve({.createSessionResponse = 2});
    launch(true, false);
    // With no grabs to fall back on, the route goes to the portal and stays there after the
    // failure; only the status tells that the keys do not work.
    ASSERT_TRUE(onRoute(HotKeyRoute::portal));
    ASSERT_TRUE(test::waitUntil([&] { return service->status(openMenu) == HotKeyStatus::unavailable; }));
    settle();
    EXPECT_EQ(service->route(), HotKeyRoute::portal);
}

TEST_F(HotKeyRoadTest, AnX11SessionNeverAsksThePortal) {
    // The portal is on the bus before the launch, so the empty bind list comes from the session
    // type and not from a missing portal.
    serve();
    launch(false);
    settle();
    EXPECT_EQ(service->route(), HotKeyRoute::x11);
    EXPECT_TRUE(portal->binds().isEmpty());
}

TEST(HotKeyLogTest, ANativeWaylandClientIsNotToldThereIsNoX11Display) {
    // The first two checks belong together: the reason has to name the setting and must not also
    // claim that the display is missing.
    EXPECT_TRUE(whyNoX11Grabs("wayland", true).contains("QT_QPA_PLATFORM=xcb"));
    EXPECT_FALSE(whyNoX11Grabs("wayland", true).contains("no X11 display"));
    EXPECT_TRUE(whyNoX11Grabs("offscreen", false).startsWith("there is no X11 display"));
}

} // namespace
