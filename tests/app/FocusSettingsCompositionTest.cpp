// The focus, chat-workspace and meetings pages and the integration status with the
// application's own registrations.

#include "api/ApiRegistrations.h"
#include "app/AppRegistrations.h"
#include "core/RemoteNotificationObserving.h"
#include "local-backend/LocalBackend.h"
#include "menu/focus/FocusCalendarBlockerViewModel.h"
#include "menu/focus/IntegrationStatusReading.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"
#include "settings/FocusSettingsView.h"
#include "settings/MeetingSettingsView.h"
#include "settings/SettingsPages.h"
#include "settings/SlackSettingsView.h"
#include "support/LocalBackendApi.h"
#include "support/ManualClock.h"
#include "support/MemoryKeychain.h"

#include <gtest/gtest.h>

using namespace kavri;
using namespace kavri::test;

namespace {

// Builds settings pages and the integration status from the application's own registrations, with
// a memory preference store, a manual clock, a memory keychain and a local back-end put in around
// them. SetUp fills the container, the test resolves from it, and one push notification is then
// followed into two separately resolved status models.
class FocusSettingsCompositionTest : public ::testing::Test {
protected:
    void SetUp() override {
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        // A back-end that did not start ends SetUp here, and the test body is not run. It must be
        // up before its API configuration is taken below.
        ASSERT_GT(backend.start(), 0);
        registerAppServices(container);
        container.add<ManualClock>([](Container&) { return std::make_shared<ManualClock>(); })
            .as<Clock>()
            .lifetime(Lifetime::process);
        registerNetworking(container, apiConfigurationFor(backend));
        container.add<MemoryKeychain>([](Container&) { return std::make_shared<MemoryKeychain>(); })
            .as<KeychainOperating>();
    }
    // The store is shared by the whole process, so a fresh one keeps this test's preferences from
    // the next.
    void TearDown() override { Preferences::setStore(std::make_shared<MemoryPreferenceStore>()); }

    backend::LocalBackend backend;
    // Declared after the back-end, so destroyed before it: services held here go while the
    // back-end still exists.
    Container container;
};

TEST_F(FocusSettingsCompositionTest, PagesAndTheIntegrationStatusComeFromTheRegistrations) {
    std::unique_ptr<QWidget> focus(makeSettingsPage(container, SettingsElement::focus));
    std::unique_ptr<QWidget> slack(makeSettingsPage(container, SettingsElement::slack));
    std::unique_ptr<QWidget> meetings(makeSettingsPage(container, SettingsElement::meetings));
    // The cast gives null for a page of another type as well as for no page.
    EXPECT_NE(dynamic_cast<FocusSettingsView*>(focus.get()), nullptr);
    EXPECT_NE(dynamic_cast<SlackSettingsView*>(slack.get()), nullptr);
    EXPECT_NE(meetings->findChild<QWidget*>(QStringLiteral("settings_meeting_dnd_section_enabled")), nullptr)
        << "the meetings page carries the do-not-disturb section for meetings";

    // The pickers that exist at once share one blocker model.
    EXPECT_EQ(container.resolve<FocusCalendarBlockerViewModel>(),
              container.resolve<FocusCalendarBlockerViewModel>());

    // A new status model for every resolution, fed by the application's push road.
    const auto first = container.resolve<IntegrationStatusReading>();
    const auto second = container.resolve<IntegrationStatusReading>();
    EXPECT_NE(first, second);
    // Sent only after both models are resolved, so the one push has to reach each: the first is
    // asked for its tooltip, the second for the new subscription.
    container.resolve<RemoteNotificationObserving>()->receive(
        {{"context", "/focus/start"}, {"code", "128"}, {"integration", "GOOGLE"}});
    EXPECT_TRUE(first->showErrorToolTip());
    EXPECT_TRUE(second->shouldSubscribeAgain());
}

} // namespace
