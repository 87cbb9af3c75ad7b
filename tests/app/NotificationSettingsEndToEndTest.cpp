// The notifications page's lead time against the local back-end: opening the page agrees with
// the server's value and sends nothing; a pick sends one update; an unusable server value is
// replaced once.

#include "account/UserService.h"
#include "api/HTTPService.h"
#include "api/TokenRefresher.h"
#include "api/TokenStorage.h"
#include "core/PreferenceKeys.h"
#include "local-backend/LocalBackend.h"
#include "settings/NotificationSettingsViewModel.h"
#include "settings/SettingsUpdateSender.h"
#include "support/Await.h"
#include "support/LocalBackendApi.h"
#include "support/ManualClock.h"
#include "support/MemoryKeychain.h"

#include <gtest/gtest.h>

using namespace kavri;
using namespace kavri::test;

namespace {

// Checks how the notifications page and the server agree on the lead time, by reading the exact
// bodies of the settings requests the back-end recorded. SetUp builds a signed-in service stack on
// a running back-end with an empty preference store. A test prepares the server's value, fetches
// the profile and only then makes the page's model, since the model compares the two when it is
// made. Picks go in through the dropdown selection and come back out as recorded requests and as a
// changed profile.
class NotificationSettingsEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        ASSERT_GT(backend.start(), 0);
        ApiConfiguration api = apiConfigurationFor(backend);
        tokens = std::make_shared<TokenStorage>(keychain);
        session = std::make_shared<HttpSession>(clock);
        refresher = std::make_shared<TokenRefresher>(session, tokens, api);
        http = std::make_shared<HTTPService>(session, tokens, refresher, api);
        users = std::make_shared<UserService>(
            http, tokens, clock, [] { return nullptr; }, [] { return nullptr; });
        // The storage must have finished loading before the new pair is saved, and the save must
        // finish before a test sends its first request.
        ASSERT_TRUE(waitUntil([this] { return tokens->isLoaded(); }));
        const auto pair = backend.state().signIn();
        ASSERT_TRUE(await(tokens->saveTokens(QString::fromStdString(pair.accessToken),
                                             QString::fromStdString(pair.refreshToken)))
                        .finished);
    }
    void TearDown() override {
        // Services are released before those they were built on, while the back-end is still
        // alive.
        users.reset();
        http.reset();
        refresher.reset();
        session.reset();
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
    }
    void fetchProfile() {
        // Any result ends the wait, a failed one included; the tests' later checks on the values
        // show whether the profile really came.
        bool done = false;
        auto sub = users->fetchProfile("test").sink([&](const RequestResult<UserProfile>&) { done = true; });
        ASSERT_TRUE(waitUntil([&] { return done; }));
    }
    // Gives whole bodies in the order sent. Comparing them as text catches a stray extra key as
    // well as a second update.
    std::vector<std::string> settingsBodies() {
        std::vector<std::string> bodies;
        for (const auto& request : backend.requests().forPath("/me/settings"))
            bodies.push_back(request.body);
        return bodies;
    }

    backend::LocalBackend backend;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<MemoryKeychain> keychain = std::make_shared<MemoryKeychain>();
    std::shared_ptr<TokenStorage> tokens;
    std::shared_ptr<HttpSession> session;
    std::shared_ptr<TokenRefresher> refresher;
    std::shared_ptr<HTTPService> http;
    std::shared_ptr<UserService> users;
};

} // namespace

TEST_F(NotificationSettingsEndToEndTest, OpeningAgreesWithTheServerAndAPickPutsOnce) {
    fetchProfile();
    NotificationSettingsViewModel model(users, std::make_shared<SettingsUpdateSender>(http, users), nullptr,
                                        nullptr);
    EXPECT_EQ(model.eventNotificationTiming(), JoinEventNotificationTime::minuteBefore);
    // The fourth entry is five minutes. It is picked twice on purpose: the second pick changes
    // nothing and must not send another update.
    model.eventNotificationTimingSelection().set(DropdownView::ItemSelection::selected(3));
    model.eventNotificationTimingSelection().set(DropdownView::ItemSelection::selected(3));
    ASSERT_TRUE(waitUntil([&] { return !settingsBodies().empty(); }));
    // Waits until the profile holds the new value too, so the count below is taken after the round
    // trip and not just after the first request was seen.
    ASSERT_TRUE(waitUntil([&] {
        return users->currentUserProfile()->settings &&
               users->currentUserProfile()->settings->meetings_sendNotificationBeforeMeetingInSec ==
                   JoinEventNotificationTime::fiveMinuteBefore;
    }));
    // Five minutes travel as 5 * 60 = 300 seconds, and the body carries this one setting only.
    EXPECT_EQ(settingsBodies(),
              std::vector<std::string>{R"({"meetings_sendNotificationBeforeMeetingInSec":300})"});
}

TEST_F(NotificationSettingsEndToEndTest, AnUnusableServerLeadTimeIsReplacedByAtStartOnce) {
    // Must come before the fetch, as the model sees the server's value only through the profile.
    // 120 seconds matches none of the choices the page can use.
    backend.state().overrideSetting("meetings_sendNotificationBeforeMeetingInSec", 120);
    fetchProfile();
    // A valid but different local choice, so the test can tell where the result comes from:
    // neither these three minutes nor the server's two may win.
    Preferences::set(PreferenceKeys::joinEventNotificationTime, JoinEventNotificationTime::threeMinuteBefore);
    // Making the model is enough to start the repair; nothing is picked in this test.
    NotificationSettingsViewModel model(users, std::make_shared<SettingsUpdateSender>(http, users), nullptr,
                                        nullptr);
    EXPECT_EQ(model.eventNotificationTiming(), JoinEventNotificationTime::atStart);
    ASSERT_TRUE(waitUntil([&] { return !settingsBodies().empty(); }));
    // At the start is written as 5 seconds, not 0. A single body shows that the replacement was
    // sent once and the local three minutes were never sent.
    EXPECT_EQ(settingsBodies(),
              std::vector<std::string>{R"({"meetings_sendNotificationBeforeMeetingInSec":5})"});
}
