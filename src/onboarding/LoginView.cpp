/*
 * Shows sign-in by e-mail link as three stacked pages under a fixed icon: the address form, the
 * confirmation that the mail was sent, and the explanation of a failure. The view model holds the
 * state; render() reads its kind, refreshes the matching page and brings it to the front. User
 * actions travel the other way, as calls on the model, whose change signals lead back to render().
 * The form and the confirmation are built once and updated, while the failure page is built anew
 * each time it is rendered.
 */
#include "onboarding/LoginView.h"

#include "core/Analytics.h"
#include "core/Localization.h"
#include "core/MailComposing.h"
#include "core/UrlOpening.h"
#include "core/WebAddresses.h"
#include "design/buttons/PrimaryButtonStyle.h"
#include "design/buttons/StyledButton.h"
#include "design/buttons/TertiaryButtonStyle.h"
#include "design/controls/BetaBadge.h"
#include "design/drawing/VectorImageView.h"
#include "design/tokens/TextStyling.h"
#include "onboarding/LoginViewModel.h"
#include "onboarding/TextRunsLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace kavri {

namespace {

// Used for the confirmation and failure texts; the form's runs keep the default of 0.
constexpr qreal textLineSpacing = 4;

// Texts that the view framework looks up itself show their key when no translation exists.
QString frameworkText(const QString& key) {
    return localization::stringTable().value(key, key);
}

// Takes finished text, not a key, so the caller chooses between localized() and frameworkText().
QLabel* text(const QString& content, const TextStyle& style, NamedColor color, QWidget* parent) {
    auto* label = new QLabel(content, parent);
    styleText(label, style, color);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    return label;
}

TextRunsLabel* runs(std::vector<TextRun> content, QWidget* parent, qreal lineSpacing = 0) {
    auto* label = new TextRunsLabel(std::move(content), parent);
    label->setLineSpacing(lineSpacing);
    return label;
}

// Texts take the column's whole width and centre their lines; fixed-size pieces are centred.
QVBoxLayout* column(QWidget* owner, int spacing) {
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// Adds `widget` with extra space above and below it.
void addPadded(QVBoxLayout* layout, QWidget* widget, int above, int below, Qt::Alignment alignment = {}) {
    // A zero adds no spacer. The padding comes on top of the layout's own spacing: in the form, 8
    // below the title plus the spacing of 4 leaves 12 before the next text.
    if (above > 0)
        layout->addSpacing(above);
    layout->addWidget(widget, 0, alignment);
    if (below > 0)
        layout->addSpacing(below);
}

// The 1-point outline of the e-mail row, drawn above its contents.
class RowOutline final : public QWidget {
public:
    explicit RowOutline(QWidget* parent)
        : QWidget(parent) {
        // The outline covers the whole row, so without this it would take the clicks meant for the
        // field and the button.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setColor(NamedColor color) {
        color_ = color;
        update();
    }
    NamedColor color() const { return color_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(namedColor(color_, this), 1));
        painter.setBrush(Qt::NoBrush);
        // A pen 1 wide is centred on its path, so the path is moved in by a half: in the 320-wide
        // row it runs from 0.5 to 319.5, and the stroke fills 0 to 1 and 319 to 320 without being
        // cut at the edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }

private:
    NamedColor color_ = NamedColor::strokeSecondary;
};

} // namespace

// The 320 x 44 row with the address field, the alert sign and the send button.
class LoginView::EmailRow final : public QWidget {
public:
    explicit EmailRow(QWidget* parent)
        : QWidget(parent) {
        setFixedSize(320, 44);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);

        field = new QLineEdit(this);
        field->setFrame(false);
        field->setPlaceholderText(localized(QStringLiteral("login_screen_email_address")));
        field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        field->setTextMargins(8, 0, 0, 0);
        field->setAttribute(Qt::WA_MacShowFocusRect, false);
        styleText(field, Typography::bodyLarge(), NamedColor::textSecondary);
        // The stretch of 1 gives the field the width that the button and, when shown, the alert
        // leave over.
        layout->addWidget(field, 1);

        alert = new VectorImageView(QStringLiteral("alertSign"), QSize(16, 16), this);
        layout->addWidget(alert);
        // A widget and not layout spacing, so that setInvalid() can hide the gap together with the
        // sign.
        alertPadding = new QWidget(this);
        alertPadding->setFixedWidth(10);
        layout->addWidget(alertPadding);

        // Text and style come from updateForm(), which knows whether a request is under way.
        button = new StyledButton(QString(), nullptr, this);
        button->setFixedHeight(44);
        layout->addWidget(button);

        // The outline is not part of the layout, so its geometry is set by hand here and again in
        // resizeEvent(); raise() keeps it above its siblings.
        outline = new RowOutline(this);
        outline->setGeometry(rect());
        outline->raise();
        refreshFieldPalette();
    }

    // Hiding the sign and its padding gives 16 + 10 = 26 of width back to the field. The
    // constructor hides neither, so a fresh row needs this call, which updateForm() makes.
    void setInvalid(bool invalid) {
        outline->setColor(invalid ? NamedColor::accentNegative : NamedColor::strokeSecondary);
        alert->setVisible(invalid);
        alertPadding->setVisible(invalid);
    }

    QLineEdit* field;
    VectorImageView* alert;
    QWidget* alertPadding;
    StyledButton* button;
    RowOutline* outline;

protected:
    bool event(QEvent* event) override {
        // The palette stores a colour already looked up, which would stay as it was when the
        // colour scheme changes. The lookup also depends on the widget, so it is repeated after a
        // change of parent. The outline needs none of this, as it looks its colour up at each
        // paint.
        if (event->type() == colorSchemeChangeEventType() || event->type() == QEvent::ParentChange)
            refreshFieldPalette();
        return QWidget::event(event);
    }
    void resizeEvent(QResizeEvent*) override { outline->setGeometry(rect()); }

private:
    // A plain field: no border and no background of its own.
    void refreshFieldPalette() {
        // Starts from the field's current palette, so the roles not set here keep their colours.
        QPalette palette = field->palette();
        palette.setColor(QPalette::Base, Qt::transparent);
        palette.setColor(QPalette::PlaceholderText, namedColor(NamedColor::textTertiary, this));
        field->setPalette(palette);
    }
};

// The view model must not be null, as the pages read it while they are being built. The pages are
// children of this view from the start, so Qt deletes them with it.
LoginView::LoginView(std::shared_ptr<LoginViewModel> viewModel, std::shared_ptr<UrlOpening> urlOpener,
                     QWidget* parent)
    : QWidget(parent)
    , viewModel_(std::move(viewModel))
    , urlOpener_(std::move(urlOpener)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(22, 24, 22, 0);
    layout->addWidget(makeIconBlock(), 0, Qt::AlignHCenter);

    content_ = new QStackedLayout;
    form_ = makeForm();
    sent_ = makeSentConfirmation();
    // An empty page that holds the third slot of the stack; rebuildFailureExplanation() replaces
    // it before a failure is shown.
    failed_ = new QWidget(this);
    content_->addWidget(form_);
    content_->addWidget(sent_);
    content_->addWidget(failed_);
    layout->addLayout(content_, 1);

    connect(viewModel_.get(), &LoginViewModel::stateChanged, this, &LoginView::render);
    connect(viewModel_.get(), &LoginViewModel::canRetryChanged, this, &LoginView::render);
    connect(viewModel_.get(), &LoginViewModel::emailAddressChanged, this, [this] {
        // Typed text comes back here through the model unchanged. setText() would move the cursor
        // to the end, so it is called only when the two differ, for instance when the model's
        // address was set from elsewhere.
        if (emailField_->text() != viewModel_->emailAddress())
            emailField_->setText(viewModel_->emailAddress());
    });
    // Draws the state the model already has. It has to come last, since it uses the pages and the
    // e-mail row made above.
    render();
}

LoginView::~LoginView() = default;

QWidget* LoginView::alertSign() const {
    return emailRow_->alert;
}

QWidget* LoginView::currentContent() const {
    return content_->currentWidget();
}

QWidget* LoginView::makeIconBlock() {
    // The 257-wide block with the icon 16 below its top; the badge sits on its top trailing
    // corner moved 8 to the right and 4 up, so the widget reserves that much room around it
    // (on both sides, to keep the icon centred).
    constexpr int width = 257, shiftRight = 8, shiftUp = 4;
    auto* block = new QWidget(this);
    // This gives 257 + 2 * 8 = 273 across and 4 + 16 + 42 = 62 down.
    block->setFixedSize(width + 2 * shiftRight, shiftUp + 16 + 42);
    auto* icon = new VectorImageView(QStringLiteral("welcome_icon"), QSize(width, 42), block);
    icon->move(shiftRight, shiftUp + 16);
    auto* badge = new BetaBadge(block);
    // The icon ends at 8 + 257 = 265 and the badge at the block's edge, 273, which is the shift of
    // 8. Its top at 0 is likewise 4 above the 257-wide block, which starts at 4.
    badge->move(block->width() - badge->width(), 0);
    badge->raise();
    return block;
}

QWidget* LoginView::makeForm() {
    auto* form = new QWidget(this);
    auto* layout = column(form, 4);
    addPadded(layout,
              text(localized(QStringLiteral("login_screen_kavri_is_beta")), Typography::title(),
                   NamedColor::textPrimary, form),
              32, 8);
    layout->addWidget(text(localized(QStringLiteral("login_screen_please_login")), Typography::bodyLarge(),
                           NamedColor::textSecondary, form));
    auto* privacy = runs({{localized(QStringLiteral("login_screen_privacy_policy_1")),
                           Typography::bodyLarge(), NamedColor::textSecondary},
                          {localized(QStringLiteral("login_screen_privacy_policy_2")),
                           Typography::bodyLarge(), NamedColor::textLink}},
                         form);
    privacy->setClickable(true);
    connect(privacy, &TextRunsLabel::clicked, this, &LoginView::privacyPolicyClicked);
    layout->addWidget(privacy);
    layout->addSpacing(12);

    emailRow_ = new EmailRow(form);
    emailField_ = emailRow_->field;
    sendButton_ = emailRow_->button;
    layout->addWidget(emailRow_, 0, Qt::AlignHCenter);
    layout->addStretch(1);

    emailField_->setText(viewModel_->emailAddress());
    // textEdited reports the user's input only, not setText(), so writing the model's address into
    // the field does not call the model again.
    connect(emailField_, &QLineEdit::textEdited, this,
            [this](const QString& text) { viewModel_->setEmailAddress(text); });
    // Return reaches the model also while a request is under way; the model ignores it then.
    connect(emailField_, &QLineEdit::returnPressed, this, [this] { viewModel_->sendMagicLink(); });
    connect(sendButton_, &QAbstractButton::clicked, this, [this] { viewModel_->sendMagicLink(); });
    return form;
}

// The address is what the screen asks for first: typing goes to it at once.
void LoginView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // True only while the form is the page in front; on the other pages the field is hidden and
    // focus stays where it is.
    if (emailField_->isVisibleTo(this))
        emailField_->setFocus(Qt::OtherFocusReason);
}

QWidget* LoginView::makeSentConfirmation() {
    auto* sent = new QWidget(this);
    auto* layout = column(sent, 8);
    addPadded(layout, new VectorImageView(QStringLiteral("mail_sent"), QSize(170, 72), sent), 0, 24,
              Qt::AlignHCenter);
    // Left empty here, because the text contains the address, which updateSentConfirmation() fills
    // in when the page is shown.
    sentMessage_ = runs({}, sent, textLineSpacing);
    layout->addWidget(sentMessage_);
    layout->addSpacing(16);
    auto* notArrived = runs({{localized(QStringLiteral("login_screen_magic_link_not_arrived")),
                              Typography::body(), NamedColor::textSecondary}},
                            sent, textLineSpacing);
    layout->addWidget(notArrived);

    resendButton_ = new StyledButton(
        localized(QStringLiteral("login_screen_resend_link")),
        std::make_shared<TertiaryButtonStyle>(ButtonStyleFont::major, NamedColor::brandPrimaryPurple, false,
                                              true, QMargins(24, 12, 24, 12)),
        sent);
    // No request is sent from here: the click leads back to the form, where the user sends again.
    connect(resendButton_, &QAbstractButton::clicked, this, &LoginView::tryAgainClicked);
    layout->addWidget(resendButton_, 0, Qt::AlignHCenter);
    resendHint_ = text(frameworkText(QStringLiteral("login_screen_magic_link_resend_link_will_appear")),
                       Typography::body(), NamedColor::textSecondary, sent);
    layout->addWidget(resendHint_);
    layout->addStretch(1);
    return sent;
}

// The texts depend on the address and the error, and so does the number of widgets, so the whole
// page is replaced. The caller has to make the new page current afterwards, because taking the old
// one out can bring another page to the front.
void LoginView::rebuildFailureExplanation() {
    // Taken before the removal, so that the new page gets the same place: the third page has index
    // 2 and returns to 2.
    const int index = content_->indexOf(failed_);
    content_->removeWidget(failed_);
    // The old page lives on until control returns to the event loop, so a handler still running in
    // one of its children does not lose its sender.
    failed_->deleteLater();
    failed_ = new QWidget(this);
    content_->insertWidget(index, failed_);

    // A negative spacing leaves the distance between the items to the widget style.
    auto* layout = column(failed_, -1);
    const QString address = viewModel_->emailAddress();
    const auto& error = viewModel_->state().error;
    const auto body = [](const QString& key) {
        return TextRun{localized(key), Typography::body(), NamedColor::textSecondary};
    };
    const TextRun addressRun{address, Typography::subtitle(), NamedColor::textLink};
    // Unlike body(), this takes finished text, since an error's own message is no translation key.
    const auto message = [&](const QString& content, int above, int below) {
        addPadded(layout,
                  runs({{content, Typography::body(), NamedColor::textSecondary}}, failed_, textLineSpacing),
                  above, below);
    };

    // An unknown address gets its own advice, to check the spelling. Every other failure, also one
    // without error details, takes the general branch.
    if (error && error->domainErrorCode == APIErrorCode::userNotFound) {
        addPadded(
            layout,
            runs({body(QStringLiteral("login_screen_magic_link_error_email_not_recognized_first_part")),
                  addressRun,
                  body(QStringLiteral("login_screen_magic_link_error_email_not_recognized_second_part"))},
                 failed_, textLineSpacing),
            32, 0);
        message(localized(QStringLiteral("login_screen_magic_link_error_check_your_email_address")), 10, 10);
    } else {
        layout->addWidget(
            runs({body(QStringLiteral("login_screen_magic_link_error_something_went_wrong")), addressRun},
                 failed_, textLineSpacing));
        // The key doubles as the format, so without a translation the placeholder for the argument
        // is still there.
        const QString format = frameworkText(QStringLiteral("Error message: %@"));
        // How much is shown depends on the details. No error leaves just the sentence and the
        // address above; an error with an empty message adds its description and the hint; one
        // with a message shows that message first, then both.
        if (error && !error->message.isEmpty())
            message(localization::formatWithArgument(format, error->message), 10, 10);
        if (error) {
            message(localization::formatWithArgument(format, errorDescription(*error)), 0, 0);
            message(localized(QStringLiteral("login_screen_magic_link_error_fixing_the_error")), 10, 10);
        }
    }

    auto* contact = runs({body(QStringLiteral("login_screen_magic_link_error_contact_team")),
                          {supportEmailAddress(), Typography::subtitle(), NamedColor::textLink}},
                         failed_, textLineSpacing);
    contact->setClickable(true);
    connect(contact, &TextRunsLabel::clicked, this, &LoginView::mailTeamAboutMagicLink);
    layout->addWidget(contact);

    auto* tryAgain = new StyledButton(localized(QStringLiteral("login_screen_magic_link_error_try_again")),
                                      std::make_shared<PrimaryButtonStyle>(ButtonStyleFont::major), failed_);
    connect(tryAgain, &QAbstractButton::clicked, this, &LoginView::tryAgainClicked);
    layout->addWidget(tryAgain, 0, Qt::AlignHCenter);

    auto* waitlist = runs({{localized(QStringLiteral("login_screen_magic_link_error_join_waitlist")),
                            Typography::subtitle(), NamedColor::textLink}},
                          failed_, textLineSpacing);
    waitlist->setClickable(true);
    connect(waitlist, &TextRunsLabel::clicked, this, &LoginView::joinWaitlistClicked);
    layout->addWidget(waitlist);
    layout->addStretch(1);
}

void LoginView::render() {
    using Kind = LoginViewStatus::Kind;
    switch (viewModel_->state().kind) {
    // These three kinds share one page and differ only in the outline, the alert and the button.
    // Here, as in the other cases, the page is refreshed before it comes to the front, so it never
    // appears with old content.
    case Kind::default_:
    case Kind::invalidEmail:
    case Kind::inProgress:
        updateForm();
        content_->setCurrentWidget(form_);
        break;
    case Kind::successful:
        updateSentConfirmation();
        content_->setCurrentWidget(sent_);
        break;
    case Kind::failed:
        rebuildFailureExplanation();
        content_->setCurrentWidget(failed_);
        break;
    }
}

void LoginView::updateForm() {
    const auto kind = viewModel_->state().kind;
    const bool inProgress = kind == LoginViewStatus::Kind::inProgress;
    emailRow_->setInvalid(kind == LoginViewStatus::Kind::invalidEmail);
    sendButton_->setText(localized(inProgress ? QStringLiteral("login_screen_sending_magic_link")
                                              : QStringLiteral("login_screen_send_magic_link")));
    sendButton_->setButtonStyle(
        std::make_shared<PrimaryButtonStyle>(ButtonStyleFont::major, inProgress, QMargins(24, 16, 24, 16)));
    // The disabled button stops a second click while the first request runs; it is enabled again
    // by the next render in another form state.
    sendButton_->setEnabled(!inProgress);
    // Catches an address that differs from the field at a change of state; equal text is left
    // alone to keep the cursor in place.
    if (emailField_->text() != viewModel_->emailAddress())
        emailField_->setText(viewModel_->emailAddress());
}

void LoginView::updateSentConfirmation() {
    sentMessage_->setRuns({{localized(QStringLiteral("login_screen_magic_link_sent_first_part")),
                            Typography::title(), NamedColor::textPrimary},
                           {viewModel_->emailAddress(), Typography::title(), NamedColor::textLink},
                           {localized(QStringLiteral("login_screen_magic_link_sent_second_part")),
                            Typography::title(), NamedColor::textPrimary}});
    // The button and the hint exclude each other: the hint stands in the button's place until
    // canRetry() turns true, and canRetryChanged brings the view back here to swap them.
    resendButton_->setVisible(viewModel_->canRetry());
    resendHint_->setVisible(!viewModel_->canRetry());
}

// Serves both the resend button and the failure page's button. It only resets the state; the form
// then shows whatever address the model holds.
void LoginView::tryAgainClicked() {
    viewModel_->setState(LoginViewStatus::default_());
}

void LoginView::privacyPolicyClicked() {
    urlOpener_->openInDefaultBrowser(privacyPolicyURL());
    logAnalyticsEvent(QStringLiteral("privacyPolicyClicked"));
}

void LoginView::mailTeamAboutMagicLink() {
    // The composer is used without a check, so the model has to supply one.
    viewModel_->mailComposer()->compose(QStringLiteral("Kavri App: Magic Link"), {supportEmailAddress()},
                                        QStringLiteral("Please enter your email details"));
}

void LoginView::joinWaitlistClicked() {
    urlOpener_->openInDefaultBrowser(shareReferralURL());
}

} // namespace kavri
