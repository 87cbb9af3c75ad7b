/*
 * Builds a page column of two offers, each with a title, a text and a button, and below them a
 * contact line for support. A button click logs an analytics event and then passes a web address
 * to the URL opener. The contact line goes through the view model instead, which logs and then
 * asks the mail composer for a message. The opener and the composer may both be null: the click is
 * still logged and nothing opens.
 */
#include "settings/FeedbackSettingsView.h"

#include "core/Analytics.h"
#include "core/Localization.h"
#include "core/MailComposing.h"
#include "core/UrlOpening.h"
#include "core/WebAddresses.h"
#include "design/buttons/SecondaryButtonStyle.h"
#include "design/buttons/StyledButton.h"
#include "design/controls/FocusRing.h"
#include "design/drawing/VectorImage.h"
#include "design/tokens/TextStyling.h"
#include "settings/SettingsPageParts.h"

#include <QFocusEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace kavri {

namespace {

// Shared by the three events logged here, so they carry the same page name.
const AnalyticsProperties feedbackPage{{QStringLiteral("page"), QStringLiteral("feedbackSettingsScreen")}};

// The contact line: a click anywhere on it writes to support. To the keyboard the address is a
// link, a Tab stop that Return follows.
class ContactLine final : public QLabel {
public:
    // The action has two callers: linkActivated for the keyboard and mouseReleaseEvent for the
    // mouse.
    ContactLine(std::function<void()> action, QWidget* parent)
        : QLabel(parent)
        , action_(std::move(action)) {
        setObjectName(QStringLiteral("contact"));
        setCursor(Qt::PointingHandCursor);
        setTextFormat(Qt::RichText);
        // Each arg call fills the lowest markers still open, so the calls must keep the order of
        // the markers: size, then colour and text, first for the caption and then for the address.
        // Escaping keeps a "&" or "<" in the texts from being read as markup. The href only makes
        // the address a link; the handler below ignores its value.
        setText(
            QStringLiteral("<span style=\"font-size:%1px; color:%2\">%3</span><a href=\"mailto:\" "
                           "style=\"font-size:%4px; color:%5; text-decoration:none\">%6</a>")
                .arg(Typography::caption().size)
                .arg(namedColor(NamedColor::textSecondary, parent).name(),
                     localized(QStringLiteral("settings_menubar_feedback_contact_us")).toHtmlEscaped())
                .arg(Typography::subtitle().size)
                .arg(namedColor(NamedColor::textLink, parent).name(), supportEmailAddress().toHtmlEscaped()));
        // Not opened by the label: the action composes the mail.
        setOpenExternalLinks(false);
        // Setting keyboard links makes QLabel choose a focus policy of its own, one that accepts
        // clicks too, so the policy below has to be set after this call.
        setTextInteractionFlags(Qt::LinksAccessibleByKeyboard);
        // Like the page's buttons, it takes the keyboard from Tab, not from a click.
        setFocusPolicy(Qt::TabFocus);
        FocusRing::install();
        connect(this, &QLabel::linkActivated, this, [this] { action_(); });
        // The ring shows where the keyboard is; the link is not drawn as selected text as well.
        QPalette colours = palette();
        // QLabel draws a focused link as selected text: a clear highlight removes the fill, and
        // the link colour keeps the address as it was.
        colours.setColor(QPalette::Highlight, Qt::transparent);
        colours.setColor(QPalette::HighlightedText, namedColor(NamedColor::textLink, parent));
        setPalette(colours);
    }

protected:
    // Focus that comes for another reason, such as the window becoming active, does not move to
    // the link here.
    void focusInEvent(QFocusEvent* event) override {
        QLabel::focusInEvent(event);
        // Tab reaches the label and its link at once: one stop, which Return follows.
        if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
            QLabel::focusNextPrevChild(event->reason() == Qt::TabFocusReason);
    }
    // The click counts on release, and only inside the line: a press that is dragged off it does
    // nothing.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            action_();
    }

private:
    std::function<void()> action_;
};

} // namespace

// Logged before the composer is checked, so the click counts even when there is none.
void FeedbackSettingsViewModel::contactTeam() {
    logAnalyticsEvent(QStringLiteral("contactTeamEmailClicked"), feedbackPage);
    if (mailComposer_)
        mailComposer_->compose(QStringLiteral("Kavri App: Feedback"), {supportEmailAddress()},
                               QStringLiteral("Please enter your email details"));
}

FeedbackSettingsView::FeedbackSettingsView(FeedbackSettingsViewModel viewModel,
                                           std::shared_ptr<UrlOpening> urlOpener, QWidget* parent)
    : QWidget(parent)
    , viewModel_(std::move(viewModel))
    , urlOpener_(std::move(urlOpener)) {
    auto* page = pageColumn(this, 16);
    // Appends one block to the page, so the order of the calls is the order on screen. The title
    // is passed on as its key, while the description is localized here.
    const auto offer = [this, page](const char* title, const char* description, StyledButton* button) {
        auto* box = new QVBoxLayout;
        box->setSpacing(12);
        box->addWidget(sectionTitle(QString::fromLatin1(title), this));
        box->addWidget(bodyText(localized(QString::fromLatin1(description)), this));
        box->addWidget(button, 0, Qt::AlignLeft);
        page->addLayout(box);
    };
    auto* community = outlinedButton(QStringLiteral("settings_menubar_feedback_join_slack_cta"), this);
    community->setButtonStyle(std::make_shared<SecondaryButtonStyle>(ButtonStyleFont::major,
                                                                     NamedColor::brandPrimaryPurple, false));
    community->setIcon(vectorIcon(QStringLiteral("slack")));
    community->setIconSize(QSize(16, 16));
    // The address is read again at each click, not kept from when the page was built.
    connect(community, &StyledButton::clicked, this, [this] {
        logAnalyticsEvent(QStringLiteral("joinSlackCommunityClicked"), feedbackPage);
        if (urlOpener_)
            urlOpener_->openInDefaultBrowser(communityInviteURL());
    });
    offer("settings_menubar_feedback_join_slack_title", "settings_menubar_feedback_join_slack_description",
          community);
    // A build without the address has nowhere to send the user.
    community->setVisible(!communityInviteURL().isEmpty());
    page->addWidget(divider(this));
    auto* web = textButton(QStringLiteral("settings_menubar_feedback_give_feedback_cta"), {}, this);
    connect(web, &StyledButton::clicked, this, [this] {
        logAnalyticsEvent(QStringLiteral("submitFeedbackOnWebClicked"), feedbackPage);
        if (urlOpener_)
            urlOpener_->openInDefaultBrowser(roadmapURL());
    });
    offer("settings_menubar_feedback_give_feedback_title",
          "settings_menubar_feedback_give_feedback_description", web);
    // The same rule as for the community button: an empty address hides the button, while its
    // title and text stay.
    web->setVisible(!roadmapURL().isEmpty());
    // The stretch takes the spare height and so keeps the contact line at the bottom.
    page->addStretch(1);
    page->addWidget(new ContactLine([this] { viewModel_.contactTeam(); }, this));
}

} // namespace kavri
