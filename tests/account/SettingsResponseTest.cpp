/*
 * Pins down how the settings record is read from and written to JSON, and how its list of event
 * kinds becomes display flags. Reading is all or nothing: a missing or null optional field is
 * fine, but a present value of the wrong type or outside its allowed set makes decoding return
 * nothing. A bad day inside the working hours is an exception and costs just that day. Writing
 * leaves out absent fields, and a written record decodes to an equal one.
 */
#include "account/SettingsResponse.h"
#include "AccountFixtures.h"

#include <gtest/gtest.h>

using namespace kavri;
using namespace kavri::test;

namespace {

TEST(SettingsResponse, OnlyIdIsRequired) {
    const auto settings = decoded<SettingsResponse>(R"({"id":"s","userId":null,"workingHours":null})");
    ASSERT_TRUE(settings);
    SettingsResponse onlyId;
    onlyId.id = "s";
    // The explicit nulls for userId and workingHours leave the same record as missing keys; the
    // id, by contrast, must be present and not null.
    EXPECT_EQ(*settings, onlyId);
    EXPECT_FALSE(decoded<SettingsResponse>(R"({"userId":"u"})"));
    EXPECT_FALSE(decoded<SettingsResponse>(R"({"id":null})"));
    EXPECT_FALSE(decoded<SettingsResponse>(R"("s")"));
}

TEST(SettingsResponse, AnyPresentValueThatDoesNotDecodeFailsTheRecord) {
    // Event kinds are case-sensitive, so ALL_DAY passes and all_day fails. The lead time has to
    // match one of the fixed choices: 300 passes, while 120 is a whole number too and still fails.
    // 9223372036854775807 is the largest signed 64-bit value, and one more overflows. A single
    // unreadable entry in a calendar list fails the whole record.
    struct Case {
        const char* json;
        bool decodes;
    } cases[] = {
        {R"({"id":"s","meetings_showEvents":["PAST","ALL_DAY"]})", true},
        {R"({"id":"s","meetings_showEvents":["PAST","all_day"]})", false},
        {R"({"id":"s","meetings_showEvents":"PAST"})", false},
        {R"({"id":"s","meetings_sendNotificationBeforeMeetingInSec":300})", true},
        {R"({"id":"s","meetings_sendNotificationBeforeMeetingInSec":120})", false},
        {R"({"id":"s","meetings_sendNotificationBeforeMeetingInSec":0})", false},
        {R"({"id":"s","meetings_sendNotificationBeforeMeetingInSec":60.5})", false},
        {R"({"id":"s","meetings_sendNotificationBeforeMeetingInSec":1e300})", false},
        {R"({"id":"s","meetings_sendNotificationBeforeMeetingInSec":"60"})", false},
        {R"({"id":"s","focus_cycles":2.5})", false},
        {R"({"id":"s","focus_cycles":9223372036854775807})", true},
        {R"({"id":"s","focus_cycles":9223372036854775808})", false},
        {R"({"id":"s","focus_includeBreaks":1})", false},
        {R"({"id":"s","updatedAt":17})", false},
        {R"({"id":"s","focusEventCalendar":{"cgColor":"#fff"}})", false},
        {R"({"id":"s","focusEventCalendar":{"kavriCalendarSubscriptionId":"c","cgColor":null}})", true},
        {R"({"id":"s","slack_meetingStatus_enabledCalendars":[{"kavriCalendarSubscriptionId":"c"},{}]})",
         false},
        {R"({"id":"s","slack_meetingStatus_enabledCalendars":[{"kavriCalendarSubscriptionId":"c",
             "showEventTitle":"yes"}]})",
         false},
        {R"({"id":"s","slack_meetingStatus_eventTypes":{}})", true},
        {R"({"id":"s","slack_meetingStatus_eventTypes":{"maybe":"no"}})", false},
        {R"({"id":"s","workingHours":"9-17"})", false},
        {R"({"id":"s","workingHours":{"mon":"9-17"}})", true}, // a bad day only drops that day
    };
    for (const auto& c : cases)
        EXPECT_EQ(decoded<SettingsResponse>(c.json).has_value(), c.decodes) << c.json;
}

TEST(SettingsResponse, ReminderLeadTimeDecodesAndEncodesAsSeconds) {
    const auto settings =
        decoded<SettingsResponse>(R"({"id":"s","meetings_sendNotificationBeforeMeetingInSec":180})");
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->meetings_sendNotificationBeforeMeetingInSec,
              JoinEventNotificationTime::threeMinuteBefore);

    SettingsResponse minute;
    minute.id = "s";
    minute.meetings_showEvents = std::vector{EventStatus::noAttendees};
    minute.meetings_sendNotificationBeforeMeetingInSec = JoinEventNotificationTime::minuteBefore;
    const QJsonObject written = toJson(minute).toObject();
    // The choice is written as its number of seconds, not as a name, matching what the decoder
    // reads.
    EXPECT_EQ(written.value("meetings_sendNotificationBeforeMeetingInSec"), QJsonValue(60));
    EXPECT_EQ(written.value("meetings_showEvents"), QJsonArray{"NO_ATTENDEES"});
    EXPECT_EQ(written.size(), 3); // absent fields write no key
}

TEST(SettingsResponse, FullRecordRoundTrips) {
    const auto settings = decoded<SettingsResponse>(parseJson(fullProfileJson).toObject().value("settings"));
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->slack_meetingStatus_enabledCalendars->at(0).showEventTitle, true);
    EXPECT_EQ(settings->focusEventCalendar->cgColor, "#4285F4");
    // An empty result wouldn't equal settings, so this also fails if the written JSON can't be
    // decoded.
    EXPECT_EQ(decoded<SettingsResponse>(toJson(*settings)), settings);
}

TEST(SettingsResponse, DisplayPreferencesFollowTheListedKinds) {
    // A missing or null list gives the defaults, with five of the six flags on, whereas an empty
    // list turns all six off. A listed kind switches on its own flag, and naming it twice, as with
    // ALL_DAY, changes nothing.
    struct Case {
        const char* list; // nullptr: key absent
        EventDisplayPreferences expected;
    } cases[] = {
        {nullptr, {true, true, false, true, true, true}},
        {"null", {true, true, false, true, true, true}},
        {"[]", {false, false, false, false, false, false}},
        {R"(["DECLINED","PAST"])", {true, false, true, false, false, false}},
        {R"(["ALL_DAY","NO_ATTENDEES","ALL_DAY"])", {false, false, false, false, true, true}},
        {R"(["PENDING","TOMORROW"])", {false, true, false, true, false, false}},
    };
    for (const auto& c : cases) {
        // Leaves the key out for nullptr, while the text "null" writes the key with a JSON null,
        // so both forms get tested.
        const QByteArray json = c.list ? QByteArray(R"({"id":"s","meetings_showEvents":)") + c.list + "}"
                                       : QByteArray(R"({"id":"s"})");
        const auto settings = decoded<SettingsResponse>(json.constData());
        ASSERT_TRUE(settings) << json.constData();
        EXPECT_EQ(settings->eventDisplayPreferences(), c.expected) << json.constData();
    }
}

} // namespace
