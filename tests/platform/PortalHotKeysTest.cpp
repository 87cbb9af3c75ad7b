#include "platform/Preferences.h"
#include "platform/dnd/DesktopDoNotDisturb.h"
#include "platform/hotkeys/AskedShortcuts.h"
#include "platform/hotkeys/HotKeyStorage.h"
#include "platform/hotkeys/HotKeySystem.h"
#include "platform/hotkeys/PortalHotKeyService.h"
#include "platform/hotkeys/PortalShortcuts.h"
#include "platform/hotkeys/SystemShortcutSettings.h"
#include "support/Await.h"
#include "support/ChildSession.h"
#include "support/PlasmaNotificationServer.h"
#include "support/PortalShortcutsStandIn.h"
#include "support/QtPrinters.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kavri;
using Options = test::PortalShortcutsStandIn::Options;
using NotificationServer = test::PortalShortcutsStandIn::NotificationServer;

namespace {

const KeyCombination altB{11, CarbonModifiers::option};
const KeyCombination altJ{38, CarbonModifiers::option};
const KeyCombination altM{46, CarbonModifiers::option};
const KeyCombination ctrlShiftK{40, CarbonModifiers::control | CarbonModifiers::shift};

const HotKeyName openMenu{"openMenuShortcut", altB};
const HotKeyName join{"joinEventShortcut", altJ};
const HotKeyName createMeeting{"createMeetingShortcut", std::nullopt};
const HotKeyName launchFocus{"launchFocusMode", KeyCombination{3, CarbonModifiers::option}};
const std::vector<HotKeyName> threeNames{openMenu, join, createMeeting};
// "Turn on more shortcuts": the optional names come with their defaults.
const std::vector<HotKeyName> allShortcutsOn{openMenu, join, {"createMeetingShortcut", altM}, launchFocus};

bool onPrivateBus() {
    return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS");
}

// One launch on a Wayland session: the portal stand-in and the service, whose names log their
// key-ups.
class PortalHotKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!onPrivateBus())
            GTEST_SKIP() << "needs a private D-Bus session (scripts/test)";
        newUser();
    }

    void serve(Options options = {}) {
        portal = std::make_unique<test::PortalShortcutsStandIn>(std::move(options));
        ASSERT_TRUE(portal->start());
    }

    // A start on that desktop, which asks for these names.
    void launch(const std::vector<HotKeyName>& names = threeNames, const QString& desktop = "KDE") {
        service = std::make_unique<PortalHotKeyService>(
            QDBusConnection::sessionBus(), [](const QString& name) { return "Title of " + name; }, nullptr,
            false, desktop);
        failures.clear();
        QObject::connect(service.get(), &PortalHotKeyService::failed,
                         [this](const QString& why) { failures << why; });
        for (const auto& name : names) {
            service->createName(name.text, name.defaultCombination);
            service->onKeyUp(name, [this, text = name.text] { keyUps << text; });
        }
    }
    // The start has listed what the desktop holds and has bound or failed.
    bool settled() {
        return test::waitUntil(
            [&] { return !failures.isEmpty() || service->status(openMenu) == HotKeyStatus::registered; });
    }
    // A start on that desktop that has listed what the desktop holds and had the answer to a
    // binding if it made one.
    bool start(const QString& desktop, const std::vector<HotKeyName>& names = threeNames) {
        service.reset();
        const int lists = portal->lists();
        launch(names, desktop);
        const bool listed = test::waitUntil([&] { return portal->lists() > lists; });
        roundTrip();
        roundTrip();
        return listed;
    }
    // What the desktop's answers were kept with, as the preferences hold it.
    static std::string keptAnswers() {
        return Preferences::store().value(AskedShortcuts::answersKey).toString().toStdString();
    }
    // A user's machine the first time: nothing stored, nothing asked.
    static void newUser() { Preferences::setStore(std::make_shared<MemoryPreferenceStore>()); }

    bool boundTimes(qsizetype count) {
        return test::waitUntil([&] { return portal->binds().size() >= count; }) &&
               test::waitUntil([&] { return service->status(openMenu) != HotKeyStatus::notBound; });
    }

    // Everything the service sent so far has reached the portal: the portal answers in order.
    static void roundTrip() {
        QCoreApplication::processEvents();
        QDBusConnection::sessionBus().call(portal::versionQuery(), QDBus::Block, 5000);
        QCoreApplication::processEvents();
    }

    std::unique_ptr<test::PortalShortcutsStandIn> portal;
    std::unique_ptr<PortalHotKeyService> service;
    QStringList keyUps;
    QStringList failures;
};

TEST_F(PortalHotKeysTest, BindsTheStoredCombinationsOnceAndShowsTheDesktopsTriggers) {
    // The user chose Meta+K for joining in the desktop's dialog.
    serve({.triggers = {{"joinEventShortcut", "Meta+K"}}});
    HotKeyStorage::store(join, ctrlShiftK);
    launch();
    ASSERT_TRUE(boundTimes(1));

    // Every name is offered, so the desktop lets the user give a key to those without one.
    const auto bind = portal->binds().constFirst();
    EXPECT_EQ(bind.ids(), (QStringList{"createMeetingShortcut", "joinEventShortcut", "openMenuShortcut"}));
    EXPECT_EQ(bind.preferredTrigger("createMeetingShortcut"), "");
    EXPECT_EQ(bind.preferredTrigger("openMenuShortcut"), "ALT+b");
    EXPECT_EQ(bind.preferredTrigger("joinEventShortcut"), "CTRL+SHIFT+k");
    EXPECT_EQ(bind.description("joinEventShortcut"), "Title of joinEventShortcut");
    EXPECT_EQ(service->displayText(openMenu), "Alt+B");
    EXPECT_EQ(service->displayText(join), "Meta+K");
    EXPECT_EQ(service->shortcut(join), ctrlShiftK);
    EXPECT_EQ(service->status(join), HotKeyStatus::registered);
    EXPECT_EQ(service->status(createMeeting), HotKeyStatus::unset);
    EXPECT_FALSE(service->recordsCombinations());

    roundTrip();
    EXPECT_EQ(portal->binds().size(), 1);
    EXPECT_EQ(portal->refusedBinds(), 0);
    EXPECT_TRUE(portal->closedSessions().isEmpty());
}

TEST_F(PortalHotKeysTest, TheSessionHandleMayComeAsAnObjectPath) {
    serve({.sessionHandleAsObjectPath = true});
    launch();
    ASSERT_TRUE(boundTimes(1));
    EXPECT_EQ(service->status(openMenu), HotKeyStatus::registered);
}

TEST_F(PortalHotKeysTest, EachPressReachesItsNameOnceAtKeyUp) {
    serve();
    launch();
    ASSERT_TRUE(boundTimes(1));

    portal->activate("joinEventShortcut");
    roundTrip();
    EXPECT_TRUE(keyUps.isEmpty()) << "the key is still down";
    // A held key repeats its key-down.
    portal->activate("joinEventShortcut");
    portal->deactivate("joinEventShortcut");
    portal->press("openMenuShortcut");
    // Neither a key-up without its key-down nor an id we did not offer reaches anyone; a name
    // offered without a key reaches its handler once the user gave it one in the desktop.
    portal->deactivate("openMenuShortcut");
    portal->press("somethingElse");
    portal->press("createMeetingShortcut");
    portal->press("joinEventShortcut");
    ASSERT_TRUE(test::waitUntil([&] { return keyUps.size() >= 4; }));
    roundTrip();
    EXPECT_EQ(keyUps, (QStringList{"joinEventShortcut", "openMenuShortcut", "createMeetingShortcut",
                                   "joinEventShortcut"}));
}

TEST_F(PortalHotKeysTest, AChangeClosesTheSessionAndBindsAnewInAnother) {
    serve();
    launch();
    ASSERT_TRUE(boundTimes(1));
    const QString first = portal->binds().constFirst().session;

    service->setShortcut(createMeeting, altM);
    service->setShortcut(join, ctrlShiftK);
    ASSERT_TRUE(boundTimes(2));
    ASSERT_TRUE(test::waitUntil([&] { return service->status(join) == HotKeyStatus::registered; }));
    EXPECT_EQ(portal->closedSessions(), QStringList{first});
    const auto second = portal->binds().constLast();
    EXPECT_NE(second.session, first);
    EXPECT_EQ(second.preferredTrigger("createMeetingShortcut"), "ALT+m");
    EXPECT_EQ(second.preferredTrigger("joinEventShortcut"), "CTRL+SHIFT+k");

    // Resetting a name without a default offers it without a preferred trigger.
    service->reset({createMeeting});
    ASSERT_TRUE(boundTimes(3));
    EXPECT_EQ(portal->binds().constLast().preferredTrigger("createMeetingShortcut"), "");
    EXPECT_EQ(portal->binds().constLast().preferredTrigger("openMenuShortcut"), "ALT+b");
    EXPECT_EQ(portal->refusedBinds(), 0);

    portal->press("joinEventShortcut");
    ASSERT_TRUE(test::waitUntil([&] { return !keyUps.isEmpty(); }));
    EXPECT_EQ(keyUps, QStringList{"joinEventShortcut"});

    // The session ends with the service.
    const QString last = portal->binds().constLast().session;
    service.reset();
    EXPECT_TRUE(test::waitUntil([&] { return portal->closedSessions().contains(last); }));
}

TEST_F(PortalHotKeysTest, TheBindingAnswerWaitsForTheUserAndAChangeWaitsForIt) {
    serve({.holdBindAnswers = true});
    launch();
    ASSERT_TRUE(test::waitUntil([&] { return portal->heldAnswers() == 1; }));
    EXPECT_EQ(service->status(openMenu), HotKeyStatus::notBound);
    EXPECT_EQ(service->displayText(openMenu), "");

    // The dialog stays open: no second session while the user has not answered.
    service->setShortcut(join, ctrlShiftK);
    roundTrip();
    EXPECT_EQ(portal->binds().size(), 1);
    EXPECT_TRUE(portal->closedSessions().isEmpty());

    portal->answerBinds();
    ASSERT_TRUE(test::waitUntil([&] { return portal->binds().size() == 2 && portal->heldAnswers() == 1; }));
    EXPECT_EQ(portal->closedSessions().size(), 1);
    EXPECT_EQ(portal->binds().constLast().preferredTrigger("joinEventShortcut"), "CTRL+SHIFT+k");
    portal->answerBinds();
    EXPECT_TRUE(test::waitUntil([&] { return service->status(join) == HotKeyStatus::registered; }));
}

TEST_F(PortalHotKeysTest, ShortcutsTheDesktopDidNotBindAreReportedNotBound) {
    const struct {
        const char* why;
        Options options;
        HotKeyStatus openMenu;
    } cases[] = {
        {"left out of the answer", {.leftOut = {"joinEventShortcut"}}, HotKeyStatus::registered},
        {"answered without a trigger", {.withoutTrigger = {"joinEventShortcut"}}, HotKeyStatus::registered},
        {"the user cancelled the dialog", {.bindResponse = 1}, HotKeyStatus::notBound},
    };
    for (const auto& c : cases) {
        newUser();
        serve(c.options);
        launch();
        ASSERT_TRUE(test::waitUntil([&] { return portal->binds().size() == 1; })) << c.why;
        roundTrip();
        QCoreApplication::processEvents();
        EXPECT_EQ(service->status(join), HotKeyStatus::notBound) << c.why;
        EXPECT_EQ(service->displayText(join), "") << c.why;
        EXPECT_EQ(service->status(openMenu), c.openMenu) << c.why;
        service.reset();
        portal.reset();
    }
}

// Binding opens the desktop's dialog or settings: a start binds only what the desktop does not
// hold yet or what changed here since it was asked.
TEST_F(PortalHotKeysTest, ALaterStartBindsOnlyANewNameOrAChangedKey) {
    // The user gave joining Meta+K in the desktop's dialog at the first start.
    serve({.triggers = {{"joinEventShortcut", "Meta+K"}}});
    launch();
    ASSERT_TRUE(boundTimes(1));
    service.reset();

    // The second start finds the names with the desktop and takes its keys as they are.
    launch();
    ASSERT_TRUE(settled());
    EXPECT_EQ(service->displayText(join), "Meta+K");
    EXPECT_EQ(service->status(join), HotKeyStatus::registered);
    portal->press("joinEventShortcut");
    ASSERT_TRUE(test::waitUntil([&] { return !keyUps.isEmpty(); }));
    EXPECT_EQ(keyUps, QStringList{"joinEventShortcut"});
    service.reset();

    // A name offered for the first time is bound once, with all the others.
    launch({openMenu, join, createMeeting, launchFocus});
    ASSERT_TRUE(boundTimes(2));
    EXPECT_EQ(portal->binds().constLast().ids().size(), 4);
    EXPECT_EQ(portal->binds().constLast().preferredTrigger("launchFocusMode"), "ALT+f");
    service.reset();

    // A key changed here (on X11, or where the desktop failed) is bound once.
    HotKeyStorage::store(openMenu, ctrlShiftK);
    launch({openMenu, join, createMeeting, launchFocus});
    ASSERT_TRUE(boundTimes(3));
    EXPECT_EQ(portal->binds().constLast().preferredTrigger("openMenuShortcut"), "CTRL+SHIFT+k");
    service.reset();

    for (int start = 0; start < 2; ++start) {
        launch({openMenu, join, createMeeting, launchFocus});
        ASSERT_TRUE(settled());
        EXPECT_EQ(service->status(openMenu), HotKeyStatus::registered);
        service.reset();
    }
    roundTrip();
    EXPECT_EQ(portal->binds().size(), 3);
    EXPECT_EQ(portal->lists(), 6);
    EXPECT_EQ(portal->sessionTokens(), QStringList(6, QStringLiteral("kavri_hotkeys")));
    EXPECT_EQ(portal->refusedBinds(), 0);
}

// Plasma 5.27's portal answers every binding with no key and opens its shortcut settings, which
// take the keyboard and list nothing of ours: at every start they came up again until asked no
// more, and then again after each key changed or cleared here and after more names were turned on.
TEST_F(PortalHotKeysTest, ADesktopThatAnsweredWithNoKeyIsNotAskedAgain) {
    const struct {
        const char* why;
        Options options;
        // A changed key, a cleared one and more names are each asked for.
        bool changesAsked;
    } cases[] = {
        {"the desktop answered with no key", {.answerEmpty = true}, false},
        {"the desktop answered each name without a trigger",
         {.withoutTrigger = {"openMenuShortcut", "joinEventShortcut", "createMeetingShortcut"}},
         false},
        {"the user cancelled the desktop's dialog", {.bindResponse = 1}, true},
    };
    for (const auto& c : cases) {
        newUser();
        serve(c.options);
        ASSERT_TRUE(start("KDE")) << c.why;
        ASSERT_EQ(portal->binds().size(), 1) << c.why;
        for (int later = 0; later < 2; ++later) {
            ASSERT_TRUE(start("KDE")) << c.why;
            // Reported, so that the X11 grabs take the keys.
            ASSERT_TRUE(test::waitUntil([&] { return !failures.isEmpty(); })) << c.why;
            EXPECT_EQ(service->status(openMenu), HotKeyStatus::unavailable) << c.why;
        }
        EXPECT_EQ(portal->binds().size(), 1) << c.why;
        EXPECT_EQ(portal->lists(), 3) << c.why;

        // A key recorded in the settings, then cleared there, then the optional names turned on.
        HotKeyStorage::store(join, ctrlShiftK);
        ASSERT_TRUE(start("KDE")) << c.why;
        HotKeyStorage::store(join, std::nullopt);
        ASSERT_TRUE(start("KDE")) << c.why;
        ASSERT_TRUE(start("KDE", allShortcutsOn)) << c.why;
        if (!c.changesAsked) {
            // Reported, so that the X11 grabs keep the keys.
            ASSERT_TRUE(test::waitUntil([&] { return !failures.isEmpty(); })) << c.why;
            EXPECT_EQ(service->status(openMenu), HotKeyStatus::unavailable) << c.why;
        }
        ASSERT_EQ(portal->binds().size(), c.changesAsked ? 4 : 1) << c.why;
        if (c.changesAsked) {
            EXPECT_EQ(portal->binds()[1].preferredTrigger("joinEventShortcut"), "CTRL+SHIFT+k") << c.why;
            EXPECT_EQ(portal->binds()[2].preferredTrigger("joinEventShortcut"), "") << c.why;
            EXPECT_EQ(portal->binds()[3].preferredTrigger("createMeetingShortcut"), "ALT+m") << c.why;
            EXPECT_EQ(portal->binds()[3].ids().size(), 4) << c.why;
        }
        // Another desktop is asked for itself.
        service.reset();
        portal.reset();
        serve();
        ASSERT_TRUE(start("GNOME")) << c.why;
        service.reset();
        EXPECT_EQ(portal->binds().size(), 1) << c.why;
        portal.reset();
    }
}

// A desktop that once bound a key, or holds one, binds keys: each change is asked for, also after
// it answered a binding with no key.
TEST_F(PortalHotKeysTest, ADesktopThatBoundAKeyOnceIsAskedForEachChange) {
    // It bound the keys at the first start; later the user took every key away in its dialog.
    serve();
    ASSERT_TRUE(start("KDE"));
    ASSERT_EQ(portal->binds().size(), 1);
    service.reset();
    portal.reset();
    serve({.answerEmpty = true});
    HotKeyStorage::store(join, ctrlShiftK);
    ASSERT_TRUE(start("KDE"));
    ASSERT_EQ(portal->binds().size(), 1);
    HotKeyStorage::store(join, std::nullopt);
    ASSERT_TRUE(start("KDE"));
    EXPECT_EQ(portal->binds().size(), 2);
    service.reset();
    portal.reset();

    // It answered with no key at first, and then the user gave a name a key in its settings.
    newUser();
    serve({.answerEmpty = true});
    ASSERT_TRUE(start("KDE"));
    service.reset();
    portal.reset();
    serve({.held = {{"joinEventShortcut", "Meta+K"}}});
    ASSERT_TRUE(start("KDE"));
    EXPECT_TRUE(portal->binds().isEmpty()) << "nothing changed here";
    EXPECT_TRUE(test::waitUntil([&] { return service->displayText(join) == "Meta+K"; }));
    HotKeyStorage::store(openMenu, ctrlShiftK);
    ASSERT_TRUE(start("KDE"));
    ASSERT_EQ(portal->binds().size(), 1);
    EXPECT_EQ(portal->binds().constFirst().preferredTrigger("openMenuShortcut"), "CTRL+SHIFT+k");
}

// Plasma 5.27's portal answers a binding with no key; later versions bind the keys. An answer is
// kept with the version of the desktop that gave it, and another version is asked once.
TEST_F(PortalHotKeysTest, AKeptNoKeyAnswerHoldsOnlyForTheDesktopVersionThatGaveIt) {
    const NotificationServer plasma5{"Plasma", "5.27.5"};
    const Options noKey{.notificationServer = plasma5, .answerEmpty = true};
    const struct {
        const char* why;
        // The first start's answer is kept as builds before versions kept it.
        bool keptWithoutVersion;
        // The desktop at the starts after the first.
        Options now;
        bool asked;
    } cases[] = {
        {"the same desktop", false, noKey, false},
        {"no notification server", false, {.answerEmpty = true}, false},
        // Another daemon took the name in a session that began before plasmashell did.
        {"another notification server in the desktop's place",
         false,
         {.notificationServer = NotificationServer{"dunst", "1.9.0 (2022-06-27)"}, .answerEmpty = true},
         false},
        // Its word is not waited for without end: the portal's road goes on without it.
        {"a notification server that never answers",
         false,
         {.notificationServer = NotificationServer{"Plasma", "6.0.4", false}, .answerEmpty = true},
         false},
        {"another version of the desktop, which binds",
         false,
         {.notificationServer = NotificationServer{"Plasma", "6.0.4"}},
         true},
        {"another version of its portal",
         false,
         {.version = 2, .notificationServer = plasma5, .answerEmpty = true},
         true},
        {"an answer kept without a version", true, noKey, true},
    };
    for (const auto& c : cases) {
        newUser();
        serve(noKey);
        ASSERT_TRUE(start("KDE")) << c.why;
        ASSERT_EQ(portal->binds().size(), 1) << c.why;
        if (c.keptWithoutVersion)
            Preferences::store().setValue(AskedShortcuts::answersKey, R"({"KDE":"noKey"})");
        service.reset();
        portal.reset();

        const std::string kept = keptAnswers();
        serve(c.now);
        ASSERT_TRUE(start("KDE")) << c.why;
        EXPECT_EQ(portal->binds().size(), c.asked ? 1 : 0) << c.why;
        if (!c.asked) {
            EXPECT_EQ(keptAnswers(), kept) << c.why;
        }
        const auto keys = c.now.answerEmpty ? HotKeyStatus::unavailable : HotKeyStatus::registered;
        EXPECT_TRUE(test::waitUntil([&] { return service->status(openMenu) == keys; })) << c.why;
        // Its answer is kept: the next start asks nothing.
        ASSERT_TRUE(start("KDE")) << c.why;
        EXPECT_EQ(portal->binds().size(), c.asked ? 1 : 0) << c.why;
        EXPECT_TRUE(test::waitUntil([&] { return service->status(openMenu) == keys; })) << c.why;
        service.reset();
        portal.reset();
    }
}

// Run only as the child of the test below, on a bus of its own that would start dunst for the
// notification name. A login where Kavri starts before plasmashell has taken the name.
TEST_F(PortalHotKeysTest, DISABLED_ALoginBeforePlasmashellStartsNoOtherNotificationServer) {
    const QString name = QStringLiteral("org.freedesktop.Notifications");
    const auto hasOwner = [&] {
        return QDBusConnection::sessionBus().interface()->isServiceRegistered(name).value();
    };
    // An earlier login kept Plasma 5.27's answer: no key.
    serve({.notificationServer = NotificationServer{"Plasma", "5.27.5"}, .answerEmpty = true});
    ASSERT_TRUE(start("KDE"));
    ASSERT_EQ(portal->binds().size(), 1);
    service.reset();
    portal.reset();
    const std::string kept = keptAnswers();

    // The do-not-disturb switch looks at start, and the hot keys read the desktop's version.
    serve({.answerEmpty = true});
    QTemporaryDir dir;
    DesktopDoNotDisturb::Options options;
    options.currentDesktop = QStringLiteral("KDE");
    options.markerPath = dir.filePath("dnd-switched");
    DesktopDoNotDisturb switcher(options);
    std::optional<bool> found;
    switcher.detect([&](bool f) { found = f; });
    ASSERT_TRUE(start("KDE"));
    ASSERT_TRUE(test::waitUntil([&] { return found.has_value(); }));
    EXPECT_FALSE(*found);
    EXPECT_TRUE(portal->binds().isEmpty()) << "the desktop's settings were opened";
    EXPECT_EQ(keptAnswers(), kept);
    EXPECT_FALSE(hasOwner()) << "a notification server was started in the desktop's place";

    // plasmashell takes the name: a focus session finds its switch, and the next start asks nothing.
    test::PlasmaNotificationServer plasma(QStringLiteral("Plasma"), true, QStringLiteral("5.27.5"));
    ASSERT_TRUE(plasma.start());
    switcher.setSilenced(true);
    ASSERT_TRUE(test::waitUntil([&] { return !switcher.isBusy(); }));
    EXPECT_EQ(switcher.desktop(), "kde");
    EXPECT_TRUE(plasma.inhibited());
    switcher.setSilenced(false);
    ASSERT_TRUE(test::waitUntil([&] { return !switcher.isBusy(); }));
    ASSERT_TRUE(start("KDE"));
    EXPECT_TRUE(portal->binds().isEmpty());
    EXPECT_EQ(keptAnswers(), kept);

    // A true upgrade of Plasma asks once.
    plasma.stop();
    test::PlasmaNotificationServer upgraded(QStringLiteral("Plasma"), true, QStringLiteral("6.0.4"));
    ASSERT_TRUE(upgraded.start());
    ASSERT_TRUE(start("KDE"));
    EXPECT_EQ(portal->binds().size(), 1);
    service.reset();
}

TEST(PortalHotKeysOnAPlasmaLogin, ALoginBeforePlasmashellStartsNoOtherNotificationServer) {
    test::runOnDunstBus("PortalHotKeysTest.DISABLED_ALoginBeforePlasmashellStartsNoOtherNotificationServer",
                        {}, true);
}

TEST_F(PortalHotKeysTest, WhenTheDesktopClosesTheSessionANewOneTakesTheKeysWithoutAskingAgain) {
    serve();
    launch();
    ASSERT_TRUE(boundTimes(1));
    portal->closeLastSession();
    ASSERT_TRUE(test::waitUntil([&] { return portal->sessionTokens().size() == 2; }));
    ASSERT_TRUE(test::waitUntil([&] { return service->status(openMenu) == HotKeyStatus::registered; }));
    portal->press("openMenuShortcut");
    ASSERT_TRUE(test::waitUntil([&] { return !keyUps.isEmpty(); }));
    EXPECT_EQ(keyUps, QStringList{"openMenuShortcut"});
    EXPECT_EQ(portal->binds().size(), 1);
    EXPECT_EQ(portal->lists(), 2);
}

TEST_F(PortalHotKeysTest, ASessionRefusedOrABindingWithoutKeysIsAFailureThatIsReported) {
    const struct {
        const char* why;
        Options options;
    } cases[] = {
        {"no global shortcuts backend for this desktop", {.createSessionResponse = 2}},
        {"the desktop answered an empty list", {.answerEmpty = true}},
    };
    for (const auto& c : cases) {
        newUser();
        serve(c.options);
        launch();
        ASSERT_TRUE(test::waitUntil([&] { return !failures.isEmpty(); })) << c.why;
        EXPECT_EQ(service->status(openMenu), HotKeyStatus::unavailable) << c.why;
        service.reset();
        portal.reset();
    }
}

TEST_F(PortalHotKeysTest, WithoutGlobalShortcutsOnThePortalTheHotKeysAreUnavailable) {
    serve({.offersShortcuts = false});
    launch();
    EXPECT_TRUE(test::waitUntil([&] { return service->status(openMenu) == HotKeyStatus::unavailable; }));
}

TEST(PortalTriggerTest, ModifiersThenTheKeySymbolsName) {
    const struct {
        KeyCombination combination;
        const char* trigger;
    } cases[] = {
        {altB, "ALT+b"},
        {ctrlShiftK, "CTRL+SHIFT+k"},
        {{0x7E, CarbonModifiers::all}, "CTRL+ALT+SHIFT+LOGO+Up"},
        {{0x21, CarbonModifiers::command}, "LOGO+bracketleft"},
        {{0x24, CarbonModifiers::control}, "CTRL+Return"},
        {{0x74, 0}, "Prior"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(portalTrigger(c.combination), QString(c.trigger));
    EXPECT_EQ(portalTrigger({0x34, CarbonModifiers::option}), std::nullopt);
}

TEST(SystemShortcutSettingsTest, KnownDesktopsOpenTheirShortcutSettings) {
    using Command = std::optional<SettingsCommand>;
    const Command kde = SettingsCommand{"systemsettings", {"kcm_keys"}};
    const Command gnome = SettingsCommand{"gnome-control-center", {"keyboard"}};
    EXPECT_EQ(shortcutSettingsCommand("KDE"), kde);
    EXPECT_EQ(shortcutSettingsCommand("ubuntu:GNOME"), gnome);
    EXPECT_EQ(shortcutSettingsCommand("sway"), std::nullopt);
    EXPECT_EQ(shortcutSettingsCommand(""), std::nullopt);
}

} // namespace
