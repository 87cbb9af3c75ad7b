/*
 * Drives the hot key service with a fake grabber and a replaceable preference store, and checks
 * that stored combinations, statuses and grabs stay in step. A name is created first, which
 * settles its combination from the store or the default; a handler or enable then makes the grab,
 * and later changes move or release it. Cases read the outcome from the raw stored value, from the
 * service and from the grabber's shared state. Separate cases cover the text shown for a
 * combination and the tables that translate key codes.
 */
#include "platform/hotkeys/HotKeyService.h"
#include "platform/Preferences.h"
#include "platform/hotkeys/HotKeyStorage.h"
#include "platform/hotkeys/KeyCodes.h"
#include "support/FakeKeyGrabber.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <X11/keysym.h>
#include <gtest/gtest.h>

using namespace kavri;

namespace {

const KeyCombination altB{11, CarbonModifiers::option};
const KeyCombination altJ{38, CarbonModifiers::option};
const KeyCombination ctrlShiftK{40, CarbonModifiers::control | CarbonModifiers::shift};

class HotKeyServiceTest : public ::testing::Test {
protected:
    // Defaults are written to the store, so without a new one for each case a default from one
    // would count as a recorded shortcut in the next.
    void SetUp() override { Preferences::setStore(std::make_shared<MemoryPreferenceStore>()); }

    // Reads past the service to the raw value; the result is an invalid QVariant where nothing is
    // stored.
    QVariant storedText(const QString& name) const {
        return Preferences::store().value(HotKeyStorage::preferencePrefix + name);
    }

    std::unique_ptr<test::FakeKeyGrabber> makeGrabber() {
        auto grabber = std::make_unique<test::FakeKeyGrabber>();
        // The state is shared, so it can be read after the grabber has moved into a service and
        // even after that service is destroyed. It belongs to the grabber made last.
        grabber_ = grabber->state();
        return grabber;
    }

    std::shared_ptr<test::FakeKeyGrabber::State> grabber_;
};

TEST_F(HotKeyServiceTest, StoresADefaultAsJsonTextOnlyWhereNothingIsStored) {
    HotKeyService service(makeGrabber());
    service.createName("openMenuShortcut", altB);
    EXPECT_EQ(storedText("openMenuShortcut"), QVariant(R"({"carbonKeyCode":11,"carbonModifiers":2048})"));

    const auto recorded = service.createName("joinEventShortcut");
    service.setShortcut(recorded, ctrlShiftK);
    // The name already has a recorded combination, so the offered altJ is neither used nor stored.
    const auto withDefault = service.createName("joinEventShortcut", altJ);
    EXPECT_EQ(service.shortcut(withDefault), ctrlShiftK);

    const auto none = service.createName("launchFocusMode");
    EXPECT_FALSE(storedText("launchFocusMode").isValid());
    EXPECT_EQ(service.status(none), HotKeyStatus::unset);
    EXPECT_EQ(service.displayText(none), "");
}

TEST_F(HotKeyServiceTest, UnreadableStoredValueCountsAsNothingStored) {
    // Four ways to be unreadable: a missing modifiers field, text that is not JSON, a number in
    // place of text, and a key code that is not whole.
    for (const QVariant& bad : {QVariant("{\"carbonKeyCode\":11}"), QVariant("not json"), QVariant(12),
                                QVariant(R"({"carbonKeyCode":1.5,"carbonModifiers":2048})")}) {
        // The bad value has to be there before createName, which is where the default is weighed
        // against the store.
        Preferences::store().setValue(HotKeyStorage::preferencePrefix + "openMenuShortcut", bad);
        HotKeyService service(makeGrabber());
        const auto name = service.createName("openMenuShortcut", altB);
        EXPECT_EQ(service.shortcut(name), altB) << bad.toString().toStdString();
    }
}

TEST_F(HotKeyServiceTest, KeyUpHandlerRegistersTheCombinationAndALaterHandlerReplacesIt) {
    HotKeyService service(makeGrabber());
    const auto name = service.createName("openMenuShortcut", altB);
    // There is a combination, but nothing has asked for the key yet, so nothing is grabbed.
    EXPECT_EQ(service.status(name), HotKeyStatus::inactive);
    EXPECT_TRUE(grabber_->grabbed.isEmpty());

    int first = 0, second = 0;
    service.onKeyUp(name, [&] { ++first; });
    service.onKeyUp(name, [&] { ++second; });
    EXPECT_EQ(grabber_->grabbed, QList<KeyCombination>{altB});
    EXPECT_EQ(service.status(name), HotKeyStatus::registered);

    grabber_->pressAndRelease(altB);
    // altJ was never grabbed, so this press reaches no handler and second stays at 1.
    grabber_->pressAndRelease(altJ);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(HotKeyServiceTest, EnableRegistersOnlyWhatIsNotRegisteredYet) {
    HotKeyService service(makeGrabber());
    const auto openMenu = service.createName("openMenuShortcut", altB);
    const auto join = service.createName("joinEventShortcut", altJ);
    const auto empty = service.createName("createMeetingShortcut");
    service.enable({openMenu, join, empty});
    // Both names are registered by now, so this call adds no grabs: the count stays at two, one
    // each for altB and altJ. The name without a combination never reaches the grabber.
    service.enable({openMenu, join});
    EXPECT_EQ(grabber_->grabCalls, 2);
    EXPECT_EQ(grabber_->grabbed, (QList<KeyCombination>{altB, altJ}));
}

TEST_F(HotKeyServiceTest, ChangingAndResettingMoveTheRegistration) {
    HotKeyService service(makeGrabber());
    const auto withDefault = service.createName("openMenuShortcut", altB);
    const auto withoutDefault = service.createName("launchFocusMode");
    service.setShortcut(withoutDefault, altJ);
    service.enable({withDefault, withoutDefault});

    service.setShortcut(withDefault, ctrlShiftK);
    // The old grab is released and the new one added at the end: altB, altJ becomes altJ,
    // ctrlShiftK.
    EXPECT_EQ(grabber_->grabbed, (QList<KeyCombination>{altJ, ctrlShiftK}));

    // Reset means the default where there is one and no key at all where there is none, so altJ is
    // released without a replacement.
    service.reset({withDefault, withoutDefault});
    EXPECT_EQ(grabber_->grabbed, QList<KeyCombination>{altB});
    EXPECT_EQ(service.shortcut(withDefault), altB);
    EXPECT_FALSE(storedText("launchFocusMode").isValid());
    EXPECT_EQ(service.status(withoutDefault), HotKeyStatus::unset);
}

// The user's "no key" for a name with a default lives through a restart: the preferences read
// again from their file, a new service, the default offered again as at every start.
TEST_F(HotKeyServiceTest, AClearedNameKeepsNoKeyAtTheNextStartWhereOthersGetTheirDefault) {
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString file = directory.filePath("kavri.conf");
    Preferences::setStore(std::make_shared<SettingsPreferenceStore>(file));
    {
        // The inner block ends this service before the store is replaced, as quitting would.
        HotKeyService service(makeGrabber());
        const auto join = service.createName("joinEventShortcut", altJ);
        // The empty handler is there to cause the grab, so that clearing the name can be seen to
        // release it.
        service.onKeyUp(join, [] {});
        ASSERT_EQ(grabber_->grabbed, QList<KeyCombination>{altJ});
        service.setShortcut(join, std::nullopt);
        EXPECT_TRUE(grabber_->grabbed.isEmpty());
        // Nothing with a default: clearing leaves nothing stored, as before.
        const auto focus = service.createName("launchFocusMode");
        service.setShortcut(focus, ctrlShiftK);
        service.setShortcut(focus, std::nullopt);
    }

    // A new store on the same file sees only what was written to disk, not what the first one held
    // in memory.
    Preferences::setStore(std::make_shared<SettingsPreferenceStore>(file));
    // Read as an earlier version reads it: no key, not a combination.
    EXPECT_EQ(preferences::decodeElement<KeyCombination>(storedText("joinEventShortcut")), std::nullopt);
    EXPECT_FALSE(storedText("launchFocusMode").isValid());
    HotKeyService service(makeGrabber());
    const auto join = service.createName("joinEventShortcut", altJ);
    const auto openMenu = service.createName("openMenuShortcut", altB);
    // The name had no default when it was cleared, so no trace of the clearing was kept, and a
    // default offered now applies.
    const auto focus = service.createName("launchFocusMode", ctrlShiftK);
    service.enable({join, openMenu, focus});
    EXPECT_EQ(service.shortcut(join), std::nullopt);
    EXPECT_EQ(service.status(join), HotKeyStatus::unset);
    EXPECT_EQ(service.displayText(join), "");
    EXPECT_EQ(service.shortcut(openMenu), altB) << "never stored: the default";
    EXPECT_EQ(service.shortcut(focus), ctrlShiftK) << "cleared while it had no default";
    // altJ is missing from the list: enabling a cleared name grabs nothing.
    EXPECT_EQ(grabber_->grabbed, (QList<KeyCombination>{altB, ctrlShiftK}));

    // Recording and resetting end the cleared state.
    service.reset({join});
    EXPECT_EQ(service.shortcut(join), altJ);
    service.setShortcut(join, std::nullopt);
    service.setShortcut(join, altB);
    // Creating the name again offers altJ once more. Getting altB shows that the recorded key won
    // and that the earlier clearing no longer counts.
    EXPECT_EQ(service.shortcut(service.createName("joinEventShortcut", altJ)), altB);
}

TEST_F(HotKeyServiceTest, ReportsACombinationThatCannotBeRegistered) {
    HotKeyService service(makeGrabber());
    // The answers are set before enable, since that is when the grabber is asked.
    grabber_->answer(altJ, GrabResult::taken);
    grabber_->answer(ctrlShiftK, GrabResult::unavailable);
    const auto a = service.createName("a", altB);
    const auto b = service.createName("b", altJ);
    const auto c = service.createName("c", ctrlShiftK);
    // No refusal is set up for altB. The name is reported as taken because a, which comes first in
    // the list, already has the combination.
    const auto sameAsA = service.createName("d", altB);
    service.enable({a, b, c, sameAsA});
    EXPECT_EQ(service.status(a), HotKeyStatus::registered);
    EXPECT_EQ(service.status(b), HotKeyStatus::taken);
    EXPECT_EQ(service.status(c), HotKeyStatus::unavailable);
    EXPECT_EQ(service.status(sameAsA), HotKeyStatus::taken);

    // Once the other application lets go, recording the combination again registers it.
    grabber_->answer(altJ, GrabResult::grabbed);
    // The value does not change here, yet setting it has to try the grab again; otherwise the
    // status would stay at taken.
    service.setShortcut(b, altJ);
    EXPECT_EQ(service.status(b), HotKeyStatus::registered);
}

TEST_F(HotKeyServiceTest, AHandlerMayChangeTheHotKeysWhileItRuns) {
    HotKeyService service(makeGrabber());
    const auto name = service.createName("openMenuShortcut", altB);
    int calls = 0;
    service.onKeyUp(name, [&] {
        ++calls;
        // Replaces the handler that is running. The service has to keep the running closure alive
        // past this call, because the next line still uses its captures.
        service.onKeyUp(name, [&] { calls += 10; });
        service.setShortcut(name, altJ);
    });
    grabber_->pressAndRelease(altB);
    grabber_->pressAndRelease(altJ);
    // The first press adds 1 and moves the key to altJ; the second reaches the new handler and
    // adds 10.
    EXPECT_EQ(calls, 11);
}

TEST_F(HotKeyServiceTest, DestroyingTheServiceReleasesItsGrabs) {
    auto service = std::make_unique<HotKeyService>(makeGrabber());
    service->enable({service->createName("openMenuShortcut", altB)});
    service.reset();
    EXPECT_TRUE(grabber_->grabbed.isEmpty());
}

TEST(KeyCombinationText, ModifiersThenKeyWithTheLogoKeyCalledSuper) {
    // Modifiers appear in the fixed order Super, Ctrl, Alt, Shift. A key code without a known name
    // gives an empty text, not a lone "Alt+".
    const struct {
        KeyCombination combination;
        const char* text;
    } cases[] = {
        {altB, "Alt+B"},
        {ctrlShiftK, "Ctrl+Shift+K"},
        {{0x7A, CarbonModifiers::command}, "Super+F1"},
        {{0x7E, CarbonModifiers::all}, "Super+Ctrl+Alt+Shift+Up"},
        {{0x34, CarbonModifiers::option}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(displayText(c.combination).toStdString(), c.text);
}

TEST(KeyCodes, EveryKeyTranslatesBothWays) {
    int known = 0;
    for (int code = 0; code < 128; ++code) {
        const auto qtKey = KeyCodes::qtKeyFor(code);
        // Both tables have to know the same keys; one known to only one of them could be recorded
        // but not grabbed, or the reverse.
        EXPECT_EQ(qtKey.has_value(), KeyCodes::keysymFor(code).has_value()) << code;
        if (!qtKey)
            continue;
        ++known;
        // Coming back to the same code also proves that no two codes share a Qt key, since one of
        // them would then fail.
        EXPECT_EQ(KeyCodes::carbonKeyCodeFor(*qtKey), code) << code;
    }
    // Empty tables would pass the loop above, so at least 60 keys have to be known.
    EXPECT_GE(known, 26 + 10 + 20 + 4);
    // The loop only compares the tables with each other; these lines tie some codes to the actual
    // letters.
    EXPECT_EQ(KeyCodes::keysymFor(11), XK_b);
    EXPECT_EQ(KeyCodes::keysymFor(38), XK_j);
    EXPECT_EQ(KeyCodes::keysymFor(46), XK_m);
    EXPECT_EQ(KeyCodes::keysymFor(3), XK_f);
    EXPECT_EQ(KeyCodes::carbonModifiersFor(KeyCodes::qtModifiersFor(CarbonModifiers::all)),
              CarbonModifiers::all);
}

} // namespace

namespace {

TEST_F(HotKeyServiceTest, WithoutAnX11DisplayHotKeysAreUnavailable) {
    // The tests draw off screen, where no display server grabs keys.
    if (QGuiApplication::platformName() == "xcb")
        GTEST_SKIP() << "runs off screen only";
    // This is the real grabber, not the fake, so the result depends on the platform the tests run
    // on.
    HotKeyService service(makeSystemKeyGrabber());
    const auto name = service.createName("openMenuShortcut", altB);
    service.enable({name});
    EXPECT_EQ(service.status(name), HotKeyStatus::unavailable);
    // The combination is still kept and shown although it cannot be grabbed.
    EXPECT_EQ(service.displayText(name), "Alt+B");
}

} // namespace
