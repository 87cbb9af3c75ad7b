// The profile asked for while a focus session shows, on a manual clock: once a minute, never within
// a minute of any other profile request, nothing armed while no session shows.

#include "account/ProfileRefreshDuringFocus.h"
#include "core/PreferenceKeys.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"
#include "support/InertFocusSessions.h"
#include "support/ManualClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace kavri;
using namespace std::chrono_literals;

namespace {

// Stamps each profile request on the clock; the test answers them.
class StampingProfiles final : public UserProfileManagement {
public:
    explicit StampingProfiles(std::shared_ptr<test::ManualClock> clock)
        : clock_(std::move(clock)) {}

    std::optional<UserProfile> currentUserProfile() const override { return std::nullopt; }
    Publisher<std::optional<UserProfile>> currentUserProfilePublisher() const override {
        return just<std::optional<UserProfile>>(std::nullopt);
    }
    void setProfile(const UserProfile&) override {}
    ProfileRequestMark profileRequestLeaves() override { return {}; }
    UserProfile setProfileAnswer(const UserProfile& answer, ProfileRequestMark) override { return answer; }
    // Stamps last_ for any caller, so a request from elsewhere moves the refresh's minute too. The
    // new subject stays unanswered until answerAll(), which lets a test keep a request on its way.
    Publisher<RequestResult<UserProfile>> fetchProfile(const QString& caller) override {
        last_ = clock_->now();
        requests.push_back({caller, secondsIn()});
        answers_.emplace_back();
        return answers_.back().publisher();
    }
    std::optional<QDateTime> lastProfileRequestAt() const override { return last_; }

    void answerAll() {
        for (auto& answer : answers_)
            answer.sendCompletion(Completion<Never>::finished());
        answers_.clear();
    }
    // Counts on the wall clock, so it jumps back when a test sets the clock back; that test
    // therefore checks how many refreshes there were, not when.
    qint64 secondsIn() const { return start_.secsTo(clock_->now()); }
    // The seconds into the test at which the refresh asked.
    std::vector<qint64> refreshes() const {
        std::vector<qint64> at;
        for (const auto& request : requests)
            if (request.caller == QLatin1String("ProfileRefreshDuringFocus"))
                at.push_back(request.second);
        return at;
    }

    struct Request {
        QString caller;
        qint64 second;
    };
    std::vector<Request> requests;

private:
    std::shared_ptr<test::ManualClock> clock_;
    // Initialised from clock_, so clock_ must stay declared above it: members are initialised in
    // declaration order.
    QDateTime start_ = clock_->now();
    std::optional<QDateTime> last_;
    std::vector<PassthroughSubject<RequestResult<UserProfile>>> answers_;
};

class ShownSession final : public test::InertFocusSessions {
public:
    void show(bool shown) {
        ProfileActiveFocusSession session;
        session.id = QStringLiteral("fs_1");
        session.durationInSeconds = 1500;
        session_.send(shown ? std::optional(session) : std::nullopt);
    }
};

class ProfileRefreshDuringFocusTest : public ::testing::Test {
protected:
    // The members below are built before this body runs, so start() comes after the fresh store
    // and the login flag are in place, and no test inherits another's preferences.
    ProfileRefreshDuringFocusTest() {
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        Preferences::set(PreferenceKeys::loggedIn, true);
        refresh->start();
    }
    // Runs the clock second by second, each request answered at once.
    void run(std::chrono::seconds duration) {
        // Advancing in single seconds gets a request answered in the second it is made; one big
        // jump would leave it open across the following minute marks.
        for (auto s = 0s; s < duration; s += 1s) {
            clock->advance(1s);
            profiles->answerAll();
        }
    }

    std::shared_ptr<test::ManualClock> clock = std::make_shared<test::ManualClock>();
    std::shared_ptr<StampingProfiles> profiles = std::make_shared<StampingProfiles>(clock);
    std::shared_ptr<ShownSession> sessions = std::make_shared<ShownSession>();
    std::shared_ptr<ProfileRefreshDuringFocus> refresh =
        std::make_shared<ProfileRefreshDuringFocus>(profiles, sessions, clock);
};

TEST_F(ProfileRefreshDuringFocusTest, AsksOnceAMinuteWhileASessionShowsAndNeverWhileNoneDoes) {
    run(10min);
    EXPECT_TRUE(profiles->requests.empty());
    EXPECT_EQ(clock->pendingTimers(), 0u) << "nothing wakes while no session shows";

    // The session shows at second 600, so requests fall at 660, 720 and 780, and the run ends at
    // 800.
    sessions->show(true);
    run(200s);
    EXPECT_EQ(profiles->refreshes(), (std::vector<qint64>{660, 720, 780}));

    sessions->show(false);
    EXPECT_EQ(clock->pendingTimers(), 0u) << "the session's end stops the asking";
    run(10min);
    EXPECT_EQ(profiles->requests.size(), 3u);

    // A paused session shows as well; a session shown again starts a fresh minute.
    sessions->show(true);
    run(61s);
    EXPECT_EQ(profiles->refreshes().back(), 1460);
}

// Another profile request (the start's, the settings', a link's, the blocker page's) counts: the
// refresh waits out the rest of the minute after it.
TEST_F(ProfileRefreshDuringFocusTest, AnotherProfileRequestPutsTheNextOneAMinuteAfterIt) {
    // Seconds count from the moment the session shows; a negative one lies before it.
    struct Case {
        const char* why;
        std::vector<qint64> othersAt;
        std::vector<qint64> refreshesAt; // within the first 200 s after the session shows
    };
    // With requests at 59 and 118, the refresh due at 60 moves to 119 and then to 178; the next,
    // at 238, is past the end. With one at 100, the refresh at 60 is followed by 160 instead of
    // 120.
    const Case cases[] = {
        {"none", {}, {60, 120, 180}},
        {"a request before the session showed", {-30}, {60, 120, 180}},
        {"a request in the first minute", {30}, {90, 150}},
        {"a request between two refreshes", {100}, {60, 160}},
        {"requests just before two refreshes", {59, 118}, {178}},
        {"a request just after a refresh", {61}, {60, 121, 181}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A case needs its own clock and request list; refresh is rebuilt last because it takes
        // the other three.
        clock = std::make_shared<test::ManualClock>();
        profiles = std::make_shared<StampingProfiles>(clock);
        sessions = std::make_shared<ShownSession>();
        refresh = std::make_shared<ProfileRefreshDuringFocus>(profiles, sessions, clock);
        refresh->start();
        qint64 shownAt = 0;
        // Sixty seconds run before the session shows, leaving room for the request at -30, so
        // shownAt is 60 and a refresh stamped 150 counts as 90.
        for (qint64 second = -60; second <= 200; ++second) {
            if (second == 0) {
                sessions->show(true);
                shownAt = profiles->secondsIn();
            }
            if (std::find(c.othersAt.begin(), c.othersAt.end(), second) != c.othersAt.end())
                (void)profiles->fetchProfile(QStringLiteral("Settings"));
            run(1s);
        }
        std::vector<qint64> refreshes;
        for (const qint64 at : profiles->refreshes())
            refreshes.push_back(at - shownAt);
        EXPECT_EQ(refreshes, c.refreshesAt);
        // Others ask when the user does; the refresh never within a minute of any request.
        for (std::size_t i = 1; i < profiles->requests.size(); ++i) {
            // Comparing with the request just before is enough, as time in this loop runs forward
            // and earlier ones lie further back.
            if (profiles->requests[i].caller == QLatin1String("ProfileRefreshDuringFocus")) {
                EXPECT_GE(profiles->requests[i].second - profiles->requests[i - 1].second, 60) << i;
            }
        }
    }
}

TEST_F(ProfileRefreshDuringFocusTest, ARefreshStillOnItsWayIsNotDoubled) {
    sessions->show(true);
    // Advances without run(), so nothing answers the request made at 60. The mark at 120 passes
    // without a second one, and after the answer the next goes out at 180.
    clock->advance(60s);
    ASSERT_EQ(profiles->refreshes().size(), 1u);
    clock->advance(60s);
    EXPECT_EQ(profiles->refreshes().size(), 1u) << "the first has no answer yet";
    profiles->answerAll();
    clock->advance(60s);
    EXPECT_EQ(profiles->refreshes(), (std::vector<qint64>{60, 180}));
}

TEST_F(ProfileRefreshDuringFocusTest, TheWallClockSetBackDelaysTheNextRefreshByAMinuteAtMost) {
    sessions->show(true);
    run(60s);
    ASSERT_EQ(profiles->refreshes().size(), 1u);
    run(1s);
    (void)profiles->fetchProfile(QStringLiteral("Settings"));
    profiles->answerAll();
    // The Settings request at 61 is now stamped an hour ahead; waiting for a minute after it would
    // hold the refresh back for 3660 s.
    clock->setWallClock(clock->now().addSecs(-3600));
    run(120s);
    EXPECT_EQ(profiles->refreshes().size(), 2u) << "asked again within two minutes";
}

TEST_F(ProfileRefreshDuringFocusTest, NothingIsAskedWhileSignedOut) {
    // Changed after start(), so the flag has to be noticed by a refresh that is already running.
    Preferences::set(PreferenceKeys::loggedIn, false);
    sessions->show(true);
    run(5min);
    EXPECT_TRUE(profiles->requests.empty());
    // The session isn't shown again: signing in is enough for the asking to resume within a
    // minute.
    Preferences::set(PreferenceKeys::loggedIn, true);
    run(60s);
    EXPECT_EQ(profiles->refreshes().size(), 1u);
}

} // namespace
