// The invite card as the user works it, against the local back-end: its four states, the address
// row following the typing, Return and Send, the back-end's own failure message, and Dismiss.

#include "menu/focus/InviteFriendView.h"
#include "MenuBackendFixture.h"
#include "core/PreferenceKeys.h"
#include "design/buttons/StyledButton.h"
#include "design/drawing/DrawingBlocks.h"
#include "support/CoreDoubles.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextDocumentFragment>

using namespace kavri;
using namespace std::chrono_literals;
using test::waitUntil;
using State = UserInvitationViewState;

namespace {

// Drives the real widget with mouse and key events. The page numbers seen below are 0 for the
// offer, 1 for the address and 2 for the result, whether sent or failed.
class InviteFriendViewTest : public test::MenuBackendTest {
protected:
    // The view has to be shown and its window active before the tests start: isVisible() is false
    // for children of a hidden window, and keyboard focus goes to the active one. Processing
    // events lets the pending show and layout work happen first.
    void SetUp() override {
        MenuBackendTest::SetUp();
        setAnalyticsClients({analytics, nullptr, nullptr, nullptr});
        signIn();
        view = std::make_unique<InviteFriendView>(std::make_shared<InviteFriendViewModel>(
            InviteFriendViewModel::Dependencies{users, users, world.clock}));
        view->resize(360, InviteFriendView::height);
        view->show();
        QApplication::setActiveWindow(view.get());
        QApplication::processEvents();
    }
    // The view holds the only lasting share of its model, so both go before the analytics
    // destinations and the services they use.
    void TearDown() override {
        view.reset();
        setAnalyticsClients({});
        MenuBackendTest::TearDown();
    }
    // ASSERT_EQ needs a function returning void and leaves only this helper, not the calling test.
    // A test therefore runs on after a failure here, although it is marked as failed.
    void toAddress() {
        QTest::mouseClick(view->inviteButton(), Qt::LeftButton);
        ASSERT_EQ(view->currentPage(), 1);
        view->emailField()->setFocus();
    }
    // A widget without an effect counts as fully opaque. The cast is unchecked, so pass only
    // widgets whose effect, if they have one, is an opacity effect.
    static qreal opacity(QWidget* w) {
        const auto* effect = static_cast<QGraphicsOpacityEffect*>(w->graphicsEffect());
        return effect ? effect->opacity() : 1.0;
    }
    // The label holds rich text. Turning it into plain text resolves tags and entities, so the
    // tests compare what the user reads and not the markup behind it.
    QString line() const { return QTextDocumentFragment::fromHtml(view->resultLine()->text()).toPlainText(); }
    // Returns the raw bodies in the order recorded, so one comparison can check both the number of
    // requests and their content.
    std::vector<std::string> invitations() {
        std::vector<std::string> bodies;
        for (const auto& r : backend.requests().forPath("/me/invite-user"))
            bodies.push_back(r.body);
        return bodies;
    }

    std::shared_ptr<test::RecordingAnalyticsDestination> analytics =
        std::make_shared<test::RecordingAnalyticsDestination>();
    std::unique_ptr<InviteFriendView> view;
};

TEST_F(InviteFriendViewTest, InviteTypeAndSendWithReturnShowsTheAddressAsTyped) {
    EXPECT_EQ(view->currentPage(), 0);
    EXPECT_TRUE(view->inviteButton()->isEnabled());
    EXPECT_EQ(opacity(view->inviteButton()), 1.0) << "the Invite button is never dimmed";
    toAddress();
    // Entering with an empty field: Send dimmed, the outline clear, no warning sign.
    EXPECT_FALSE(view->sendButton()->isEnabled());
    EXPECT_EQ(opacity(view->sendButton()), 0.2);
    EXPECT_EQ(view->outlineColor(), QColor(Qt::transparent));
    EXPECT_FALSE(view->warningSign()->isVisible());

    // The warning and the Send button are separate outcomes: an unfinished address such as
    // "Grace@Example" shows no warning but cannot be sent either.
    struct Step {
        const char* typed;
        bool warning, sendable;
        const char* why;
    };
    for (const Step& s : {Step{"grace hopper", true, false, "a space fails the typing pattern"},
                          Step{"", true, false, "an edit that empties the field"},
                          Step{"Grace@Example", false, false, "no dotted domain yet"},
                          Step{"Grace.Hopper@Example.COM", false, true, "a whole address"}}) {
        // Clearing from code does not emit textEdited, and the empty step types nothing of its
        // own. The A and the Backspace make a real edit in each round, so the empty field is
        // judged as emptied by the user, unlike the untouched field above.
        view->emailField()->clear();
        QTest::keyClick(view->emailField(), Qt::Key_A);
        QTest::keyClick(view->emailField(), Qt::Key_Backspace);
        QTest::keyClicks(view->emailField(), QString::fromUtf8(s.typed));
        EXPECT_EQ(view->warningSign()->isVisible(), s.warning) << s.why;
        // Comparing two booleans covers both directions: the outline has the negative accent when
        // a warning is due and must not have it otherwise.
        EXPECT_EQ(view->outlineColor() == namedColor(NamedColor::accentNegative, view.get()), s.warning)
            << s.why;
        EXPECT_EQ(view->sendButton()->isEnabled(), s.sendable) << s.why;
        EXPECT_EQ(opacity(view->sendButton()), s.sendable ? 1.0 : 0.2) << s.why;
    }

    // The second Return arrives while the first request is still running and must be dropped; the
    // single body expected below proves it.
    QTest::keyClick(view->emailField(), Qt::Key_Return);
    QTest::keyClick(view->emailField(), Qt::Key_Return);
    EXPECT_FALSE(view->sendButton()->isEnabled()) << "dimmed while the request runs";
    ASSERT_TRUE(waitUntil([&] { return view->currentPage() == 2; }));
    EXPECT_EQ(invitations(), std::vector<std::string>{R"({"email":"grace.hopper@example.com"})"})
        << "one request, lower-cased";
    // Only the request is lower-cased. The result line and, after going back, the field keep the
    // capitals as typed.
    EXPECT_EQ(line(), "Invitation sent to Grace.Hopper@Example.COM. Send another?");
    EXPECT_EQ(view->resultImage()->name(), "checkCircle");

    // A click on the line goes back to the field with the address kept.
    QTest::mouseClick(view->resultLine(), Qt::LeftButton);
    EXPECT_EQ(view->currentPage(), 1);
    EXPECT_EQ(view->emailField()->text(), "Grace.Hopper@Example.COM");
}

TEST_F(InviteFriendViewTest, AFailureShowsTheBackEndsMessageVerbatim) {
    toAddress();
    // Neither failure is prepared by the test: the back-end itself refuses the first address, and
    // the second belongs to the signed-in account.
    for (const auto& [address, message] :
         {std::pair{QStringLiteral("ada@lovelace.invalid"),
                    QStringLiteral("Invitations cannot be sent to this address")},
          std::pair{backend.state().email(), QStringLiteral("User already exists")}}) {
        // Going back keeps the last address, so in the second round the selection makes the typing
        // replace it. In the first round the field is empty and this changes nothing.
        view->emailField()->selectAll();
        QTest::keyClicks(view->emailField(), address);
        QTest::mouseClick(view->sendButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return view->currentPage() == 2; }));
        EXPECT_EQ(line(), message + " Try again");
        EXPECT_EQ(view->resultImage()->name(), "alertSign");
        // The recorded event carries the bare message, without the "Try again" that the card adds.
        EXPECT_EQ(analytics->events.back().properties.value("value"), message);
        // Returns to the address page, which the next round needs for typing and sending.
        QTest::mouseClick(view->resultLine(), Qt::LeftButton);
        ASSERT_EQ(view->currentPage(), 1);
        EXPECT_EQ(view->emailField()->text(), address);
    }
}

TEST_F(InviteFriendViewTest, MarkupInTheMessageIsShownAsText) {
    // The message contains tags and an ampersand on purpose. Put into the rich text unescaped, its
    // tags would be taken as formatting and line() would read "no & never Try again".
    backend.respondNext(
        1, 400,
        R"({"statusCode":400,"error":"Bad Request","message":"<b>no</b> & <i>never</i>","path":"/me/invite-user"})",
        "/me/invite-user");
    toAddress();
    QTest::keyClicks(view->emailField(), QStringLiteral("ada@example.com"));
    QTest::keyClick(view->emailField(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return view->currentPage() == 2; }));
    EXPECT_EQ(line(), "<b>no</b> & <i>never</i> Try again");
}

TEST_F(InviteFriendViewTest, DismissPostponesByADayAWeekThenAMonth) {
    // Seconds from the manual clock's present to the next offer, worked out at each call, so every
    // dismissal is measured by itself.
    const auto askIn = [&] {
        return Preferences::get(PreferenceKeys::askInviteFriend) -
               double(world.now().toMSecsSinceEpoch()) / 1000.0;
    };
    // The dismiss buttons are indexed by page: the first belongs to the offer, the second to the
    // address page. A click has to go to the one on the current page.
    QTest::mouseClick(view->dismissButtons()[0], Qt::LeftButton);
    EXPECT_NEAR(askIn(), 86400, 1);
    toAddress();
    QTest::mouseClick(view->dismissButtons()[1], Qt::LeftButton);
    EXPECT_NEAR(askIn(), 604800, 1);
    // The same button works again straight away, because a dismissal does not change the page.
    // This third one reaches the 30-day step, and the stored count ends at 3.
    QTest::mouseClick(view->dismissButtons()[1], Qt::LeftButton);
    EXPECT_NEAR(askIn(), 2592000, 1);
    EXPECT_EQ(Preferences::get(PreferenceKeys::askInviteFriendPostponedCount), 3);
    EXPECT_EQ(view->currentPage(), 1) << "Dismiss leaves the card's state alone";
    EXPECT_EQ(analytics->events.back().name, "inviteFriendDismissClicked");
}

} // namespace
