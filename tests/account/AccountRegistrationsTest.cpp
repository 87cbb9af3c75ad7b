/*
 * Checks what the account registrations promise to whoever resolves from the container: which
 * names share an object, how long it lives, and when its collaborators are looked up. The fixture
 * builds a container with networking, a keychain in memory and the account services, and gives
 * each test an empty preference store. The later tests follow a stored profile through to
 * `currentUserEmail`, which analytics uses. That provider and the store are process-wide, so the
 * fixture resets them around the tests.
 */
#include "account/AccountRegistrations.h"
#include "account/MetaService.h"
#include "account/UserPreferenceObserver.h"
#include "account/UserProfilePreference.h"
#include "account/UserService.h"
#include "api/ApiRegistrations.h"
#include "core/Analytics.h"
#include "platform/Container.h"
#include "platform/PreferenceStore.h"
#include "support/InertFocusSessions.h"
#include "support/MemoryKeychain.h"

#include <gtest/gtest.h>

using namespace kavri;

namespace {

class RecordingFocusOwner final : public test::InertFocusSessions {
public:
    void endFocusSession(bool, std::function<void()> onSuccess, std::function<void()>) override {
        // Reports success at once, so code waiting for the session to end carries on within the
        // same call.
        onSuccess();
    }
    void setActiveFocusSession(const ProfileActiveFocusSession& session) override {
        restored.push_back(session.id);
    }
    // Ids in the order of the calls, so a comparison with the whole vector also catches a session
    // restored twice.
    std::vector<QString> restored;
};

class AccountRegistrationsTest : public ::testing::Test {
protected:
    void SetUp() override { Preferences::setStore(std::make_shared<MemoryPreferenceStore>()); }
    // Keeps a provider installed during one test from answering in the next.
    void TearDown() override { setUserEmailProvider(nullptr); }

    // Built with the fixture, before `SetUp` replaces the store; the tests resolve their services
    // after that.
    Container container{[](Container& c) {
        registerNetworking(c);
        c.add<test::MemoryKeychain>([](Container&) {
             return std::make_shared<test::MemoryKeychain>();
         }).as<KeychainOperating>();
        registerAccount(c);
    }};
};

TEST_F(AccountRegistrationsTest, OneUserServiceUnderEveryNameWhileHeld) {
    auto service = container.resolve<UserService>();
    // Compared as base pointers, because a base part of an object with several bases may lie at a
    // different address from the object itself.
    EXPECT_EQ(container.resolve<UserServicing>().get(), static_cast<UserServicing*>(service.get()));
    EXPECT_EQ(container.resolve<UserProfileManagement>().get(),
              static_cast<UserProfileManagement*>(service.get()));
    EXPECT_EQ(container.resolve<UserServiceHTTPHandling>().get(),
              static_cast<UserServiceHTTPHandling*>(service.get()));

    // The pointers resolved above were temporaries and are gone, so `service` is the last owner
    // and resetting it must destroy the object.
    std::weak_ptr<UserService> released = service;
    service.reset();
    EXPECT_TRUE(released.expired()) << "the container does not keep it";
    // Resolving again after the release must build a new service instead of failing.
    EXPECT_TRUE(container.resolve<UserServicing>());
}

TEST_F(AccountRegistrationsTest, MetaServicePerResolutionAndOneSharedObserver) {
    // Both temporaries live until the comparison is done, so two objects cannot happen to share an
    // address.
    EXPECT_NE(container.resolve<MetaServicing>(), container.resolve<MetaServicing>());
    // Held during the second resolution, so equality shows one live object under both names.
    const auto observer = container.resolve<UserPreferenceObserving>();
    EXPECT_EQ(container.resolve<UserPreferenceObserver>().get(), observer.get());
}

TEST_F(AccountRegistrationsTest, TheFocusOwnerIsFoundWhenRegisteredAfterTheUserService) {
    const auto service = container.resolve<UserServicing>();
    auto owner = std::make_shared<RecordingFocusOwner>();
    // Added after the service exists: the restore below can reach this owner only if the service
    // looks for it when needed, not when it is built.
    container.add<RecordingFocusOwner>([owner](Container&) { return owner; }).as<FocusSessionRegistering>();

    UserProfile profile;
    profile.id = "6f1c2a9e";
    profile.email = "ada.lindqvist@example.com";
    profile.createdAt = "2025-11-03T08:41:27.512Z";
    // The start time is deliberately unreadable; the session is still expected to reach the owner.
    profile.focusMode = ProfileActiveFocusSession{"fs_1", "not a time", 1500, {}, "6f1c2a9e", {}, {}, {}};
    service->setProfile(profile);
    EXPECT_EQ(owner->restored, std::vector<QString>{"fs_1"});
    EXPECT_EQ(currentUserEmail(), "ada.lindqvist@example.com") << "analytics reads the stored profile";

    // With the stored text gone the email must go too, although the service is still held.
    Preferences::remove(PreferenceKeys::userProfile);
    EXPECT_FALSE(currentUserEmail());
}

TEST_F(AccountRegistrationsTest, AnalyticsEmailFollowsEveryChangeOfTheStoredProfile) {
    // The decoded profile is kept between events: each change of the stored text is read anew.
    container.resolve<UserServicing>();
    UserProfile profile;
    profile.id = "6f1c2a9e";
    profile.email = "ada.lindqvist@example.com";
    profile.createdAt = "2025-11-03T08:41:27.512Z";
    // Written straight to the preferences, past the service, so the email has to come from the
    // stored value itself.
    Preferences::set(PreferenceKeys::userProfile, std::optional<UserProfile>(profile));
    EXPECT_EQ(currentUserEmail(), "ada.lindqvist@example.com");
    // Read twice without a change in between, so the second call covers the kept profile.
    EXPECT_EQ(currentUserEmail(), "ada.lindqvist@example.com");

    profile.email = "grace.hopper@example.com";
    Preferences::set(PreferenceKeys::userProfile, std::optional<UserProfile>(profile));
    EXPECT_EQ(currentUserEmail(), "grace.hopper@example.com");

    // Goes below the typed preference, which could only write a well-formed profile.
    Preferences::store().setValue(PreferenceKeys::userProfile.name(), QStringLiteral("{not json"));
    EXPECT_FALSE(currentUserEmail()) << "a stored text that no longer decodes is no profile";

    // Another store (a new sign-in's, a test's) with the same text as before reads the same.
    Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
    // The new store is still empty; the address kept from the old one must not show through.
    EXPECT_FALSE(currentUserEmail());
    Preferences::set(PreferenceKeys::userProfile, std::optional<UserProfile>(profile));
    EXPECT_EQ(currentUserEmail(), "grace.hopper@example.com");
}

} // namespace
