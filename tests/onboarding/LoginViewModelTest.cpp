/*
 * Drives the sign-in model without a network. A fake user service holds each magic-link request
 * until the test answers it by its index, in whatever order the test likes, and a manual clock
 * moves the delay before a resend is offered. Tests set an address, send it, answer the request
 * and then look at the model's state, canRetry and the recorded analytics. The requests belong to
 * the service and not to the model, so answers can arrive after an edit, after a sign-in or after
 * the model is gone.
 */
#include "onboarding/LoginViewModel.h"
#include "core/Analytics.h"
#include "core/PreferenceKeys.h"
#include "platform/PreferenceStore.h"
#include "support/CoreDoubles.h"
#include "support/FakeUserService.h"
#include "support/ManualClock.h"
#include "support/RecordingMailComposer.h"

#include <gtest/gtest.h>

using namespace kavri;
using namespace std::chrono_literals;
using Kind = LoginViewStatus::Kind;

namespace {

class LoginViewModelTest : public ::testing::Test {
protected:
    // The analytics clients are set for the whole process, so the destructor clears them again;
    // otherwise later tests would report to this test's recorder.
    LoginViewModelTest() { setAnalyticsClients({analytics, nullptr, nullptr, nullptr}); }
    ~LoginViewModelTest() override { setAnalyticsClients({}); }

    std::unique_ptr<LoginViewModel> makeModel() {
        return std::make_unique<LoginViewModel>(users, std::make_shared<test::RecordingMailComposer>(),
                                                clock);
    }

    std::vector<QString> eventNames() const {
        std::vector<QString> names;
        for (const auto& event : analytics->events)
            names.push_back(event.name + " " + event.properties.value("value"));
        return names;
    }

    std::shared_ptr<test::RecordingAnalyticsDestination> analytics =
        std::make_shared<test::RecordingAnalyticsDestination>();
    std::shared_ptr<test::FakeUserService> users = std::make_shared<test::FakeUserService>();
    std::shared_ptr<test::ManualClock> clock = std::make_shared<test::ManualClock>();
};

} // namespace

TEST_F(LoginViewModelTest, ChecksTheAddressWhileItIsTypedAndStrictlyWhenItIsSent) {
    struct Case {
        const char* address;
        Kind whileTyping;
        Kind whenSent;
    };
    // While typing, an address that could still become valid, such as "ada@example", is not
    // marked, but a double dot or a space is marked at once. The two local parts with a non-ASCII
    // letter differ: jürgen passes both checks and rené neither.
    const Case cases[] = {
        {"", Kind::invalidEmail, Kind::invalidEmail},
        {"ada", Kind::default_, Kind::invalidEmail},
        {"ada@example", Kind::default_, Kind::invalidEmail},
        {"ada@example.com", Kind::default_, Kind::inProgress},
        {"Ada.Lindqvist+work@Example.COM", Kind::default_, Kind::inProgress},
        {"jürgen@example.de", Kind::default_, Kind::inProgress},
        {"ada..l@example.com", Kind::invalidEmail, Kind::invalidEmail},
        {"ada l@example.com", Kind::invalidEmail, Kind::invalidEmail},
        {"ada@@example.com", Kind::invalidEmail, Kind::invalidEmail},
        {"ada@exämple.com", Kind::invalidEmail, Kind::invalidEmail},
        {"rené@example.com", Kind::invalidEmail, Kind::invalidEmail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        // A new model for each address keeps the last state from carrying over. The user service
        // is shared, so its count adds up to 3 over the table, one for each row that ends in
        // progress.
        auto model = makeModel();
        model->setEmailAddress(QString::fromUtf8(c.address));
        EXPECT_EQ(model->state().kind, c.whileTyping);
        model->sendMagicLink();
        EXPECT_EQ(model->state().kind, c.whenSent);
    }
    EXPECT_EQ(users->magicLinks.count(), 3u) << "only acceptable addresses reach the back-end";
}

TEST_F(LoginViewModelTest, ASentLinkReportsSuccessAndOffersAResendAMinuteLater) {
    auto model = makeModel();
    model->setEmailAddress("Ada@Example.com");
    model->sendMagicLink();
    model->sendMagicLink(); // ignored while the first is under way
    // The address goes out as typed, capitals included.
    ASSERT_EQ(users->magicLinks.arguments, QStringList{"Ada@Example.com"});
    EXPECT_EQ(model->state().kind, Kind::inProgress);
    EXPECT_EQ(eventNames(), std::vector<QString>{"sendMagicLink Ada@Example.com"});

    users->magicLinks.succeed(0, {});
    EXPECT_EQ(model->state().kind, Kind::successful);
    EXPECT_EQ(analytics->userProperties.value("emailAddress"), "Ada@Example.com");
    EXPECT_FALSE(model->canRetry());
    // 59 s and then 1 s pin the delay to exactly 60 s after the answer.
    clock->advance(59s);
    EXPECT_FALSE(model->canRetry());
    clock->advance(1s);
    EXPECT_TRUE(model->canRetry());

    model->sendMagicLink();
    EXPECT_FALSE(model->canRetry()) << "every accepted send hides the resend again";
}

TEST_F(LoginViewModelTest, AFailedSendKeepsTheErrorAndNamesItsCode) {
    auto model = makeModel();
    model->setEmailAddress("nobody@example.com");
    model->sendMagicLink();
    users->magicLinks.fail(
        0, NetworkingError(APIErrorCode::userNotFound, std::nullopt, QString("User not found")));
    ASSERT_EQ(model->state().kind, Kind::failed);
    EXPECT_EQ(model->state().error->domainErrorCode, APIErrorCode::userNotFound);
    EXPECT_EQ(eventNames().back(), "sendMagicLinkFailed userNotFound");
    EXPECT_FALSE(analytics->userProperties.contains("emailAddress"));

    // Putting the state back by hand does not stop the delay that the failure started, so canRetry
    // is independent of the state shown.
    model->setState(LoginViewStatus::default_());
    clock->advance(60s);
    EXPECT_TRUE(model->canRetry()) << "still a minute after the failure";
}

// An earlier link signed the user in while this send was under way: its late failure is moot.
TEST_F(LoginViewModelTest, ASendThatFailsAfterASignInSucceededShowsNoFailure) {
    // This test writes loggedIn to the process-wide store, so it starts from an empty one and
    // leaves an empty one behind.
    Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
    auto model = makeModel();
    model->setEmailAddress("ada@example.com");
    model->sendMagicLink();
    // The sign-in happens between the send and its answer. The failure is then kept from the
    // screen but still reported to analytics, where a timeout goes by the code "unspecified".
    Preferences::set(PreferenceKeys::loggedIn, true);
    users->magicLinks.fail(0, NetworkingError::fromClientError({ClientError::Kind::timeout, "timed out"}));
    EXPECT_NE(model->state().kind, Kind::failed);
    EXPECT_EQ(eventNames().back(), "sendMagicLinkFailed unspecified");

    // Signed in before it was sent (a second sign-in), a failure is shown as ever.
    model->setState(LoginViewStatus::default_());
    // loggedIn is already true at this send and doesn't change while it is under way, so the
    // failure counts. It is request 1, as 0 was answered above.
    model->sendMagicLink();
    users->magicLinks.fail(1, NetworkingError::fromClientError({ClientError::Kind::timeout, "timed out"}));
    EXPECT_EQ(model->state().kind, Kind::failed);
    Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
}

TEST_F(LoginViewModelTest, EditingDuringARequestAllowsAnotherAndTheLastAnswerWins) {
    auto model = makeModel();
    model->setEmailAddress("ada@example.com");
    model->sendMagicLink();
    // An edit takes the state out of progress, which lets a second send through while the first
    // request is still open.
    model->setEmailAddress("ada@example.org");
    EXPECT_EQ(model->state().kind, Kind::default_);
    clock->advance(30s);
    model->sendMagicLink();
    ASSERT_EQ(users->magicLinks.count(), 2u);

    // The newer request is answered first and the older one after it. The state follows the order
    // of the answers, so the older failure is what shows.
    users->magicLinks.succeed(1, {});
    users->magicLinks.fail(0, NetworkingError::fromClientError({ClientError::Kind::timeout, "timed out"}));
    EXPECT_EQ(model->state().kind, Kind::failed);
    EXPECT_EQ(eventNames().back(), "sendMagicLinkFailed unspecified");

    // Each completion starts its own minute; neither is replaced.
    clock->advance(59s);
    // Both answers came at 30 s on the clock, so the delay ends at 90 s and this is 89 s. Counted
    // from the first send, at 0 s, it would have ended at 60 s.
    EXPECT_FALSE(model->canRetry());
    clock->advance(1s);
    EXPECT_TRUE(model->canRetry());
}

TEST_F(LoginViewModelTest, ARequestOutlivesItsScreenForAnalytics) {
    auto model = makeModel();
    model->setEmailAddress("ada@example.com");
    model->sendMagicLink();
    // The model goes away with its request still open. The answer must still record the address,
    // and neither it nor the delay that follows may touch the destroyed model.
    model.reset();
    users->magicLinks.succeed(0, {});
    clock->advance(60s);
    EXPECT_EQ(analytics->userProperties.value("emailAddress"), "ada@example.com");
}
