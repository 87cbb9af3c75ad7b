/*
 * Follows keyboard shortcuts from stored preferences to the key-up stream, with a fake grabber in
 * place of the desktop's. Calling launch() builds a new service, names and observer over the same
 * preferences, so a test can record something, launch again and see what the application makes of
 * it. Handling starts with startObserving(), and enabling or disabling all shortcuts then changes
 * stored combinations, grabs and the logged events together.
 */
#include "core/KeyboardShortcutObserver.h"
#include "core/PreferenceKeys.h"
#include "platform/hotkeys/HotKeyService.h"
#include "support/FakeKeyGrabber.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace kavri;

namespace {

// Super+Alt+B, J, M and F: Alt+letter opens applications' menus.
constexpr int superAlt = CarbonModifiers::command | CarbonModifiers::option;
// The first number of each pair is the Carbon key code of the letter, in the order B, J, M, F.
const KeyCombination optionB{11, superAlt};
const KeyCombination optionJ{38, superAlt};
const KeyCombination optionM{46, superAlt};
const KeyCombination optionF{3, superAlt};
// Shares neither key nor modifiers with the defaults, so wherever it turns up it can only be the
// user's own choice.
const KeyCombination recorded{40, CarbonModifiers::control | CarbonModifiers::shift};

// One launch of the application: a fresh service, names and observer over the same preferences.
class KeyboardShortcutObserverTest : public ::testing::Test {
protected:
    // The store is replaced once per test and not in launch(), which is what lets recorded
    // combinations outlive a launch.
    void SetUp() override { Preferences::setStore(std::make_shared<MemoryPreferenceStore>()); }

    void launch() {
        // The old observer goes first, while the service and names it was built with are still the
        // current ones.
        observer_.reset();
        auto grabber = std::make_unique<test::FakeKeyGrabber>();
        // The state has to be taken before the grabber moves into the service; afterwards the test
        // has no other way to press keys.
        grabber_ = grabber->state();
        service_ = std::make_shared<HotKeyService>(std::move(grabber));
        names_ = std::make_shared<ShortcutNames>(service_);
        observer_ = std::make_unique<KeyboardShortcutObserver>(
            service_, names_, [this](const QString& name, const AnalyticsProperties& properties) {
                logged_.push_back({name, properties});
            });
        // Assigning drops the subscription to the previous observer's stream. The received names
        // and logged events are not cleared, so they add up over launches.
        keyUps_ = observer_->keyUpStream().sink([this](const HotKeyName& name) { received_ << name.text; });
    }

    std::optional<KeyCombination> stored(const QString& text) {
        // Looks up by the text of the name, so the check does not lean on the names_ object under
        // test.
        return service_->shortcut(service_->createName(text));
    }

    std::shared_ptr<test::FakeKeyGrabber::State> grabber_;
    std::shared_ptr<HotKeyService> service_;
    std::shared_ptr<ShortcutNames> names_;
    std::unique_ptr<KeyboardShortcutObserver> observer_;
    AnyCancellable keyUps_;
    QStringList received_;
    std::vector<std::pair<QString, AnalyticsProperties>> logged_;
};

TEST_F(KeyboardShortcutObserverTest, FreshInstallationRegistersOpenMenuAndJoinOnly) {
    launch();
    observer_->startObserving();
    EXPECT_EQ(stored("openMenuShortcut"), optionB);
    EXPECT_EQ(stored("joinEventShortcut"), optionJ);
    EXPECT_EQ(stored("createMeetingShortcut"), std::nullopt);
    EXPECT_EQ(stored("launchFocusMode"), std::nullopt);
    // Lists compare in order, so the grab for J has to come before the one for B.
    EXPECT_EQ(grabber_->grabbed, (QList<KeyCombination>{optionJ, optionB}));

    // Super+Alt+M is pressed too but was never grabbed, so four presses give three names.
    for (const auto& c : {optionB, optionJ, optionB, optionM})
        grabber_->pressAndRelease(c);
    EXPECT_EQ(received_, (QStringList{"openMenuShortcut", "joinEventShortcut", "openMenuShortcut"}));
}

TEST_F(KeyboardShortcutObserverTest, EarlierAltDefaultsMoveToSuperAltOnceAndRecordedOnesStay) {
    const KeyCombination altB{11, CarbonModifiers::option}, altJ{38, CarbonModifiers::option};
    launch();
    service_->setShortcut(service_->createName("openMenuShortcut"), altB);
    service_->setShortcut(service_->createName("joinEventShortcut"), recorded);
    // The first launch leaves this marker behind. Removing it makes the next launch look like the
    // first one after the defaults changed, with Alt+B still stored from before.
    Preferences::store().remove("KeyboardShortcuts_defaultsMovedToSuperAlt");
    launch();
    observer_->startObserving();
    EXPECT_EQ(stored("openMenuShortcut"), optionB);
    // Only a combination equal to the earlier default is moved; one the user recorded is not.
    EXPECT_EQ(stored("joinEventShortcut"), recorded);
    EXPECT_EQ(service_->displayText(names_->openMenuShortcut()), displayText(optionB));

    // Alt+J recorded by the user after the move is kept at the next launch.
    service_->setShortcut(names_->joinEventShortcut(), altJ);
    launch();
    // The marker is set by now, so Alt+J counts as the user's choice although it equals an earlier
    // default.
    EXPECT_EQ(stored("joinEventShortcut"), altJ);
}

TEST_F(KeyboardShortcutObserverTest, CombinationsTheUserRecordedAreHandledAfterTheNextLaunch) {
    launch();
    // This shortcut has no combination on a fresh installation; a stored one is enough for the
    // next launch to handle it.
    service_->setShortcut(service_->createName("launchFocusMode"), recorded);
    launch();
    observer_->startObserving();
    grabber_->pressAndRelease(recorded);
    EXPECT_EQ(received_, QStringList{"launchFocusMode"});
}

TEST_F(KeyboardShortcutObserverTest, EnablingAllStoresMissingDefaultsAndSendsOneKeyUpEach) {
    launch();
    // Recorded before enabling, so enabling must fill in only the missing combination and leave
    // this one.
    service_->setShortcut(service_->createName("createMeetingShortcut"), recorded);
    observer_->startObserving();
    observer_->enableAllShortcuts();

    EXPECT_EQ(stored("createMeetingShortcut"), recorded);
    EXPECT_EQ(stored("launchFocusMode"), optionF);
    EXPECT_TRUE(Preferences::get(PreferenceKeys::onboardingAllShortcutsEnabled));
    ASSERT_EQ(logged_.size(), 1u);
    EXPECT_EQ(logged_[0].first, "onboardingEnableAllShortcuts");
    EXPECT_EQ(logged_[0].second, (AnalyticsProperties{{"newValue", "true"}}));

    // This name had a combination before observing began, so enabling could easily attach a second
    // handler. Two presses must give exactly two names.
    grabber_->pressAndRelease(recorded);
    grabber_->pressAndRelease(optionF);
    EXPECT_EQ(received_, (QStringList{"createMeetingShortcut", "launchFocusMode"}));
}

TEST_F(KeyboardShortcutObserverTest, DisablingAllRemovesBothCombinationsIncludingRecordedOnes) {
    launch();
    observer_->startObserving();
    observer_->enableAllShortcuts();
    service_->setShortcut(names_->createMeetingShortcut(), recorded);
    observer_->disableAllShortcuts();

    EXPECT_EQ(stored("createMeetingShortcut"), std::nullopt);
    EXPECT_EQ(stored("launchFocusMode"), std::nullopt);
    // Only the two shortcuts of a fresh installation remain grabbed; a leftover grab would keep
    // the keys from other applications.
    EXPECT_EQ(grabber_->grabbed, (QList<KeyCombination>{optionJ, optionB}));
    EXPECT_FALSE(Preferences::get(PreferenceKeys::onboardingAllShortcutsEnabled));
    // The first event comes from enabling and the second from disabling.
    ASSERT_EQ(logged_.size(), 2u);
    EXPECT_EQ(logged_[1].second, (AnalyticsProperties{{"newValue", "false"}}));

    // A combination recorded afterwards still reaches the stream.
    service_->setShortcut(names_->launchFocusMode(), recorded);
    // Disabling removes the combinations but must not end the observing of these names.
    grabber_->pressAndRelease(recorded);
    EXPECT_EQ(received_, QStringList{"launchFocusMode"});
}

TEST_F(KeyboardShortcutObserverTest, WithAllEnabledAtLaunchTheConditionalNamesCarryTheirDefaults) {
    launch();
    service_->setShortcut(service_->createName("launchFocusMode"), recorded);
    // Set between the launches, because the names take their defaults when they are built.
    Preferences::set(PreferenceKeys::onboardingAllShortcutsEnabled, true);
    launch();
    observer_->startObserving();
    EXPECT_EQ(names_->createMeetingShortcut().defaultCombination, optionM);
    EXPECT_EQ(stored("createMeetingShortcut"), optionM);
    EXPECT_EQ(stored("launchFocusMode"), recorded);

    // Resetting goes back to the default rather than to nothing.
    service_->reset({names_->launchFocusMode()});
    // The name carries Super+Alt+F as its default here, so a reset replaces the recorded
    // combination with that.
    EXPECT_EQ(stored("launchFocusMode"), optionF);
}

TEST_F(KeyboardShortcutObserverTest, KeyUpsAfterTheObserverIsGoneAreDropped) {
    launch();
    observer_->startObserving();
    // The service, its grabs and the test's subscription all live on, so the press still reaches
    // the service and must end there.
    observer_.reset();
    grabber_->pressAndRelease(optionB);
    EXPECT_TRUE(received_.isEmpty());
}

} // namespace
