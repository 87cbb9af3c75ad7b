/*
 * Checks how stored preferences and the current profile become the three preference streams that
 * the observer publishes. The tests push profiles through a holder and write preferences into an
 * in-memory store, while a recorder keeps each value a stream delivers. The streams differ in when
 * they repeat: event display drops equal values, the status bar keeps them, and the join reminder
 * ignores profiles whose lead time is unchanged. Counts of recorded values therefore matter as
 * much as their contents.
 */
#include "account/UserPreferenceObserver.h"
#include "core/PreferenceKeys.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"

#include <gtest/gtest.h>

using namespace kavri;

namespace {

// The current profile, set by the test.
class ProfileHolder final : public UserProfileManagement {
public:
    std::optional<UserProfile> currentUserProfile() const override { return subject.value(); }
    Publisher<std::optional<UserProfile>> currentUserProfilePublisher() const override {
        return subject.publisher();
    }
    // Sending through the subject both replaces the current value and notifies subscribers, so one
    // call drives the observer.
    void setProfile(const UserProfile& profile) override { subject.send(profile); }
    ProfileRequestMark profileRequestLeaves() override { return {}; }
    // The mark is ignored here: every answer becomes the current profile, whatever request it
    // belongs to.
    UserProfile setProfileAnswer(const UserProfile& answer, ProfileRequestMark) override {
        setProfile(answer);
        return answer;
    }
    Publisher<RequestResult<UserProfile>> fetchProfile(const QString&) override {
        return empty<RequestResult<UserProfile>>();
    }

    CurrentValueSubject<std::optional<UserProfile>> subject{std::nullopt};
};

// All fields but the settings are fixed, so two profiles built here differ only in what the test
// passes.
UserProfile profileWith(std::optional<SettingsResponse> settings) {
    UserProfile profile;
    profile.id = QStringLiteral("6f1c2a9e");
    profile.email = QStringLiteral("ada.lindqvist@example.com");
    profile.createdAt = QStringLiteral("2025-11-03T08:41:27.512Z");
    profile.settings = std::move(settings);
    return profile;
}

SettingsResponse settingsWith(std::optional<std::vector<EventStatus>> showEvents,
                              std::optional<JoinEventNotificationTime> leadTime) {
    SettingsResponse settings;
    settings.id = QStringLiteral("0d5b8c62");
    settings.meetings_showEvents = std::move(showEvents);
    settings.meetings_sendNotificationBeforeMeetingInSec = leadTime;
    return settings;
}

// The sink captures this, so a recorder must stay where it was built and not be copied or moved.
// The values are declared before the subscription because a publisher may deliver during
// construction, when the vector must already exist.
template <class T> struct Recorder {
    std::vector<T> values;
    AnyCancellable subscription;
    explicit Recorder(const Publisher<T>& publisher)
        : subscription(publisher.sink([this](const T& v) { values.push_back(v); })) {}
};

class UserPreferenceObserverTest : public ::testing::Test {
protected:
    // Runs after the members are constructed, so the observer already exists when the empty store
    // is put in place. Preferences a test does not write therefore read as their defaults.
    void SetUp() override { Preferences::setStore(std::make_shared<MemoryPreferenceStore>()); }

    // Declared before the observer, whose initializer uses it.
    std::shared_ptr<ProfileHolder> profiles = std::make_shared<ProfileHolder>();
    UserPreferenceObserver observer{profiles};
};

TEST_F(UserPreferenceObserverTest, EventDisplayFollowsProfilesWithSettingsWithoutRepeats) {
    Recorder<EventDisplayPreferences> display(observer.eventDisplayPreferences());
    EXPECT_TRUE(display.values.empty()) << "no profile";

    profiles->setProfile(profileWith(std::nullopt));
    EXPECT_TRUE(display.values.empty()) << "a profile without settings";

    using S = EventStatus;
    const auto declinedOnly = profileWith(settingsWith(std::vector{S::declined}, std::nullopt));
    profiles->setProfile(declinedOnly);
    profiles->setProfile(declinedOnly);
    // Another list with the same flags.
    profiles->setProfile(profileWith(settingsWith(std::vector{S::declined, S::declined}, std::nullopt)));
    // Three profiles give one value: the second is identical, and the third has a different list
    // that yields the same flags. Repeats are judged on the resulting flags, not on the profile.
    ASSERT_EQ(display.values.size(), 1u);
    EXPECT_EQ(display.values[0], (EventDisplayPreferences{false, false, true, false, false, false}));

    // A missing list is not an empty selection. It gives the defaults, which here are the exact
    // reverse of the declined-only flags: all on except the third.
    profiles->setProfile(profileWith(settingsWith(std::nullopt, std::nullopt)));
    ASSERT_EQ(display.values.size(), 2u);
    EXPECT_EQ(display.values[1], (EventDisplayPreferences{true, true, false, true, true, true}));
}

TEST_F(UserPreferenceObserverTest, StatusBarShowsTheCurrentStateTwiceThenEveryChange) {
    Recorder<StatusBarDisplayPreferences> statusBar(observer.statusBarDisplayPreferences());
    // Both values arrive on subscribing, before any preference changes, and with an empty store
    // the title length is 20.
    ASSERT_EQ(statusBar.values.size(), 2u);
    EXPECT_EQ(statusBar.values[0].statusBarTitleLength, 20);
    EXPECT_EQ(statusBar.values[1], statusBar.values[0]);

    Preferences::set(PreferenceKeys::statusbarEventTitleLength, qint64(35));
    Preferences::set(PreferenceKeys::showEventTitleInStatusBar, false);
    Preferences::set(PreferenceKeys::showEventTitleInStatusBar, false);
    Preferences::set(PreferenceKeys::showUpcomingMeetingOptions,
                     ShowUpcomingMeetingOptions::always_until_midnight);
    // Two values on subscribing plus four writes make six, although the second write of false
    // changes nothing.
    ASSERT_EQ(statusBar.values.size(), 6u) << "repeats are kept";
    // Index 2 follows the first write only, so its midnight option is the default, not the value
    // written later. The fourth write thus repeats a value too and still counts.
    EXPECT_EQ(statusBar.values[2],
              (StatusBarDisplayPreferences{true, 35, ShowUpcomingMeetingOptions::always_until_midnight}));
    EXPECT_EQ(statusBar.values[5],
              (StatusBarDisplayPreferences{false, 35, ShowUpcomingMeetingOptions::always_until_midnight}));

    // The first value is read when the publisher is built.
    auto built = observer.statusBarDisplayPreferences();
    // Written between building and subscribing: the value captured at building still says 35, and
    // the one read on subscribing says 50.
    Preferences::set(PreferenceKeys::statusbarEventTitleLength, qint64(50));
    Recorder<StatusBarDisplayPreferences> late(built);
    ASSERT_EQ(late.values.size(), 2u);
    EXPECT_EQ(late.values[0].statusBarTitleLength, 35);
    EXPECT_EQ(late.values[1].statusBarTitleLength, 50);
}

TEST_F(UserPreferenceObserverTest, JoinReminderCombinesTheStoredFlagWithTheProfilesLeadTime) {
    using T = JoinEventNotificationTime;
    Preferences::set(PreferenceKeys::joinEventNotificationTime, T::fiveMinuteBefore); // never read
    Recorder<EventNotificationPromptPreferences> prompt(observer.eventNotificationPromptPreferences());
    ASSERT_EQ(prompt.values.size(), 1u) << "no profile: the first value only";
    // The reminder starts at atStart although five minutes is stored, which shows that the lead
    // time comes from the profile alone.
    EXPECT_EQ(prompt.values[0], (EventNotificationPromptPreferences{true, T::atStart}));

    profiles->setProfile(profileWith(settingsWith(std::nullopt, std::nullopt)));
    EXPECT_EQ(prompt.values.size(), 1u) << "no lead time yet";

    profiles->setProfile(profileWith(settingsWith(std::nullopt, T::minuteBefore)));
    // The event list differs from the previous profile's but the lead time does not, so nothing
    // new is published.
    profiles->setProfile(profileWith(settingsWith(std::vector{EventStatus::past}, T::minuteBefore)));
    ASSERT_EQ(prompt.values.size(), 2u) << "an unchanged lead time is not repeated";
    EXPECT_EQ(prompt.values[1], (EventNotificationPromptPreferences{true, T::minuteBefore}));

    // A change of the stored flag alone publishes again, paired with the last lead time received.
    Preferences::set(PreferenceKeys::joinEventNotification, false);
    ASSERT_EQ(prompt.values.size(), 3u);
    EXPECT_EQ(prompt.values[2], (EventNotificationPromptPreferences{false, T::minuteBefore}));

    // A subscriber that starts with a known lead time gets it first, then the combined value.
    Recorder<EventNotificationPromptPreferences> later(observer.eventNotificationPromptPreferences());
    EXPECT_EQ(later.values, (std::vector<EventNotificationPromptPreferences>{{false, T::minuteBefore},
                                                                             {false, T::minuteBefore}}));
}

} // namespace
