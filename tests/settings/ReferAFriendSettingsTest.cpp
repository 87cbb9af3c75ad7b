/*
 * Tests the pages that spread the word or collect feedback: the invitation form, the share actions
 * and the feedback page. Invitations stay open until the test succeeds or fails them by index, and
 * a hand-moved clock decides when a success message expires. The form is driven through its text
 * field and the Return key, so view and model are tested together. Sharing and feedback are
 * checked by the mails, links and clipboard texts that their recording collaborators received, and
 * by the events logged.
 */
#include "SettingsTestKit.h"

#include "core/Localization.h"
#include "design/buttons/StyledButton.h"
#include "settings/FeedbackSettingsView.h"
#include "settings/ReferAFriendSettingsView.h"
#include "settings/ReferAFriendSettingsViewModel.h"
#include "settings/SettingsPageParts.h"
#include "settings/ShareKavriViewModel.h"
#include "support/ManualClock.h"
#include "support/QtPrinters.h"
#include "support/RecordingMailComposer.h"
#include "support/RecordingUrlOpener.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace kavri;
using namespace kavri::test;

namespace {

using S = ReferAFriendViewStatus;

class ReferAFriendTest : public ::testing::Test {
protected:
    // The view member is already built when this body runs, so the model cannot have taken the
    // profile at creation. The inviterEmail in the events shows that it reads the address later,
    // when it is needed.
    ReferAFriendTest() {
        UserProfile profile;
        profile.email = QStringLiteral("ann@example.com");
        users->profile = profile;
    }
    // setText alone does not emit textEdited, the signal for edits by the user, so it is emitted
    // here; the form would otherwise miss the change.
    void type(const QString& text) {
        auto* field = view.fieldRow()->field();
        field->setText(text);
        Q_EMIT field->textEdited(text);
    }
    void send() { QTest::keyClick(view.fieldRow()->field(), Qt::Key_Return); }
    ReferAFriendSettingsViewModel& model() { return view.viewModel(); }

    SettingsWorld world;
    std::shared_ptr<SettingsUserService> users = std::make_shared<SettingsUserService>();
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    // Has to stay below users and clock: members are initialised in the order of declaration, and
    // this one copies both pointers.
    ReferAFriendSettingsView view{std::make_unique<ReferAFriendSettingsViewModel>(users, clock), nullptr};
};

} // namespace

// The four texts are empty, lack the at sign, lack a domain and contain a space. All are refused
// before the service is asked.
TEST_F(ReferAFriendTest, AnInvalidAddressIsMarkedUntilTheNextSend) {
    for (const char* text : {"", "bob", "bob@", "bob @example.com"}) {
        type(text);
        send();
        EXPECT_EQ(model().state(), S::invalidEmail) << text;
    }
    // Typed but not sent: editing the text does not clear the mark, so the red outline and the
    // alert remain until the next send judges the address again.
    type("bob@exam");
    EXPECT_EQ(view.fieldRow()->outline(), NamedColor::accentNegative);
    EXPECT_FALSE(view.alert()->isHidden());
    EXPECT_EQ(users->invitations.count(), 0u);
}

// The first invitation runs its full course and leaves an empty field. In the second, new text is
// typed after the success but before the clock moves, and the reset must not wipe it.
TEST_F(ReferAFriendTest, ASuccessNamesTheAddressAndResetsAfterThreeSecondsUnlessTheUserTypedMeanwhile) {
    type("Bob@Example.com");
    send();
    EXPECT_EQ(model().state(), S::inProgress);
    EXPECT_FALSE(view.sendButton()->isEnabled());
    send(); // ignored while running
    ASSERT_EQ(users->invitations.count(), 1u);
    // The service gets the address in lower case, while the status line and the events keep the
    // spelling the user typed.
    EXPECT_EQ(users->invitations.arguments[0], "bob@example.com");
    users->invitations.succeed(0, {});
    EXPECT_EQ(model().state(), S::successful);
    EXPECT_EQ(view.status()->text(), "Your invitation was sent to Bob@Example.com!");
    EXPECT_FALSE(view.successMark()->isHidden()) << "the check image before the text";
    // The three seconds pass only on the manual clock, so the test does not wait and nothing can
    // expire between the checks above.
    clock->advance(std::chrono::milliseconds(3000));
    EXPECT_EQ(model().state(), S::defaultState);
    EXPECT_TRUE(view.fieldRow()->field()->text().isEmpty());

    type("carol@example.com");
    send();
    users->invitations.succeed(1, {});
    type("dave@example.com"); // typed within the three seconds: kept
    clock->advance(std::chrono::milliseconds(3000));
    EXPECT_EQ(view.fieldRow()->field()->text(), "dave@example.com");
    EXPECT_EQ(
        world.events(),
        (QStringList{"referAFriend invitedEmail=Bob@Example.com inviterEmail=ann@example.com",
                     "inviteFriendSucceeded invitedEmail=Bob@Example.com inviterEmail=ann@example.com",
                     "referAFriend invitedEmail=carol@example.com inviterEmail=ann@example.com",
                     "inviteFriendSucceeded invitedEmail=carol@example.com inviterEmail=ann@example.com"}));
}

TEST_F(ReferAFriendTest, TheSendButtonIsThePictureAloneAndTheMarkShowsOnlyOnSuccess) {
    EXPECT_TRUE(view.sendButton()->text().isEmpty());
    EXPECT_FALSE(view.sendButton()->icon().isNull()) << "the bundled picture";
    // With no text on the button, the accessible name is what tells a screen reader its purpose.
    EXPECT_EQ(view.sendButton()->accessibleName(), localized("settings_refer_a_friend_send"));
    EXPECT_TRUE(view.successMark()->isHidden());
    // The page is sized and shown so that the layout gives its widgets real positions; the
    // comparison of the mark with the text further down depends on them.
    view.resize(520, 420);
    view.show();
    type("bob@example.com");
    send();
    users->invitations.succeed(0, {});
    ASSERT_FALSE(view.successMark()->isHidden());
    EXPECT_LT(view.successMark()->geometry().right(), view.status()->geometry().left()) << "before the text";
    // Saves a picture only when the environment variable names a directory. An ordinary run skips
    // this, but once it is set, a failed save fails the test.
    if (const QString shots = qEnvironmentVariable("KAVRI_SCREENSHOT_DIR"); !shots.isEmpty()) {
        EXPECT_TRUE(view.grab().save(shots + QStringLiteral("/refer-a-friend-sent.png")));
    }
    type("carol@example.com");
    send();
    // Index 1 is the second invitation. The first one's check mark has to go when a failure takes
    // over the status line.
    users->invitations.fail(1, NetworkingError(APIErrorCode::userAlreadyExists, std::nullopt, QString()));
    EXPECT_TRUE(view.successMark()->isHidden());
}

// The failure carries an empty message, so the page shows its general text. Sending the unchanged
// address again makes no second request, and the count stays at 1.
TEST_F(ReferAFriendTest, AFailureShowsItsMessageAndTheSameAddressIsNotSentAgain) {
    type("bob@example.com");
    send();
    users->invitations.fail(0, NetworkingError(APIErrorCode::userAlreadyExists, std::nullopt, QString()));
    EXPECT_EQ(model().state(), S::failed);
    EXPECT_EQ(view.status()->text(), "Something went wrong. Please try again.");
    EXPECT_FALSE(view.alert()->isHidden());
    send();
    EXPECT_EQ(users->invitations.count(), 1u);
    // The event holds the message as it came from the service, here empty, and not the general
    // text shown to the user.
    EXPECT_EQ(world.events().last(), "referAFriendFailed value=");
}

// A QLabel guesses the format by default and would render this message as rich text, including the
// image reference. Its text is the same string either way, so the check of the format is the one
// that proves the markup is not interpreted.
TEST_F(ReferAFriendTest, TheBackEndsMessageIsShownAsPlainText) {
    type("bob@example.com");
    send();
    const QString message = QStringLiteral("<b>Bob</b> <img src=\"file:///etc/passwd\"> is already here");
    users->invitations.fail(0, NetworkingError(APIErrorCode::userAlreadyExists, std::nullopt, message));
    ASSERT_EQ(view.status()->text(), message);
    EXPECT_EQ(view.status()->textFormat(), Qt::PlainText);
}

TEST(ShareKavriTest, CopyMailAndPostCarryTheLink) {
    SettingsWorld world;
    auto users = std::make_shared<SettingsUserService>();
    // The link contains an ampersand on purpose, to show whether it survives being placed inside
    // another address.
    users->link = QStringLiteral("https://kavri.example/?ref_id=ab&c");
    auto clipboard = std::make_shared<RecordingClipboard>();
    auto mail = std::make_shared<RecordingMailComposer>();
    auto opener = std::make_shared<RecordingUrlOpener>();
    // The host for posts is passed in, and the model adds the path and the query to it.
    ShareKavriViewModel model(users, clipboard, mail, opener, QStringLiteral("twitter.com"));
    model.copyShareLink();
    model.shareViaTwitter();
    model.shareViaMail();
    EXPECT_EQ(clipboard->copied, QStringList{users->link});
    ASSERT_EQ(opener->opened.size(), 1u);
    const QUrl post = opener->opened[0];
    EXPECT_EQ(post.host(), "twitter.com");
    EXPECT_EQ(post.path(), "/intent/tweet");
    // One query item: the "&" of the link is encoded, not a separator.
    EXPECT_EQ(QUrlQuery(post).queryItems().size(), 1);
    // Left unencoded, the ampersand would end the text after ref_id=ab and turn c into a second
    // query item. Decoding the single item has to give back the whole link.
    EXPECT_EQ(QUrlQuery(post).queryItemValue("text", QUrl::FullyDecoded),
              "Work better, not more with kavri. This app has helped me so much to be more productive while "
              "reducing stress. https://kavri.example/?ref_id=ab&c");
    ASSERT_EQ(mail->mails.size(), 1u);
    // No recipient is filled in, so the user chooses whom to write to; the link stands alone after
    // a blank line at the end of the body.
    EXPECT_TRUE(mail->mails[0].recipients.isEmpty());
    EXPECT_TRUE(mail->mails[0].body.endsWith("\n\nhttps://kavri.example/?ref_id=ab&c"));
    EXPECT_EQ(world.events(), (QStringList{"shareKavriCopyUrlClicked", "shareKavriViaTwitterClicked",
                                           "shareKavriViaMailClicked"}));
}

// The three clicks take two routes: the contact line composes a mail, while the community and
// feedback buttons open links, hence one mail and two opened addresses. Each event names the page
// it came from.
TEST(FeedbackTest, ContactLineWritesToSupport) {
    SettingsWorld world;
    auto mail = std::make_shared<RecordingMailComposer>();
    auto opener = std::make_shared<RecordingUrlOpener>();
    FeedbackSettingsView view(FeedbackSettingsViewModel(mail), opener);
    QTest::mouseClick(view.findChild<QWidget*>("contact"), Qt::LeftButton);
    QTest::mouseClick(view.findChild<QWidget*>("settings_menubar_feedback_join_slack_cta"), Qt::LeftButton);
    QTest::mouseClick(view.findChild<QWidget*>("settings_menubar_feedback_give_feedback_cta"),
                      Qt::LeftButton);
    ASSERT_EQ(mail->mails.size(), 1u);
    EXPECT_EQ(mail->mails[0].subject, "Kavri App: Feedback");
    EXPECT_EQ(mail->mails[0].body, "Please enter your email details");
    EXPECT_EQ(opener->opened.size(), 2u);
    EXPECT_EQ(world.events(), (QStringList{"contactTeamEmailClicked page=feedbackSettingsScreen",
                                           "joinSlackCommunityClicked page=feedbackSettingsScreen",
                                           "submitFeedbackOnWebClicked page=feedbackSettingsScreen"}));
}
