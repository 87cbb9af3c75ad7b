/*
 * Exercises the signed-in user's profile from fetch to storage to subscribers, then the referral
 * link and invitations. A fetched or set profile lands in the userProfile preference, and the
 * current profile, its publisher and a newly made service all follow that preference. Storing
 * through setProfile() also sets the analytics user property and hands a running focus session to
 * its owner. Tests move the fixture's clock by hand to control the gaps between fetches, and call
 * signIn() first when a request has to reach the back-end.
 */
#include "AccountServiceFixture.h"
#include "core/Iso8601.h"

using namespace kavri;
using namespace kavri::test;

namespace {

// Id and creation time are fixed, so two calls with the same arguments build equal profiles, which
// the tests for skipped repeats depend on.
UserProfile profileOf(const QString& email, bool slackIntegration = false) {
    UserProfile profile;
    profile.id = QStringLiteral("6f1c2a9e");
    profile.email = email;
    profile.createdAt = QStringLiteral("2025-11-03T08:41:27.512Z");
    profile.slackIntegration = slackIntegration;
    return profile;
}

ProfileActiveFocusSession sessionStartedAt(const QString& startTime, qint64 durationInSeconds) {
    ProfileActiveFocusSession session;
    session.id = QStringLiteral("fs_1");
    session.startTime = startTime;
    session.durationInSeconds = durationInSeconds;
    session.userId = QStringLiteral("6f1c2a9e");
    return session;
}

TEST_F(AccountServiceTest, FetchStoresTheProfileSetsTheUserPropertyAndEveryFetchStoresAgain) {
    signIn();
    std::vector<std::optional<UserProfile>> seen;
    // The sink receives the current value on subscribing, here nothing, so one fetched profile
    // makes two entries.
    auto subscription = userService->currentUserProfilePublisher().sink(
        [&](const auto& profile) { seen.push_back(profile); });

    const auto fetched = await(userService->fetchProfile("ApplicationStateObserver-observe"));
    ASSERT_EQ(fetched.values.size(), 1u);
    ASSERT_TRUE(fetched.values[0].isSuccess());
    EXPECT_EQ(fetched.values[0].value(), backendProfile());
    EXPECT_EQ(storedProfile(), backendProfile());
    EXPECT_EQ(userService->currentUserProfile(), backendProfile());
    EXPECT_EQ(analytics->userProperties.value("emailAddress"), backend.state().email());
    ASSERT_EQ(seen.size(), 2u) << "nothing, then the fetched profile";
    EXPECT_FALSE(seen[0]);

    // An equal profile is stored (and the user property set) again, but not published again.
    analytics->userProperties.clear();
    // Ten seconds is past the five-second window, so this repeat doesn't count as fetched too
    // soon.
    clock->advance(std::chrono::seconds(10));
    await(userService->fetchProfile("ApplicationStateObserver-observe"));
    EXPECT_EQ(analytics->userProperties.value("emailAddress"), backend.state().email());
    EXPECT_EQ(seen.size(), 2u);

    // A failed fetch keeps what is stored.
    backend.respondNext(1, 500, R"({"statusCode":500,"error":"Internal","path":"/auth/profile"})");
    clock->advance(std::chrono::seconds(10));
    const auto failed = await(userService->fetchProfile("ApplicationStateObserver-observe"));
    // The failure comes as one ordinary value holding a failure, not as a stream error, so
    // subscribers must look inside the result.
    ASSERT_EQ(failed.values.size(), 1u);
    EXPECT_TRUE(failed.values[0].isFailure());
    EXPECT_EQ(storedProfile(), backendProfile());
}

// The gap is measured from the previous fetch: none at first, then 3 s (reported), 6 s (not
// reported) and a negative gap after the clock is set back (reported). That makes two reports from
// four fetches, and the request still goes out in all four.
TEST_F(AccountServiceTest, AFetchWithinFiveSecondsOfTheLastIsReportedAndStillSent) {
    signIn();
    auto fetch = [this](const QString& caller) {
        const auto outcome = await(userService->fetchProfile(caller));
        EXPECT_EQ(outcome.values.size(), 1u);
    };
    fetch("ApplicationStateObserver-observe");
    EXPECT_TRUE(nonFatalErrors->reports.empty()) << "the first fetch after launch";

    clock->advance(std::chrono::seconds(3));
    fetch("CalendarViewModel");
    ASSERT_EQ(nonFatalErrors->reports.size(), 1u);
    EXPECT_EQ(nonFatalErrors->reports[0].code, NonFatalErrorCode::fetchProfileMultipleWithin5Sec);
    EXPECT_EQ(nonFatalErrors->reports[0].detail, "Called: CalendarViewModel");

    clock->advance(std::chrono::seconds(6));
    fetch("FocusCalendarBlockerViewModel");
    EXPECT_EQ(nonFatalErrors->reports.size(), 1u);

    // A last fetch that lies in the future (the clock was set back) counts as recent.
    clock->setWallClock(clock->now().addSecs(-60));
    // The previous fetch is now stamped 60 s ahead of the clock, an elapsed time of -60 s, which
    // must still give a report.
    fetch("ApplicationStateObserver-slackIntegrated");
    ASSERT_EQ(nonFatalErrors->reports.size(), 2u);
    EXPECT_EQ(nonFatalErrors->reports[1].detail, "Called: ApplicationStateObserver-slackIntegrated");

    EXPECT_EQ(requestsTo("/auth/profile").size(), 4u);
}

// The focus owner works out the seconds left, on the back-end's clock.
TEST_F(AccountServiceTest, AStoredRunningSessionIsHandedToTheFocusOwnerAsItIs) {
    const QDateTime now = clock->now();
    // With 1500 s to run, the first start leaves 900 s, the second ended 500 s ago and the third
    // can't be read as ISO 8601. All three must arrive unchanged, so the service neither drops
    // expired sessions nor rejects an unreadable start.
    for (const auto& startTime : {iso8601::format(now.addSecs(-600)), iso8601::format(now.addSecs(-2000)),
                                  QStringLiteral("12 March, 13:30")}) {
        SCOPED_TRACE(startTime.toStdString());
        focusSessions->restores.clear();
        auto profile = profileOf("ada.lindqvist@example.com");
        profile.focusMode = sessionStartedAt(startTime, 1500);
        userService->setProfile(profile);
        ASSERT_EQ(focusSessions->restores.size(), 1u);
        EXPECT_EQ(focusSessions->restores[0], *profile.focusMode);
    }

    focusSessions->restores.clear();
    userService->setProfile(profileOf("ada.lindqvist@example.com"));
    EXPECT_TRUE(focusSessions->restores.empty()) << "no session, nothing to restore";
}

TEST_F(AccountServiceTest, ASessionRunningOnTheBackEndIsRestoredOnEveryFetch) {
    signIn();
    // Started 600 s ago with 1500 s to run, the session has 900 s left at the first fetch and 840
    // s at the second, so it is running both times.
    backend.state().startFocusSession(iso8601::format(clock->now().addSecs(-600)), 1500, "Write the review");
    await(userService->fetchProfile("ApplicationStateObserver-observe"));
    ASSERT_EQ(focusSessions->restores.size(), 1u);
    EXPECT_EQ(focusSessions->restores[0].goal, "Write the review");

    clock->advance(std::chrono::seconds(60));
    await(userService->fetchProfile("ApplicationStateObserver-observe-2"));
    ASSERT_EQ(focusSessions->restores.size(), 2u);
}

TEST_F(AccountServiceTest, TheSubjectMirrorsTheStoredProfileWithoutRepeats) {
    std::vector<std::optional<UserProfile>> seen;
    auto subscription = userService->currentUserProfilePublisher().sink(
        [&](const auto& profile) { seen.push_back(profile); });
    const auto ada = profileOf("ada.lindqvist@example.com");

    userService->setProfile(ada);
    userService->setProfile(ada);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], ada);

    // Whoever writes the preference, the subject follows: sign-out removes it.
    Preferences::remove(PreferenceKeys::userProfile);
    // Removing an absent preference publishes nothing, so two removals add a single empty entry,
    // the third in seen.
    Preferences::remove(PreferenceKeys::userProfile);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_FALSE(seen[2]);

    // A new service starts from what the last one stored.
    userService->setProfile(ada);
    // The new service gets no setProfile() call here, so its profile comes from the stored
    // preference.
    EXPECT_EQ(makeUserService()->currentUserProfile(), ada);
}

TEST_F(AccountServiceTest, TheChatWorkspaceFlagChangesOnlyAStoredProfile) {
    std::vector<std::optional<UserProfile>> seen;
    auto subscription = userService->currentUserProfilePublisher().sink(
        [&](const auto& profile) { seen.push_back(profile); });

    // Called on the class, without a service object: it edits the stored preference directly and
    // does nothing when there is none.
    UserService::setSlackIntegration(false);
    EXPECT_FALSE(storedProfile()) << "nothing stored, nothing written";
    EXPECT_EQ(seen.size(), 1u);

    userService->setProfile(profileOf("ada.lindqvist@example.com", true));
    analytics->userProperties.clear();
    UserService::setSlackIntegration(false);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_FALSE(seen[2]->slackIntegration);
    EXPECT_FALSE(storedProfile()->slackIntegration);
    EXPECT_TRUE(analytics->userProperties.isEmpty()) << "not stored through setProfile";

    UserService::setSlackIntegration(false);
    EXPECT_EQ(seen.size(), 3u) << "already false";
}

TEST_F(AccountServiceTest, TheReferralLinkIsFetchedOncePerAddressAsTheProfileHoldsIt) {
    signIn();
    userService->setProfile(profileOf("Ada.Lindqvist@Example.com"));

    // first() completes after one value, so the wait doesn't depend on the stream ending by
    // itself.
    const auto first = await(userService->referralLink().first());
    ASSERT_EQ(first.values.size(), 1u);
    const auto requests = requestsTo("/waitlist/referral-link");
    ASSERT_EQ(requests.size(), 1u);
    // The request carries the address lower-cased with @ percent-encoded as %40, although the
    // profile holds capitals.
    EXPECT_EQ(requests[0].target, "/waitlist/referral-link?email=ada.lindqvist%40example.com");

    const auto again = await(userService->referralLink().first());
    ASSERT_EQ(again.values.size(), 1u);
    EXPECT_EQ(again.values[0], first.values[0]);
    EXPECT_EQ(requestsTo("/waitlist/referral-link").size(), 1u) << "served from the cache";

    // The cache is kept by the address exactly as the profile holds it.
    userService->setProfile(profileOf("ada.lindqvist@example.com"));
    // The lower-case spelling is a new cache key, so a second request goes out even though the
    // back-end sees the same address and gives the same link.
    EXPECT_EQ(await(userService->referralLink().first()).values, first.values);
    EXPECT_EQ(requestsTo("/waitlist/referral-link").size(), 2u);

    // Another address is asked for; the back-end refuses it and the stream fails.
    userService->setProfile(profileOf("grace.hopper@example.com"));
    const auto other = await(userService->referralLink());
    ASSERT_TRUE(other.error);
    EXPECT_EQ(other.error->domainErrorCode, APIErrorCode::magicLinkPermissionError);
    // The third request shows that the refusal came from the back-end and that no link cached for
    // another address was served.
    EXPECT_EQ(requestsTo("/waitlist/referral-link").size(), 3u);
}

TEST_F(AccountServiceTest, AnInvitationSendsTheAddressLowerCased) {
    signIn();
    EXPECT_TRUE(await(userService->inviteFriend("Grace.Hopper+Team2@Example.com")).finished);
    const auto invite = requestsTo("/me/invite-user").at(0);
    EXPECT_EQ(invite.method, "POST");
    EXPECT_EQ(jsonOf(invite.body), (QJsonObject{{"email", "grace.hopper+team2@example.com"}}));

    // The signed-in user's own address already has an account, so the invitation ends in a stream
    // error.
    const auto refused = await(userService->inviteFriend(backend.state().email()));
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->domainErrorCode, APIErrorCode::userAlreadyExists);
}

} // namespace
