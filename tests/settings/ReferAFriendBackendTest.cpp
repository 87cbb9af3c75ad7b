// The refer-a-friend form over the real user service and the local back-end: what the page shows
// after each answer, and what was sent.

#include "account/AccountServiceFixture.h"
#include "design/buttons/StyledButton.h"
#include "settings/ReferAFriendSettingsView.h"
#include "settings/ReferAFriendSettingsViewModel.h"
#include "settings/SettingsPageParts.h"
#include "support/QtPrinters.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace kavri;
using namespace kavri::test;

namespace {

using S = ReferAFriendViewStatus;

class ReferAFriendBackendTest : public AccountServiceTest {
protected:
    // The base class goes first because it provides the back-end and the user service. Signing in
    // and loading the profile make requests of their own, so the log is cleared after them and
    // each test counts only what the form sent.
    void SetUp() override {
        AccountServiceTest::SetUp();
        signedIn = signIn();
        ASSERT_TRUE(await(userService->fetchProfile("test")).finished);
        backend.requests().clear();
        view = std::make_unique<ReferAFriendSettingsView>(
            std::make_unique<ReferAFriendSettingsViewModel>(userService, clock), nullptr);
    }
    void TearDown() override {
        // The view owns the model, which holds the user service and the clock, so it goes before
        // the base class takes its own parts down.
        view.reset();
        AccountServiceTest::TearDown();
    }

    ReferAFriendSettingsViewModel& model() { return view->viewModel(); }
    // QLineEdit emits textEdited for typing but not for setText, so the signal is sent by hand to
    // make the form see an edit by the user.
    void type(const QString& text) {
        auto* field = view->fieldRow()->field();
        field->setText(text);
        Q_EMIT field->textEdited(text);
    }
    void send() { QTest::keyClick(view->fieldRow()->field(), Qt::Key_Return); }
    // Also true at once when no request was started, so callers check the resulting state as well.
    bool answered() {
        return waitUntil([this] { return model().state() != S::inProgress; });
    }
    // Method and body of each invitation request in the order received, which lets one comparison
    // check the number of requests and their content.
    QStringList bodies() {
        QStringList out;
        for (const auto& request : requestsTo("/me/invite-user"))
            out << QString::fromStdString(request.method + " " + request.body);
        return out;
    }

    // Kept to compare the authorization header of the invitation with the token this sign-in
    // returned.
    backend::TokenPair signedIn;
    std::unique_ptr<ReferAFriendSettingsView> view;
};

} // namespace

TEST_F(ReferAFriendBackendTest, AnAcceptedInvitationShowsTheAddressThenTheEmptyForm) {
    type("bob");
    send();
    EXPECT_EQ(model().state(), S::invalidEmail);
    EXPECT_FALSE(view->alert()->isHidden());

    // Held back so Return meets a request still running.
    backend.delayNext(1, std::chrono::milliseconds(300), "/me/invite-user");
    type("Bob@Example.com");
    send();
    EXPECT_EQ(model().state(), S::inProgress);
    EXPECT_FALSE(view->sendButton()->isEnabled());
    EXPECT_TRUE(view->alert()->isHidden());
    send();
    ASSERT_TRUE(answered());
    EXPECT_EQ(model().state(), S::successful);
    EXPECT_TRUE(view->sendButton()->isEnabled());
    EXPECT_EQ(view->status()->text(), "Your invitation was sent to Bob@Example.com!");
    EXPECT_FALSE(view->successMark()->isHidden()) << "the check image before the text";
    EXPECT_EQ(bodies(), QStringList{R"(POST {"email":"bob@example.com"})"});
    EXPECT_EQ(requestsTo("/me/invite-user")[0].header("authorization"), "Bearer " + signedIn.accessToken);

    // The clock is moved by hand, so the success message expires without real waiting and the form
    // returns to its empty state.
    clock->advance(ReferAFriendSettingsViewModel::successShownFor);
    EXPECT_EQ(model().state(), S::defaultState);
    EXPECT_TRUE(view->fieldRow()->field()->text().isEmpty());
    EXPECT_TRUE(view->status()->isHidden());
    EXPECT_EQ(bodies().size(), 1);
}

TEST_F(ReferAFriendBackendTest, RefusedInvitationsShowTheBackEndsMessageAndAreNotResent) {
    // The user's own address is sure to be registered. The first row types it in capitals, and the
    // refusal shows that case does not hide the match.
    const QString own = backendProfile().email;
    struct Case {
        QString address;
        // Empty for the rows where the back-end refuses on its own account; set where the answer
        // has to be scripted beforehand.
        std::function<void()> fault;
        QString status;
        APIErrorCode code;
    };
    const std::vector<Case> cases{
        {own.toUpper(), {}, "User already exists", APIErrorCode::userAlreadyExists},
        {"carol@example.invalid",
         {},
         "Invitations cannot be sent to this address",
         APIErrorCode::unspecified},
        // A failure whose message is empty.
        {"dave@example.com",
         [this] {
             // Scripts one reply for this path only. Its empty message makes the page fall back to
             // the general text instead of showing a blank status.
             backend.respondNext(
                 1, 500,
                 R"({"statusCode":500,"error":"Internal Server Error","message":"","path":"/me/invite-user"})",
                 "/me/invite-user");
         },
         "Something went wrong. Please try again.", APIErrorCode::unspecified},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        backend.requests().clear();
        // Calling an empty std::function throws, so rows without a fault skip this step.
        if (c.fault)
            c.fault();
        type(c.address);
        send();
        ASSERT_TRUE(answered());
        EXPECT_EQ(model().state(), S::failed);
        EXPECT_EQ(view->status()->text(), c.status);
        EXPECT_FALSE(view->alert()->isHidden());
        ASSERT_TRUE(model().failure().has_value());
        EXPECT_EQ(model().failure()->domainErrorCode, c.code);
        EXPECT_EQ(bodies(), QStringList{R"(POST {"email":")" + c.address.toLower() + R"("})"});
        // The same text again sends nothing and keeps the message.
        send();
        // Gives a resend that should not have started the chance to run before the requests are
        // counted again.
        QCoreApplication::processEvents();
        EXPECT_EQ(bodies().size(), 1);
        EXPECT_EQ(view->status()->text(), c.status);
    }
}

// The missing tokens are noticed before anything goes out: the form ends in the failed state with
// an authorization message, and the back-end log stays empty.
TEST_F(ReferAFriendBackendTest, WithoutTokensTheSendFailsAtOnceWithoutARequest) {
    ASSERT_TRUE(await(tokens->wipeTokens()).finished);
    type("bob@example.com");
    send();
    ASSERT_TRUE(answered());
    EXPECT_EQ(model().state(), S::failed);
    EXPECT_EQ(view->status()->text(), "Authorization error");
    EXPECT_TRUE(bodies().isEmpty());
}
