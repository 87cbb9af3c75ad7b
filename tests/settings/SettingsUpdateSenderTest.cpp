// The process's sender of server-side setting changes against the local back-end: one change
// at a time and in order, the next at once after a failure, and a page gone meanwhile loses none.

#include "accounts/CalendarAccountsKit.h"

#include "account/UserPreferenceObserver.h"
#include "settings/MenuBarSettingsViewModel.h"
#include "settings/NotificationSettingsViewModel.h"
#include "settings/SettingsUpdateSender.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace kavri;
using namespace kavri::test;

namespace {

// Adds the real sender to the signed-in account stack. Tests compare two sides: the bodies that
// reached the back-end and the values in the user service's profile afterwards.
class SettingsUpdateSenderTest : public CalendarAccountsTest {
protected:
    void SetUp() override {
        CalendarAccountsTest::SetUp();
        signIn();
        // The tests read results from the stored profile, so it has to be present before the first
        // change is sent.
        ASSERT_TRUE(await(users->fetchProfile(QStringLiteral("test"))).finished);
        ASSERT_TRUE(users->currentUserProfile().has_value());
        sender = std::make_shared<SettingsUpdateSender>(http, users);
    }
    // The sender was given the HTTP and user services, so it goes before the base class releases
    // them and the back-end stops.
    void TearDown() override {
        sender.reset();
        CalendarAccountsTest::TearDown();
    }
    // The setting each PUT carried, in the order they reached the back-end.
    QStringList sentSettings() {
        // Bodies are parsed and written again in compact form, so spacing does not affect the
        // comparison. A body that is no JSON object shows up as "{}".
        QStringList sent;
        for (const auto& r : requests("/me/settings"))
            if (r.method == "PUT")
                sent << QString::fromUtf8(
                    QJsonDocument(QJsonDocument::fromJson(QByteArray::fromStdString(r.body)).object())
                        .toJson(QJsonDocument::Compact));
        return sent;
    }
    std::optional<EventDisplayPreferences> storedFlags() {
        return UserPreferenceObserver::eventDisplayPreferences(users->currentUserProfile());
    }
    // Empty when the profile, its settings or the lead time itself is missing; otherwise the raw
    // number of seconds.
    std::optional<qint64> storedLeadTime() {
        const auto profile = users->currentUserProfile();
        if (!profile || !profile->settings || !profile->settings->meetings_sendNotificationBeforeMeetingInSec)
            return std::nullopt;
        return toRaw(*profile->settings->meetings_sendNotificationBeforeMeetingInSec);
    }

    std::shared_ptr<SettingsUpdateSender> sender;
};

} // namespace

TEST_F(SettingsUpdateSenderTest, ChangesGoOneAtATimeInTheOrderMade) {
    // The two sets differ only in the third flag, which appears as DECLINED in the last body
    // below. The first flag is false in both and adds no name.
    const EventDisplayPreferences first{false, true, false, true, true, true};
    const EventDisplayPreferences second{false, true, true, true, true, true};
    // The first answer is slow: had the others gone beside it, it would land last.
    backend.delayNext(1, std::chrono::milliseconds(300), "/me/settings");
    sender->sendShowEvents(first);
    sender->sendEventNotificationTime(60);
    sender->sendEventNotificationTime(300);
    sender->sendShowEvents(second);
    // With the first answer held back, one request has arrived and three changes wait behind it.
    // The sender nevertheless already reports the newest flags, not those being sent.
    ASSERT_TRUE(waitUntil([&] { return sentSettings().size() == 1; }));
    EXPECT_EQ(sender->showEventsOnTheirWay(), second);

    // The second flag change was made last, so once no flag change is pending the lead times
    // before it are done too.
    ASSERT_TRUE(waitUntil([&] { return !sender->showEventsOnTheirWay(); }));
    EXPECT_EQ(sentSettings(),
              (QStringList{
                  R"({"meetings_showEvents":["TOMORROW","PENDING","NO_ATTENDEES","ALL_DAY"]})",
                  R"({"meetings_sendNotificationBeforeMeetingInSec":60})",
                  R"({"meetings_sendNotificationBeforeMeetingInSec":300})",
                  R"({"meetings_showEvents":["TOMORROW","DECLINED","PENDING","NO_ATTENDEES","ALL_DAY"]})"}));
    EXPECT_EQ(storedFlags(), second);
    EXPECT_EQ(storedLeadTime(), 300);
}

TEST_F(SettingsUpdateSenderTest, AFailedChangeLetsTheNextGoAtOnce) {
    backend.respondNext(1, 503, "", "/me/settings");
    sender->sendEventNotificationTime(60);
    sender->sendEventNotificationTime(180);
    // No clock advances: nothing waits for a time-out.
    ASSERT_TRUE(waitUntil([&] { return storedLeadTime() == 180; }));
    // The refused 60 and the 180 make two; a retry of the 60 would make three.
    EXPECT_EQ(sentSettings().size(), 2u);
}

TEST_F(SettingsUpdateSenderTest, ChangesOfAPageRebuiltMeanwhileAreAllSent) {
    backend.delayNext(1, std::chrono::milliseconds(300), "/me/settings");
    {
        // Both page models die at the end of this block while the first answer is still delayed.
        // The remaining changes survive because the sender belongs to the fixture.
        MenuBarSettingsViewModel menuBar(users, sender);
        menuBar.setShowPastEvents(false);
        // Made before the first change is answered, yet its body must still leave out the past
        // events. The second set therefore builds on the pending one, not on the stored profile.
        menuBar.setShowDeclinedEvents(true);
        NotificationSettingsViewModel notifications(users, sender, nullptr, nullptr);
        notifications.setEventNotificationTiming(JoinEventNotificationTime::fiveMinuteBefore);
        notifications.setEventNotificationTiming(JoinEventNotificationTime::minuteBefore);
    }
    ASSERT_TRUE(waitUntil([&] {
        return !sender->showEventsOnTheirWay() && !sentSettings().isEmpty() &&
               sentSettings().last() == R"({"meetings_sendNotificationBeforeMeetingInSec":60})";
    }));
    EXPECT_EQ(sentSettings().mid(0, 2),
              (QStringList{
                  R"({"meetings_showEvents":["TOMORROW","PENDING","NO_ATTENDEES","ALL_DAY"]})",
                  R"({"meetings_showEvents":["TOMORROW","DECLINED","PENDING","NO_ATTENDEES","ALL_DAY"]})"}));
    // The back-end records a request before its answer reaches the profile, so the stored value
    // needs a wait of its own.
    ASSERT_TRUE(waitUntil([&] { return storedLeadTime() == 60; }));
    EXPECT_EQ(storedFlags(), (EventDisplayPreferences{false, true, true, true, true, true}));
}
