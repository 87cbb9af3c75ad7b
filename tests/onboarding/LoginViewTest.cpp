/*
 * Exercises the sign-in screen through its widgets: keys typed into the address field, clicks on
 * buttons and links, and the texts then shown. The view sits on a real model whose user service,
 * mail composer, URL opener and clock are test doubles, so a request stays open until the test
 * answers it. The answer decides the content, which moves from the form to the confirmation or the
 * failure page and back to the form. Lookups go through the current content, so a test has to
 * bring up the right page before it searches for a text.
 */
#include "onboarding/LoginView.h"
#include "core/Localization.h"
#include "core/WebAddresses.h"
#include "design/buttons/PrimaryButtonStyle.h"
#include "design/buttons/StyledButton.h"
#include "onboarding/LoginViewModel.h"
#include "onboarding/TextRunsLabel.h"
#include "support/FakeUserService.h"
#include "support/ManualClock.h"
#include "support/RecordingMailComposer.h"
#include "support/RecordingUrlOpener.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace kavri;
using namespace std::chrono_literals;

namespace {

class LoginViewTest : public ::testing::Test {
protected:
    // The doubles are initialised where they are declared, before this body, so the model can take
    // them here. The view is shown because key presses, clicks and visibility checks need it on
    // screen.
    LoginViewTest() {
        model = std::make_shared<LoginViewModel>(users, mail, clock);
        view = std::make_unique<LoginView>(model, urls);
        view->resize(450, 412);
        view->show();
    }

    // Every text the current content shows, in order.
    QStringList shownTexts() const {
        QStringList texts;
        for (auto* label : view->currentContent()->findChildren<QLabel*>()) {
            // isVisibleTo asks whether the label would show if the view did, so parts hidden
            // inside the page are left out whatever the state of the window itself.
            if (!label->isVisibleTo(view.get()))
                continue;
            auto* runs = qobject_cast<TextRunsLabel*>(label);
            texts << (runs ? runs->plainText() : label->text());
        }
        // Buttons are added after all the labels, so the order of the list is by kind first and
        // not by position on the screen.
        for (auto* button : view->currentContent()->findChildren<StyledButton*>())
            if (button->isVisibleTo(view.get()))
                texts << button->text();
        return texts;
    }

    // Finds the first match on the current page, hidden labels included, and gives null when there
    // is none.
    TextRunsLabel* labelContaining(const QString& part) const {
        for (auto* label : view->currentContent()->findChildren<TextRunsLabel*>())
            if (label->plainText().contains(part))
                return label;
        return nullptr;
    }

    // Typed key by key so that the checks made while typing run as they do for a user, and sent
    // with Return. Clearing first matters because the form keeps the last address.
    void typeAndSend(const QString& address) {
        view->emailField()->clear();
        QTest::keyClicks(view->emailField(), address);
        QTest::keyClick(view->emailField(), Qt::Key_Return);
    }

    std::shared_ptr<test::FakeUserService> users = std::make_shared<test::FakeUserService>();
    std::shared_ptr<test::RecordingMailComposer> mail = std::make_shared<test::RecordingMailComposer>();
    std::shared_ptr<test::RecordingUrlOpener> urls = std::make_shared<test::RecordingUrlOpener>();
    std::shared_ptr<test::ManualClock> clock = std::make_shared<test::ManualClock>();
    std::shared_ptr<LoginViewModel> model;
    std::unique_ptr<LoginView> view;
};

} // namespace

TEST_F(LoginViewTest, TheFormMarksAnInvalidAddressAndStillLetsTheUserSendAgain) {
    ASSERT_EQ(view->currentContent(), view->formContent());
    EXPECT_FALSE(view->alertSign()->isVisibleTo(view.get()));

    // This address passes while it is being typed and is refused only when Return sends it.
    typeAndSend("ada@example");
    EXPECT_EQ(model->emailAddress(), "ada@example");
    EXPECT_EQ(model->state().kind, LoginViewStatus::Kind::invalidEmail);
    EXPECT_TRUE(view->alertSign()->isVisibleTo(view.get()));
    EXPECT_TRUE(view->sendButton()->isEnabled());

    QTest::keyClicks(view->emailField(), ".com");
    EXPECT_FALSE(view->alertSign()->isVisibleTo(view.get()));
    QTest::mouseClick(view->sendButton(), Qt::LeftButton);
    // One argument in the list shows that the refused attempt never reached the service.
    EXPECT_EQ(users->magicLinks.arguments, QStringList{"ada@example.com"});
}

TEST_F(LoginViewTest, WhileSendingTheButtonSaysSoAndNothingSendsTwice) {
    typeAndSend("ada@example.com");
    EXPECT_EQ(view->sendButton()->text(), localized("login_screen_sending_magic_link"));
    EXPECT_FALSE(view->sendButton()->isEnabled());
    // The drawn style has a disabled state of its own besides the widget's, and the two have to
    // agree.
    EXPECT_TRUE(view->sendButton()->buttonStyleAs<PrimaryButtonStyle>()->disabled());
    // Return in the field is a second way to send besides the button, so it has to be held back
    // too.
    QTest::keyClick(view->emailField(), Qt::Key_Return);
    EXPECT_EQ(users->magicLinks.count(), 1u);
}

TEST_F(LoginViewTest, TheSentConfirmationOffersAResendAfterAMinute) {
    typeAndSend("ada@example.com");
    users->magicLinks.succeed(0, {});
    ASSERT_EQ(view->currentContent(), view->sentContent());
    EXPECT_NE(labelContaining("ada@example.com"), nullptr);
    const QString hint = localized("login_screen_magic_link_resend_link_will_appear");
    const QString resend = localized("login_screen_resend_link");
    EXPECT_TRUE(shownTexts().contains(hint));
    EXPECT_FALSE(shownTexts().contains(resend));

    // At 60 s the hint and the resend button change places; at no point checked here are both
    // shown.
    clock->advance(60s);
    EXPECT_FALSE(shownTexts().contains(hint));
    ASSERT_TRUE(shownTexts().contains(resend));
    // The button is found by its text, since the page may hold others.
    for (auto* button : view->sentContent()->findChildren<StyledButton*>())
        if (button->text() == resend)
            QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(view->currentContent(), view->formContent());
    EXPECT_EQ(view->emailField()->text(), "ada@example.com");
    EXPECT_EQ(users->magicLinks.count(), 1u) << "the resend button only brings the form back";
}

TEST_F(LoginViewTest, AFailureExplainsItselfByItsCode) {
    // The table's entry carries a placeholder for the message. The count below cuts it off there
    // and looks for texts that begin with the fixed part.
    const QString format = localization::stringTable().value("Error message: %@");
    struct Case {
        NetworkingError error;
        QString explanationPart;
        int errorMessageLines;
    };
    // The expected number of error lines depends on the error: none for an address that isn't
    // recognised, two for an unspecified error with a message of its own, and one when that
    // message is null.
    const Case cases[] = {
        {NetworkingError(APIErrorCode::userNotFound, std::nullopt, QString("User not found")),
         localized("login_screen_magic_link_error_email_not_recognized_first_part"), 0},
        {NetworkingError(APIErrorCode::unspecified, std::nullopt, QString("Gateway down")),
         localized("login_screen_magic_link_error_something_went_wrong"), 2},
        {NetworkingError(APIErrorCode::unspecified, std::nullopt, QString()),
         localized("login_screen_magic_link_error_something_went_wrong"), 1},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        typeAndSend("ada@example.com");
        // The round number fits as the request's index because each round sends exactly one
        // request to the shared service.
        users->magicLinks.fail(i, cases[i].error);
        ASSERT_EQ(view->currentContent(), view->failedContent());
        EXPECT_NE(labelContaining(cases[i].explanationPart), nullptr);
        const QStringList texts = shownTexts();
        const auto errorLines = std::count_if(texts.begin(), texts.end(), [&](const QString& t) {
            return t.startsWith(format.left(format.indexOf("%@")));
        });
        EXPECT_EQ(errorLines, cases[i].errorMessageLines);
        EXPECT_TRUE(texts.contains(localized("login_screen_magic_link_error_try_again")));
        EXPECT_TRUE(texts.contains(localized("login_screen_magic_link_error_join_waitlist")));
        // Brings the form back, without which the next round would have no field to type into.
        view->tryAgainClicked();
    }
    EXPECT_EQ(view->currentContent(), view->formContent());
}

TEST_F(LoginViewTest, TheWaysOutOpenTheRightPlaces) {
    typeAndSend("ada@example.com");
    users->magicLinks.fail(0, NetworkingError(APIErrorCode::userNotFound));
    // Emitting the signal stands for a click on the label, so the test need not know where in the
    // text the link is drawn.
    Q_EMIT labelContaining(supportEmailAddress())->clicked();
    ASSERT_EQ(mail->mails.size(), 1u);
    EXPECT_EQ(mail->mails[0].subject, "Kavri App: Magic Link");
    EXPECT_EQ(mail->mails[0].recipients, QStringList{supportEmailAddress()});
    EXPECT_EQ(mail->mails[0].body, "Please enter your email details");

    Q_EMIT labelContaining(localized("login_screen_magic_link_error_join_waitlist"))->clicked();
    // The privacy link is looked up on the form, so the failure page has to be left first.
    view->tryAgainClicked();
    Q_EMIT labelContaining(localized("login_screen_privacy_policy_2"))->clicked();
    EXPECT_EQ(urls->opened, (std::vector<QUrl>{shareReferralURL(), privacyPolicyURL()}));
}

// The screen appears in a window whose focus sat elsewhere (a button of the step before).
TEST_F(LoginViewTest, TheAddressFieldHasTheKeyboardFocusWhenTheScreenAppears) {
    // The window owns the widgets made below, so they are plain pointers and go when it leaves the
    // scope.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* back = new QPushButton(QStringLiteral("Back"), &window);
    layout->addWidget(back);
    auto* screen = new LoginView(model, urls, &window);
    // Hidden before the window is shown, so that its appearance is a step of its own, after the
    // focus has settled on the button.
    screen->hide();
    layout->addWidget(screen);
    window.show();
    back->setFocus();
    // focusWidget() names the child that holds the window's focus even when the window isn't the
    // active one, so the test doesn't depend on a window manager activating it.
    ASSERT_EQ(window.focusWidget(), back);

    screen->show();
    EXPECT_EQ(window.focusWidget(), screen->emailField());
}
