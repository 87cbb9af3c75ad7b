/*
 * Builds the refer-a-friend page and its share section, and wires their widgets to the view
 * models. User input goes straight from widget signals to model methods; nothing is decided in the
 * widgets. The way back for the invitation form is a single changed() signal, upon which refresh()
 * reads the whole model state again and sets field, outline, alert, button and status line from
 * it. The share section is simpler and follows just the link text.
 */
#include "settings/ReferAFriendSettingsView.h"

#include "core/Localization.h"
#include "design/buttons/PrimaryButtonStyle.h"
#include "design/buttons/StyledButton.h"
#include "design/drawing/DrawingBlocks.h"
#include "design/tokens/TextStyling.h"
#include "settings/ReferAFriendSettingsViewModel.h"
#include "settings/SettingsPageParts.h"
#include "settings/ShareKavriViewModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kavri {

namespace {

// The buttons fill the 40-point row.
const QMargins sendPadding(12, 0, 12, 0);
constexpr QSize sendIconSize(16, 16);

// An image-only button.
StyledButton* iconButton(const QString& text, std::shared_ptr<const ButtonStyle> style, const QString& name,
                         QWidget* parent) {
    auto* button = new StyledButton(text, std::move(style), parent);
    button->setObjectName(name);
    return button;
}

} // namespace

ShareKavriView::ShareKavriView(std::unique_ptr<ShareKavriViewModel> viewModel, QWidget* parent)
    : QWidget(parent)
    , viewModel_(std::move(viewModel)) {
    // The constructor argument was emptied by the move above, so the model has to be reached
    // through the member.
    auto* model = viewModel_.get();
    auto* layout = pageColumn(this, 12);
    layout->addWidget(sectionTitle(QStringLiteral("settings_sidemenu_share_kavri_view_title"), this));
    linkRow_ = new OutlinedFieldRow(localized(QStringLiteral("login_screen_email_address")), this);
    // The link is for display: the disabled field takes no typing, and its text comes from the
    // model, now and on later changes.
    linkRow_->field()->setEnabled(false);
    linkRow_->field()->setText(model->shareLink());
    connect(model, &ShareKavriViewModel::shareLinkChanged, linkRow_->field(), &QLineEdit::setText);
    auto* copy = iconButton(
        localized(QStringLiteral("settings_share_copy")),
        std::make_shared<PrimaryButtonStyle>(ButtonStyleFont::major, false, QMargins(12, 0, 12, 0)),
        QStringLiteral("copy"), linkRow_);
    connect(copy, &StyledButton::clicked, model, &ShareKavriViewModel::copyShareLink);
    copy->setFixedHeight(40);
    linkRow_->trailing()->addWidget(copy);
    layout->addWidget(linkRow_);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    // Creates a button, adds it to the row and returns it for connecting. The buttons therefore
    // stand in the order of the calls below, mail first.
    const auto shareButton = [this, buttons](const char* key, const char* name) {
        auto* button = textButton(QString::fromLatin1(key), {}, this);
        button->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(button);
        return button;
    };
    connect(shareButton("settings_share_via_mail", "mail"), &StyledButton::clicked, model,
            &ShareKavriViewModel::shareViaMail);
    connect(shareButton("settings_share_via_post", "twitter"), &StyledButton::clicked, model,
            &ShareKavriViewModel::shareViaTwitter);
    // Takes up the spare width, keeping the buttons together at the start of the row.
    buttons->addStretch(1);
    layout->addLayout(buttons);
}

// Defined here, where the view model's type is complete, because the header just forward-declares
// it and unique_ptr needs the full type to delete it.
ShareKavriView::~ShareKavriView() = default;

// Takes ownership of the view model. The share section is optional, and a null pointer leaves it
// out.
ReferAFriendSettingsView::ReferAFriendSettingsView(std::unique_ptr<ReferAFriendSettingsViewModel> viewModel,
                                                   ShareKavriView* share, QWidget* parent)
    : QWidget(parent)
    , viewModel_(std::move(viewModel)) {
    auto* model = viewModel_.get();
    auto* page = pageColumn(this, 16);
    auto* form = new QVBoxLayout;
    form->setSpacing(12);
    form->addWidget(sectionTitle(QStringLiteral("settings_menubar_refer_a_friend_title"), this));
    auto* description = new QLabel(this);
    description->setTextFormat(Qt::RichText);
    // The three localized parts are escaped, so a "<" or "&" in a translation shows as text and
    // the bold tag stays the sole markup. Passing them in one arg() call also keeps a "%1" inside
    // a translation from being replaced in turn.
    description->setText(
        QStringLiteral("%1<b>%2</b>%3")
            .arg(
                localized(QStringLiteral("settings_menubar_refer_a_friend_description_start"))
                    .toHtmlEscaped(),
                localized(QStringLiteral("settings_menubar_refer_a_friend_description_bold")).toHtmlEscaped(),
                localized(QStringLiteral("settings_menubar_refer_a_friend_description_end"))
                    .toHtmlEscaped()));
    styleText(description, Typography::body(), NamedColor::textSecondary);
    description->setWordWrap(true);
    form->addWidget(description);

    fieldRow_ = new OutlinedFieldRow(localized(QStringLiteral("settings_menubar_email_address")), this);
    // Created for all states; refresh() decides whether it is visible.
    alert_ = imageLabel(QStringLiteral("alertSign"), {16, 16}, fieldRow_);
    fieldRow_->trailing()->addWidget(alert_);
    fieldRow_->trailing()->addSpacing(10);
    // The picture alone; its words stay for screen readers and the tool-tip.
    send_ = new StyledButton(QString(),
                             std::make_shared<PrimaryButtonStyle>(ButtonStyleFont::major, false, sendPadding),
                             fieldRow_);
    send_->setObjectName(QStringLiteral("sendInvitation"));
    send_->setIcon(menuIcon(QStringLiteral("referAFriend"), sendIconSize));
    send_->setIconSize(sendIconSize);
    send_->setAccessibleName(localized(QStringLiteral("settings_refer_a_friend_send")));
    send_->setToolTip(send_->accessibleName());
    send_->setFixedHeight(40);
    fieldRow_->trailing()->addWidget(send_);
    form->addWidget(fieldRow_);
    // textEdited fires for user edits but not for setText(), so the text that refresh() writes
    // into the field does not come back to the model as typing.
    connect(fieldRow_->field(), &QLineEdit::textEdited, model,
            &ReferAFriendSettingsViewModel::setEmailAddress);
    // Enter and the button lead to the same method, which does its own checks for a running
    // request and an unacceptable address.
    connect(fieldRow_->field(), &QLineEdit::returnPressed, model,
            &ReferAFriendSettingsViewModel::sendInvitation);
    connect(send_, &StyledButton::clicked, model, &ReferAFriendSettingsViewModel::sendInvitation);

    auto* statusRow = new QHBoxLayout;
    statusRow->setSpacing(8);
    successMark_ = imageLabel(QStringLiteral("checkCircle"), {16, 16}, this);
    statusRow->addWidget(successMark_, 0, Qt::AlignVCenter);
    status_ = new QLabel(this);
    // Carries the back-end's message and the typed address.
    status_->setTextFormat(Qt::PlainText);
    status_->setWordWrap(true);
    statusRow->addWidget(status_, 1);
    form->addLayout(statusRow);
    page->addLayout(form);
    page->addWidget(divider(this));
    // Reparenting gives the page ownership of the section, which Qt then deletes along with the
    // page.
    if (share) {
        share->setParent(this);
        page->addWidget(share);
    }
    page->addStretch(1);

    connect(model, &ReferAFriendSettingsViewModel::changed, this, &ReferAFriendSettingsView::refresh);
    // Nothing has emitted changed() yet, so this first call sets the initial look, such as hiding
    // the status line and its mark.
    refresh();
}

// The view model member is destroyed before the QWidget base deletes the child widgets; Qt drops
// the model's connections at that point.
ReferAFriendSettingsView::~ReferAFriendSettingsView() = default;

// Derives the form's look from the model's current state alone, so it can run at any time and any
// number of times with the same result.
void ReferAFriendSettingsView::refresh() {
    const auto* model = viewModel_.get();
    const auto state = model->state();
    using S = ReferAFriendViewStatus;
    // setText() moves the cursor to the end, so writing back text that the field already holds
    // would disturb someone typing in the middle of an address.
    if (fieldRow_->field()->text() != model->emailAddress())
        fieldRow_->field()->setText(model->emailAddress());
    fieldRow_->setOutline(state == S::invalidEmail ? NamedColor::accentNegative
                                                   : NamedColor::strokeSecondary);
    // The sign covers both kinds of trouble, while the outline above turns negative for an invalid
    // address alone: a failed request shows the sign with the normal outline.
    alert_->setVisible(state == S::invalidEmail || state == S::failed);
    // This stops clicks during a request; Enter in the field still reaches the model, which
    // ignores it while in progress.
    send_->setEnabled(state != S::inProgress);
    send_->setButtonStyle(std::make_shared<PrimaryButtonStyle>(ButtonStyleFont::major, state == S::inProgress,
                                                               QMargins(8, 16, 8, 16)));
    switch (state) {
    case S::successful:
        // Uses the address the invitation went to, since the field may have been edited while the
        // request ran.
        status_->setText(localized(QStringLiteral("settings_menubar_your_invitation_success")) +
                         model->invitedAddress() + QStringLiteral("!"));
        styleText(status_, Typography::body(), NamedColor::accentPositive);
        successMark_->show();
        status_->show();
        break;
    case S::failed: {
        // A missing failure and one with an empty message both end up as the general error text
        // below.
        const QString message = model->failure() ? model->failure()->message : QString();
        status_->setText(message.isEmpty()
                             ? localized(QStringLiteral("settings_menubar_error_something_went_wrong"))
                             : message);
        styleText(status_, Typography::body(), NamedColor::accentNegative);
        successMark_->hide();
        status_->show();
        break;
    }
    // No status text in these states. An invalid address is marked by the outline and the alert
    // sign instead.
    case S::defaultState:
    case S::invalidEmail:
    case S::inProgress:
        successMark_->hide();
        status_->hide();
        break;
    }
}

} // namespace kavri
