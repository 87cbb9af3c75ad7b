/*
 * Follows a settings change from userService through the PUT to the back-end and back into the
 * stored profile. An update sends just the key it changes, and the full profile in the answer is
 * what gets stored. updateFocusEventCalendar() returns a publisher to await; the other updates
 * publish nothing, so updateAndWait() watches the request log and the userProfile preference
 * instead. The fixture signs in before each test.
 */
#include "AccountServiceFixture.h"

#include <set>

using namespace kavri;
using namespace kavri::test;

namespace {

// Drops order and repeats, so a caller that cares about repeats has to compare the array's size as
// well.
std::set<QString> stringsOf(const QJsonValue& array) {
    std::set<QString> out;
    for (const auto& v : array.toArray())
        out.insert(v.toString());
    return out;
}

class SettingsUpdatesTest : public AccountServiceTest {
protected:
    void SetUp() override {
        AccountServiceTest::SetUp();
        signIn();
    }

    QJsonObject lastSettingsBody() {
        const auto requests = requestsTo("/me/settings");
        // ASSERT_* macros don't compile in a function that returns a value, hence the EXPECT and
        // the early return that keeps back() off an empty list.
        EXPECT_FALSE(requests.empty());
        if (requests.empty())
            return {};
        EXPECT_EQ(requests.back().method, "PUT");
        return jsonOf(requests.back().body);
    }

    // Runs an update that publishes nothing and waits until the back-end's answer is stored: a
    // store after the request, holding what the back-end holds (the back-end records a request
    // before it applies it, so the two may match for a moment before the answer).
    void updateAndWait(const std::function<void()>& update) {
        const std::size_t before = requestsTo("/me/settings").size();
        int stores = 0;
        // The publisher sends the current value on subscribing; dropFirst() discards it, so stores
        // counts changes made after this point. Subscribing after update() could miss the store.
        const auto watch = Preferences::publisher(PreferenceKeys::userProfile)
                               .dropFirst()
                               .sink([&stores](const std::optional<UserProfile>&) { ++stores; });
        update();
        ASSERT_TRUE(waitUntil([&] {
            return requestsTo("/me/settings").size() > before && stores > 0 &&
                   storedProfile() == backendProfile();
        }));
    }

    SettingsResponse settingsOnTheBackEnd() {
        auto profile = backendProfile();
        return profile.settings.value_or(SettingsResponse{});
    }
};

TEST_F(SettingsUpdatesTest, EachUpdateSendsExactlyItsOneKeyAndStoresTheAnswer) {
    struct Case {
        const char* name;
        std::function<void(UserService&)> update;
        QJsonObject body;
        std::function<bool(const SettingsResponse&)> applied;
    };
    // Cases share one back-end and run in order: the third turns off what the first turned on, so
    // its false is a real change. Comparing an optional with false also fails when the field is
    // absent.
    const std::vector<Case> cases{
        {"pause notifications", [](UserService& s) { s.updateSlackPauseNotificationsInFocus(true); },
         QJsonObject{{"slack_pauseNotificationsInFocus", true}},
         [](const SettingsResponse& r) { return r.slack_pauseNotificationsInFocus == true; }},
        {"share the goal", [](UserService& s) { s.updateSlackShareFocusGoalInStatus(true); },
         QJsonObject{{"slack_shareFocusGoalInStatus", true}},
         [](const SettingsResponse& r) { return r.slack_shareFocusGoalInStatus == true; }},
        {"pause notifications off", [](UserService& s) { s.updateSlackPauseNotificationsInFocus(false); },
         QJsonObject{{"slack_pauseNotificationsInFocus", false}},
         [](const SettingsResponse& r) { return r.slack_pauseNotificationsInFocus == false; }},
        {"lead time", [](UserService& s) { s.updateEventNotificationTime(180); },
         QJsonObject{{"meetings_sendNotificationBeforeMeetingInSec", 180}},
         [](const SettingsResponse& r) {
             return r.meetings_sendNotificationBeforeMeetingInSec ==
                    JoinEventNotificationTime::threeMinuteBefore;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        updateAndWait([&] { c.update(*userService); });
        EXPECT_EQ(lastSettingsBody(), c.body);
        EXPECT_TRUE(c.applied(*storedProfile()->settings)) << "the answer is stored";
        EXPECT_TRUE(c.applied(settingsOnTheBackEnd())) << "the next fetch sees it";
    }
}

TEST_F(SettingsUpdatesTest, TheFocusCalendarUpdatePublishesTheStoredProfile) {
    const auto outcome = await(userService->updateFocusEventCalendar("cs-0b44e1"));
    ASSERT_EQ(outcome.values.size(), 1u);
    ASSERT_TRUE(outcome.values[0].isSuccess());
    EXPECT_EQ(lastSettingsBody(), (QJsonObject{{"focusEventCalendar",
                                                QJsonObject{{"kavriCalendarSubscriptionId", "cs-0b44e1"}}}}));
    EXPECT_EQ(storedProfile(), outcome.values[0].value());
    EXPECT_EQ(storedProfile()->settings->focusEventCalendar->kavriCalendarSubscriptionId, "cs-0b44e1");
    EXPECT_EQ(analytics->userProperties.value("emailAddress"), backend.state().email());

    // A failure is handed to the caller and stores nothing.
    const auto before = storedProfile();
    backend.malformNext(1, "/me/settings");
    // A different id from the one stored, so a change kept by mistake would show in the comparison
    // below.
    const auto failed = await(userService->updateFocusEventCalendar("cs-ffffff"));
    ASSERT_EQ(failed.values.size(), 1u);
    EXPECT_TRUE(failed.values[0].isFailure());
    EXPECT_EQ(storedProfile(), before);
}

TEST_F(SettingsUpdatesTest, AnAnswerEqualToTheStoredProfileIsNotStoredAgain) {
    backend.state().startFocusSession(QStringLiteral("2026-03-10T08:50:00.000Z"), 1500);
    await(userService->fetchProfile("ApplicationStateObserver-observe"));
    ASSERT_EQ(focusSessions->restores.size(), 1u);
    analytics->userProperties.clear();

    // The answer is the back-end's profile as it stands, without the requested calendar, so it
    // equals the stored one.
    backend.respondNext(1, 200, QJsonDocument(backend.state().profile()).toJson().toStdString(),
                        "/me/settings");
    const auto outcome = await(userService->updateFocusEventCalendar("cs-7c2e41"));
    ASSERT_TRUE(outcome.values.at(0).isSuccess());
    // Both side effects of storing must be missing. A fetch differs here, as it stores an equal
    // profile again.
    EXPECT_TRUE(analytics->userProperties.isEmpty());
    EXPECT_EQ(focusSessions->restores.size(), 1u);
}

TEST_F(SettingsUpdatesTest, TheEventFilterChangesOneKindOfTheCurrentList) {
    // Changes the list in the local copy alone; the back-end keeps its own, so the list sent has
    // to come from the stored profile.
    auto profileListing = [this](std::optional<std::vector<EventStatus>> kinds) {
        auto profile = backendProfile();
        profile.settings->meetings_showEvents = std::move(kinds);
        userService->setProfile(profile);
    };
    using S = EventStatus;
    struct Case {
        const char* name;
        std::optional<std::vector<EventStatus>> listed; // nothing: no profile at all
        // An argument stands for one kind: true adds it, false removes it and {} leaves it as it
        // is. The first is PAST, the second TOMORROW, the third DECLINED, the fifth NO_ATTENDEES
        // and the sixth ALL_DAY.
        std::function<void(UserService&)> update;
        std::set<QString> sent;
    };
    // Removing a kind that isn't listed still sends the list. With no profile the starting list is
    // empty, so TOMORROW goes alone.
    const std::vector<Case> cases{
        {"past on",
         std::vector{S::tomorrow, S::declined},
         [](UserService& s) { s.updateShowEvents(true, {}, {}, {}, {}, {}); },
         {"PAST", "TOMORROW", "DECLINED"}},
        {"declined off when not listed",
         std::vector{S::past, S::pending},
         [](UserService& s) { s.updateShowEvents({}, {}, false, {}, {}, {}); },
         {"PAST", "PENDING"}},
        {"a repeated kind is sent once",
         std::vector{S::pending, S::pending, S::allDay},
         [](UserService& s) { s.updateShowEvents({}, {}, {}, {}, true, {}); },
         {"PENDING", "ALL_DAY", "NO_ATTENDEES"}},
        {"all-day off",
         std::vector{S::allDay, S::noAttendees},
         [](UserService& s) { s.updateShowEvents({}, {}, {}, {}, {}, false); },
         {"NO_ATTENDEES"}},
        {"no profile",
         std::nullopt,
         [](UserService& s) { s.updateShowEvents({}, true, {}, {}, {}, {}); },
         {"TOMORROW"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.listed)
            profileListing(c.listed);
        else
            Preferences::remove(PreferenceKeys::userProfile);
        updateAndWait([&] { c.update(*userService); });
        const QJsonObject body = lastSettingsBody();
        EXPECT_EQ(body.keys(), QStringList{"meetings_showEvents"});
        // stringsOf() hides repeats, so the size catches them: PENDING sent twice would make four
        // entries against the three expected.
        EXPECT_EQ(body.value("meetings_showEvents").toArray().size(), static_cast<qsizetype>(c.sent.size()));
        EXPECT_EQ(stringsOf(body.value("meetings_showEvents")), c.sent);
    }
}

} // namespace
