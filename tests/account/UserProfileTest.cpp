/*
 * Checks how a profile is decoded from JSON, encoded back, compared and cached in the preferences.
 * Most decoding cases patch one spot of a shared full profile and look at what is lost: a bad
 * required field fails the whole profile, while a bad nested part is dropped and the rest stays.
 * The two account flags are worked out from the accounts that survive decoding. The cache stores
 * the profile as text and goes through the same decoding rules when it is read.
 */
#include "account/UserProfile.h"
#include "AccountFixtures.h"
#include "account/UserProfilePreference.h"

#include <gtest/gtest.h>

using namespace kavri;
using namespace kavri::test;

namespace {

const QJsonValue fullProfile = parseJson(fullProfileJson);

TEST(UserProfile, DecodesEveryPartOfAFullProfile) {
    const auto profile = decoded<UserProfile>(fullProfile);
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->email, "maya.lindqvist@example.com");
    EXPECT_TRUE(profile->slackIntegration);
    ASSERT_TRUE(profile->calendarAccounts);
    ASSERT_EQ(profile->calendarAccounts->size(), 2u);
    EXPECT_EQ(profile->calendarAccounts->at(0).provider, Provider::google);
    ASSERT_TRUE(profile->focusMode);
    EXPECT_EQ(profile->focusMode->durationInSeconds, 1500);
    ASSERT_TRUE(profile->focusMode->calendarSettings);
    EXPECT_EQ(profile->focusMode->calendarSettings->providerCalendarId, "primary");
    ASSERT_TRUE(profile->settings);
    EXPECT_EQ(profile->settings->meetings_sendNotificationBeforeMeetingInSec,
              JoinEventNotificationTime::minuteBefore);
    ASSERT_TRUE(profile->settings->workingHours);
    // Days are numbered from Sunday as 1, so 6 is Friday.
    EXPECT_EQ(profile->settings->workingHours->lastDayOfTheWeek, 6);
}

// What one change to the full profile does to its decoding.
enum class Outcome { fails, intact, dropsAccounts, dropsFocusMode, dropsSettings };

TEST(UserProfile, RequiredFieldsFailAndNestedPartsAreDroppedAlone) {
    // A default QJsonValue is JSON null. Passing it sets the key to null, while nullopt removes
    // the key, and the two can have different outcomes.
    const QJsonValue null;
    // Holds just the subscription flag, which shows that an account's provider and id are
    // optional.
    const QJsonValue noAccountId = QJsonObject{{"hasSubscribedCalendar", true}};
    // A path names object keys and, for arrays, the index as text. One bad account drops the whole
    // list, not just itself, and provider names are case-sensitive: "google" is refused where null
    // is accepted. The focus duration must be a whole, non-negative number within a limit: 1500.5
    // and -60 are refused, and so is 9.2e18, although it would still fit in a signed 64-bit
    // integer.
    struct Case {
        QStringList path;
        std::optional<QJsonValue> value; // nullopt removes the key
        Outcome outcome;
    } cases[] = {
        {{"id"}, std::nullopt, Outcome::fails},
        {{"email"}, null, Outcome::fails},
        {{"createdAt"}, 20231007, Outcome::fails},
        {{"slackIntegration"}, null, Outcome::fails},
        {{"slackIntegration"}, "true", Outcome::fails},
        {{"unknownKey"}, "ignored", Outcome::intact},
        {{"calendarAccounts"}, std::nullopt, Outcome::dropsAccounts},
        {{"calendarAccounts"}, null, Outcome::dropsAccounts},
        {{"calendarAccounts"}, "GOOGLE", Outcome::dropsAccounts},
        {{"calendarAccounts", "1", "hasSubscribedCalendar"}, std::nullopt, Outcome::dropsAccounts},
        {{"calendarAccounts", "1", "provider"}, "google", Outcome::dropsAccounts},
        {{"calendarAccounts", "1", "provider"}, "MICROSOFT", Outcome::dropsAccounts},
        {{"calendarAccounts", "1", "providerAccountId"}, 7, Outcome::dropsAccounts},
        {{"calendarAccounts", "1", "provider"}, null, Outcome::intact},
        {{"calendarAccounts", "1"}, noAccountId, Outcome::intact},
        {{"focusMode"}, null, Outcome::dropsFocusMode},
        {{"focusMode", "userId"}, std::nullopt, Outcome::dropsFocusMode},
        {{"focusMode", "durationInSeconds"}, "1500", Outcome::dropsFocusMode},
        {{"focusMode", "durationInSeconds"}, 1500.5, Outcome::dropsFocusMode},
        {{"focusMode", "durationInSeconds"}, -60, Outcome::dropsFocusMode},
        {{"focusMode", "durationInSeconds"}, 9.2e18, Outcome::dropsFocusMode},
        {{"focusMode", "slack", "snoozeNotifications"}, std::nullopt, Outcome::dropsFocusMode},
        {{"focusMode", "calendarSettings", "provider"}, "OUTLOOK", Outcome::dropsFocusMode},
        {{"focusMode", "goal"}, null, Outcome::intact},
        {{"focusMode", "slack", "status"}, std::nullopt, Outcome::intact},
        {{"settings"}, QJsonArray{}, Outcome::dropsSettings},
        {{"settings", "id"}, null, Outcome::dropsSettings},
        {{"settings", "meetings_showEvents", "0"}, "Past", Outcome::dropsSettings},
        {{"settings", "meetings_sendNotificationBeforeMeetingInSec"}, 120, Outcome::dropsSettings},
        {{"settings", "slack_meetingStatus_enabledCalendars", "0", "kavriCalendarSubscriptionId"},
         std::nullopt,
         Outcome::dropsSettings},
        {{"settings", "workingHours"}, "9:00-17:00", Outcome::dropsSettings},
        {{"settings", "meetings_showEvents"}, null, Outcome::intact},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.join('.').toStdString());
        const auto profile = decoded<UserProfile>(patched(fullProfile, c.path, c.value));
        // When a required field is bad there is no profile to look into, so the case ends here.
        if (c.outcome == Outcome::fails) {
            EXPECT_FALSE(profile);
            continue;
        }
        ASSERT_TRUE(profile);
        EXPECT_EQ(profile->id, "6520f1c9a4b3e2d1c0f9e8d7");
        // Comparing presence with the expected outcome works in both directions: the named part
        // must be gone, and the other two must still be there. For an intact outcome all three
        // must be present.
        EXPECT_EQ(profile->calendarAccounts.has_value(), c.outcome != Outcome::dropsAccounts);
        EXPECT_EQ(profile->focusMode.has_value(), c.outcome != Outcome::dropsFocusMode);
        EXPECT_EQ(profile->settings.has_value(), c.outcome != Outcome::dropsSettings);
    }
}

TEST(UserProfile, FlagsComeFromTheDecodedAccountsOnly) {
    // The JSON claims that both flags are true and has no accounts. A decoder that trusted the
    // received flags would fail the first case, which expects false for both.
    const char* base = R"({"id":"u","email":"a@b.c","createdAt":"t","slackIntegration":false,
                           "hasSubscribedCalendar":true,"accountIntegrated":true})";
    const QJsonValue subscribed = QJsonObject{{"hasSubscribedCalendar", true}};
    const QJsonValue unsubscribed = QJsonObject{{"hasSubscribedCalendar", false}};
    struct Case {
        const char* name;
        std::optional<QJsonValue> accounts;
        bool accountIntegrated;
        bool hasSubscribedCalendar;
    } cases[] = {
        {"no list", std::nullopt, false, false},
        {"null", QJsonValue(), false, false},
        {"empty", QJsonArray{}, false, false},
        {"none subscribed", QJsonArray{unsubscribed}, true, false},
        {"one subscribed", QJsonArray{unsubscribed, subscribed}, true, true},
        {"a bad account drops the list", QJsonArray{subscribed, QJsonObject{}}, false, false},
    };
    // An account counts as integrated as soon as the list has one entry, subscribed or not. In the
    // last case the first account is subscribed, but the empty object beside it drops the list, so
    // both flags turn false.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto profile = decoded<UserProfile>(patched(parseJson(base), {"calendarAccounts"}, c.accounts));
        ASSERT_TRUE(profile);
        EXPECT_EQ(profile->accountIntegrated, c.accountIntegrated);
        EXPECT_EQ(profile->hasSubscribedCalendar, c.hasSubscribedCalendar);
    }
}

TEST(UserProfile, EncodingWritesPresentPartsAndBothFlagsAndDecodesBackEqual) {
    const auto full = decoded<UserProfile>(fullProfile);
    ASSERT_TRUE(full);
    // The round trip compares whole profiles, so a nested field that encoding lost would show up
    // here.
    EXPECT_EQ(decoded<UserProfile>(toJson(*full)), full);

    const auto bare =
        decoded<UserProfile>(R"({"id":"u","email":"a@b.c","createdAt":"t","slackIntegration":false,
                                               "focusMode":null})");
    ASSERT_TRUE(bare);
    const QJsonObject written = toJson(*bare).toObject();
    // QJsonObject returns its keys sorted, so this list is alphabetical. Absent parts must leave
    // no key at all, not even a null, whereas both flags are written even when false.
    EXPECT_EQ(written.keys(), QStringList({"accountIntegrated", "createdAt", "email", "hasSubscribedCalendar",
                                           "id", "slackIntegration"}));
    EXPECT_EQ(decoded<UserProfile>(written), bare);
}

TEST(UserProfile, EqualityComparesEveryNestedField) {
    const auto full = decoded<UserProfile>(fullProfile);
    ASSERT_TRUE(full);
    // The copy is restored from the full profile before each change, so every comparison tests one
    // difference by itself.
    auto changed = *full;
    changed.focusMode->slack->emoji = ":palm_tree:";
    EXPECT_NE(changed, *full);
    changed = *full;
    changed.hasSubscribedCalendar = false;
    EXPECT_NE(changed, *full);
    changed = *full;
    // Removing a received interval must count as a difference, unlike the derived values reset
    // further down.
    changed.settings->workingHours->mon->intervals.pop_back();
    EXPECT_NE(changed, *full);
    // Working hours compare by their received intervals, not by what was derived from them.
    changed = *full;
    changed.settings->workingHours->lastDayOfTheWeek.reset();
    changed.settings->workingHours->mon->sortedIntervals.reset();
    EXPECT_EQ(changed, *full);
}

TEST(ProfileActiveFocusSession, StatusTextPrefixesTheGoalOrFocusTime) {
    // Spelled out as UTF-8 bytes: the umbrella sign, the variation selector that asks for its
    // emoji form, and a space.
    const QString umbrella = QString::fromUtf8("\xE2\x98\x82\xEF\xB8\x8F ");
    struct Case {
        std::optional<QString> goal;
        bool paused;
        QString text;
    } cases[] = {
        {"Write the report", false, umbrella + "Write the report"},
        {"", true, umbrella + "Paused - Focus Time"},
        {std::nullopt, false, umbrella + "Focus Time"},
        {"Review", true, umbrella + "Paused - Review"},
    };
    // An empty goal is treated like a missing one: both fall back to "Focus Time". The paused mark
    // goes between the umbrella and the goal.
    for (const auto& c : cases) {
        ProfileActiveFocusSession session;
        session.goal = c.goal;
        EXPECT_EQ(session.statusText(c.paused), c.text);
    }
    // The umbrella prefix takes 3 + 3 + 1 = 7 bytes in UTF-8 and "Paused - " takes 9, so 16 bytes
    // come before the goal. The length is counted in bytes, not characters.
    EXPECT_EQ(umbrella.toUtf8().size() + QByteArray("Paused - ").size(), 16);
}

class CachedProfile : public ::testing::Test {
protected:
    // The store is kept in a member too, so that tests can inspect or plant the raw value behind
    // the preferences.
    void SetUp() override {
        store = std::make_shared<MemoryPreferenceStore>();
        Preferences::setStore(store);
    }
    // The store is global to Preferences, so it is taken out again to keep it from reaching later
    // tests.
    void TearDown() override { Preferences::setStore(nullptr); }
    std::shared_ptr<MemoryPreferenceStore> store;
};

TEST_F(CachedProfile, StoredProfileReadsBackEqualAndClearingRemovesIt) {
    EXPECT_FALSE(Preferences::get(PreferenceKeys::userProfile));
    const auto profile = decoded<UserProfile>(fullProfile);
    Preferences::set(PreferenceKeys::userProfile, profile);
    // The raw value is a string, not a map or a custom type, so the cached profile is kept as
    // text.
    EXPECT_EQ(store->value("userProfile").typeId(), QMetaType::QString);
    EXPECT_EQ(Preferences::get(PreferenceKeys::userProfile), profile);
    // Setting an empty optional removes the entry: the store then gives an invalid variant, not an
    // empty string.
    Preferences::set(PreferenceKeys::userProfile, std::optional<UserProfile>());
    EXPECT_FALSE(store->value("userProfile").isValid());
}

TEST_F(CachedProfile, UnreadableStoredProfileReadsAsAbsent) {
    // The four texts fail in different ways: a required slackIntegration is missing, the JSON is
    // cut off, the JSON is a number instead of an object, and the text is empty. Each must read as
    // no profile, without an error reaching the caller.
    for (const char* text : {R"({"id":"u","email":"a@b.c","createdAt":"t"})", "{\"id\":", "42", ""}) {
        store->setValue("userProfile", QString::fromUtf8(text));
        EXPECT_FALSE(Preferences::get(PreferenceKeys::userProfile)) << text;
    }
}

} // namespace
