#include "platform/Preferences.h"
#include "platform/hotkeys/HotKeyService.h"
#include "support/FakeKeyGrabber.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace kavri;

// While a recorder listens our grabs are released; what is stored meanwhile is grabbed when it
// ends, and a combination taken elsewhere is reported then.
TEST(HotKeySuspension, ReleasesOurGrabsAndTakesTheStoredOnesBack) {
    Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
    auto grabber = std::make_unique<test::FakeKeyGrabber>();
    auto grabs = grabber->state();
    HotKeyService service(std::move(grabber));
    const KeyCombination altB{11, CarbonModifiers::option};
    const KeyCombination altJ{38, CarbonModifiers::option};
    const KeyCombination altT{17, CarbonModifiers::option};
    grabs->answer(altT, GrabResult::taken);
    const auto menu = service.createName("openMenuShortcut", altB);
    const auto join = service.createName("joinEventShortcut", altJ);
    service.enable({menu, join});
    ASSERT_EQ(grabs->grabbed, (QList<KeyCombination>{altB, altJ}));

    service.setGrabsSuspended(true);
    EXPECT_TRUE(grabs->grabbed.isEmpty());
    service.setShortcut(menu, altT);
    EXPECT_TRUE(grabs->grabbed.isEmpty()) << "nothing is grabbed while suspended";
    EXPECT_EQ(service.shortcut(menu), altT);

    // A second recorder took over before the first ended.
    service.setGrabsSuspended(true);
    service.setGrabsSuspended(false);
    EXPECT_TRUE(grabs->grabbed.isEmpty());
    service.setGrabsSuspended(false);
    EXPECT_EQ(grabs->grabbed, QList<KeyCombination>{altJ});
    EXPECT_EQ(service.status(menu), HotKeyStatus::taken);
    EXPECT_EQ(service.status(join), HotKeyStatus::registered);
    Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
}
