// The invite card's model: the address checks, the invitation against the local back-end, and
// when the card is offered again.

#include "menu/focus/InviteFriendViewModel.h"
#include "MenuBackendFixture.h"
#include "core/PreferenceKeys.h"
#include "support/CoreDoubles.h"

using namespace kavri;
using namespace std::chrono_literals;
using test::waitUntil;
using State = UserInvitationViewState;

namespace {

// Works without startDay(): these tests need the account and user service but no calendar day, so
// the repository and representation stay null.
class InviteFriendTest : public test::MenuBackendTest {
protected:
    // The recording destination is installed before the model exists, so nothing the model reports
    // can miss it. The model shares the manual clock, which lets the tests step through its
    // delays.
    void SetUp() override {
        MenuBackendTest::SetUp();
        setAnalyticsClients({analytics, nullptr, nullptr, nullptr});
        signIn();
        model = std::make_unique<InviteFriendViewModel>(
            InviteFriendViewModel::Dependencies{users, users, world.clock});
    }
    // Clears the destinations, which are set outside the fixture, so that later tests do not
    // report into this one's recorder.
    void TearDown() override {
        model.reset();
        setAnalyticsClients({});
        MenuBackendTest::TearDown();
    }
    double askAt() const { return Preferences::get(PreferenceKeys::askInviteFriend); }
    // Seconds since the epoch on the manual clock, the unit in which the stored time of the next
    // offer is compared.
    double nowSeconds() const { return double(world.now().toMSecsSinceEpoch()) / 1000.0; }

    std::shared_ptr<test::RecordingAnalyticsDestination> analytics =
        std::make_shared<test::RecordingAnalyticsDestination>();
    std::unique_ptr<InviteFriendViewModel> model;
};

TEST_F(InviteFriendTest, AddressChecks) {
    EXPECT_TRUE(model->isEmailValid() && model->canProgress()) << "nothing checked before the first edit";
    model->setEmailAddress(QStringLiteral("not an address"));
    EXPECT_TRUE(model->canProgress()) << "the invitation state always progresses";
    struct Case {
        const char* text;
        bool valid, canProgress;
    };
    // From here the address counts: the same kind of text that could progress in the invitation
    // state is now held back.
    model->setViewState(State::email());
    // The two checks differ in strictness. "ada@example" is valid while typing but cannot be sent,
    // as its domain has no dot; a space, a doubled dot or a second @ fails both.
    for (const Case& c : {Case{"", false, false}, Case{"ada@example", true, false},
                          Case{"Ada.L@Example.com", true, true}, Case{"ada..l@example.com", false, false},
                          Case{"ada l@example.com", false, false}, Case{"ada@@example.com", false, false}}) {
        model->setEmailAddress(QString::fromUtf8(c.text));
        EXPECT_EQ(model->isEmailValid(), c.valid) << c.text;
        EXPECT_EQ(model->canProgress(), c.canProgress) << c.text;
    }
}

TEST_F(InviteFriendTest, SendsLowerCasedAndPostponesFiveSecondsAfterSuccess) {
    model->setViewState(State::email());
    model->setEmailAddress(QStringLiteral("Grace@Example.com"));
    model->sendInvitation();
    EXPECT_FALSE(model->canProgress()) << "a second send waits";
    ASSERT_TRUE(waitUntil([this] { return model->viewState() == State::success(); }));
    const auto requests = backend.requests().forPath("/me/invite-user");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].body.find("grace@example.com"), std::string::npos);

    const double before = askAt();
    // 4900 ms falls just short of the five seconds and 200 ms more passes them, at 5100 ms. The
    // tolerance of one second covers the overshoot.
    world.clock->advance(4900ms);
    EXPECT_EQ(askAt(), before);
    world.clock->advance(200ms);
    EXPECT_NEAR(askAt(), nowSeconds() + 86400, 1);
    // A success postpones by a day without counting as a dismissal, so the next dismissal still
    // starts at the first step.
    EXPECT_EQ(Preferences::get(PreferenceKeys::askInviteFriendPostponedCount), 0);
}

TEST_F(InviteFriendTest, AnExistingUserFailsWithTheBackEndsMessage) {
    model->setViewState(State::email());
    // The signed-in account's own address, which the back-end already knows, brings about the
    // failure without a prepared response.
    model->setEmailAddress(backend.state().email());
    model->sendInvitation();
    // Compares the kind alone, because a failure state also carries the message.
    ASSERT_TRUE(waitUntil([this] { return model->viewState().kind == State::Kind::failure; }));
    EXPECT_FALSE(model->viewState().message.isEmpty());
    EXPECT_EQ(analytics->events.back().name, "inviteFriendFailed");
    EXPECT_TRUE(model->canProgress()) << "the failure state is not the address state";

    model->setViewState(State::email());
    const double before = askAt();
    // Six seconds is past the five-second mark, so a postponement still pending would have moved
    // the time by now.
    world.clock->advance(6s);
    EXPECT_EQ(askAt(), before) << "going back to the address cancels the postponement";
}

TEST_F(InviteFriendTest, DismissalsPushTheOfferBackFurther) {
    // The steps are 1, 7 and 30 days, chosen by the stored count of earlier dismissals. The rows
    // therefore build on each other and must stay in this order; each delay runs from now and is
    // not added to the one before.
    for (const auto& [count, delay] : {std::pair{0, 86400}, {1, 604800}, {2, 2592000}}) {
        model->dismissInvitation();
        EXPECT_NEAR(askAt(), nowSeconds() + delay, 1) << count;
        EXPECT_EQ(Preferences::get(PreferenceKeys::askInviteFriendPostponedCount), count + 1);
    }
}

} // namespace
