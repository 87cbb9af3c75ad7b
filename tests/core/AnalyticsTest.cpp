/*
 * Checks how one logged event reaches up to four analytics clients: which properties are stamped
 * on it, which clients hear it and in what order. The fixture installs a recorder in each slot,
 * and their hooks write to one shared list that shows the order across clients. The client set,
 * email provider and preference store are process-wide, so they are set up afresh or cleared
 * around each test.
 */
#include "core/Analytics.h"
#include "core/PreferenceKeys.h"
#include "support/CoreDoubles.h"

#include "support/QtPrinting.h"

#include <gtest/gtest.h>

using namespace kavri;
using kavri::test::RecordingAnalyticsDestination;

namespace {

// Runs a block as the installed application, outside the test host.
class OutsideTestHost {
public:
    // The destructor puts back "1" rather than the earlier value, so the guard relies on the
    // variable being "1" outside it.
    OutsideTestHost() { qunsetenv("KAVRI_TEST_HOST"); }
    ~OutsideTestHost() { qputenv("KAVRI_TEST_HOST", "1"); }
};

class AnalyticsFacade : public ::testing::Test {
protected:
    void SetUp() override {
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        Preferences::set(PreferenceKeys::macSerialNumber, std::optional<QString>(QStringLiteral("device-1")));
        // Pairs the address of each member with its label, so the loop can both create the
        // recorder and tie the label to its hook.
        const std::pair<std::shared_ptr<RecordingAnalyticsDestination>*, const char*> named[] = {
            {&platform, "platform"}, {&crash, "crash"}, {&batching, "batching"}, {&event, "event"}};
        for (auto [destination, label] : named) {
            *destination = std::make_shared<RecordingAnalyticsDestination>();
            (*destination)->onTrack = [this, label = label](const QString&) {
                order.push_back(QString::fromLatin1(label));
            };
        }
        setAnalyticsClients({platform, crash, batching, event});
    }
    void TearDown() override {
        // The hooks hold a pointer to this fixture, so the clients are detached before it is
        // destroyed.
        setAnalyticsClients({});
        setUserEmailProvider(nullptr);
    }

    std::shared_ptr<RecordingAnalyticsDestination> platform, crash, batching, event;
    QStringList order;
};

TEST_F(AnalyticsFacade, ReplacesTheCallersDeviceAndUserWithItsOwn) {
    setUserEmailProvider([] { return std::optional<QString>(QStringLiteral("ada@example.com")); });
    logAnalyticsEvent(
        "setPlaySound",
        {{"newValue", "true"}, {"macSerialNumber", "spoofed"}, {"userEmail", "someone@else.com"}});
    ASSERT_EQ(platform->events.size(), 1u);
    const AnalyticsProperties expected{
        {"newValue", "true"}, {"macSerialNumber", "device-1"}, {"userEmail", "ada@example.com"}};
    EXPECT_EQ(platform->events[0].name, "setPlaySound");
    EXPECT_EQ(platform->events[0].properties, expected);
}

TEST_F(AnalyticsFacade, AddsNoUserWithoutAProfile) {
    logAnalyticsEvent("quitClicked");
    ASSERT_EQ(platform->events.size(), 1u);
    EXPECT_EQ(platform->events[0].properties, (AnalyticsProperties{{"macSerialNumber", "device-1"}}));
}

// Creates no OutsideTestHost, so the variable set for the test run stays in force and three of the
// four recorders stay silent.
TEST_F(AnalyticsFacade, UnderTheTestHostOnlyThePlatformClientHearsOfIt) {
    logAnalyticsEvent("quitClicked");
    EXPECT_EQ(order, QStringList{"platform"});
}

TEST_F(AnalyticsFacade, FeedsEveryClientInItsFixedOrder) {
    OutsideTestHost outside;
    logAnalyticsEvent("quitClicked", {{"page", "appMenu"}});
    EXPECT_EQ(order, (QStringList{"platform", "crash", "batching", "event"}));
    EXPECT_EQ(event->events.at(0).properties, platform->events.at(0).properties);
}

TEST_F(AnalyticsFacade, SwitchedOffClientsAreSkipped) {
    OutsideTestHost outside;
    // Null slots keep their position; the remaining two must still be fed in slot order.
    setAnalyticsClients({nullptr, crash, nullptr, event});
    logAnalyticsEvent("quitClicked");
    EXPECT_EQ(order, (QStringList{"crash", "event"}));
}

TEST_F(AnalyticsFacade, UserPropertiesGoToThePlatformClient) {
    setAnalyticsUserProperty("emailAddress", QStringLiteral("ada@example.com"));
    EXPECT_EQ(platform->userProperties.value("emailAddress"), "ada@example.com");
    EXPECT_TRUE(crash->userProperties.isEmpty());
    // An absent value removes the property instead of storing an empty one.
    setAnalyticsUserProperty("emailAddress", std::nullopt);
    EXPECT_FALSE(platform->userProperties.contains("emailAddress"));
}

} // namespace
