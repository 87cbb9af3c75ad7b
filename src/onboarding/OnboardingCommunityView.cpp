/*
 * Shows the closing onboarding screen, with one button that joins the community and one that skips
 * ahead to the application. Button clicks are passed to the view model, while the completion flag
 * is written from the hide event instead of from a button. The flag therefore depends on the
 * screen being shown and then hidden by the application, not on which button was pressed.
 */
#include "onboarding/OnboardingCommunityView.h"

#include "core/Analytics.h"
#include "core/Localization.h"
#include "core/PreferenceKeys.h"
#include "design/buttons/StyledButton.h"
#include "design/buttons/TertiaryButtonStyle.h"
#include "design/drawing/VectorImage.h"
#include "design/tokens/Typography.h"
#include "onboarding/OnboardingCommunityViewModel.h"
#include "onboarding/OnboardingParts.h"

#include <QHideEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace kavri {

namespace {

QString text(const char* key) {
    return localized(QString::fromLatin1(key));
}

} // namespace

OnboardingCommunityView::OnboardingCommunityView(std::shared_ptr<OnboardingCommunityViewModel> viewModel,
                                                 QWidget* parent)
    : QWidget(parent)
    , viewModel_(std::move(viewModel)) {
    setObjectName(QStringLiteral("onboardingCommunityView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(72, 40, 72, 0);
    layout->setSpacing(0);

    // Used as a key, shown as it is without a translation.
    auto* confetti = new QLabel(localization::stringTable().value(QStringLiteral("🎊"), QStringLiteral("🎊")));
    confetti->setFont(emojiFont(32));
    confetti->setAlignment(Qt::AlignCenter);
    layout->addWidget(confetti);
    layout->addSpacing(20);
    layout->addWidget(
        onboardingText(text("onboarding_final_screen_title"), Typography::title(), NamedColor::textPrimary));
    layout->addSpacing(8);
    auto* description = onboardingText(text("onboarding_final_screen_description"), Typography::bodyLarge(),
                                       NamedColor::textSecondary);
    // Reserves 60 pixels even for a short translation, so the buttons below keep their place; a
    // longer text can still grow.
    description->setMinimumHeight(60);
    layout->addWidget(description);
    layout->addSpacing(64);

    joinButton_ = primaryButton(text("onboarding_final_screen_join_slack_community"),
                                [this] { viewModel_->joinSlackCommunityClicked(); });
    joinButton_->setObjectName(QStringLiteral("joinSlackCommunityButton"));
    joinButton_->setIcon(vectorIcon(QStringLiteral("slack")));
    joinButton_->setIconSize(QSize(12, 12));
    layout->addWidget(joinButton_, 0, Qt::AlignHCenter);
    layout->addSpacing(8);

    // Built without a parent; adding it to the layout below makes this view its owner.
    skipButton_ = new StyledButton(
        text("onboarding_final_screen_skip_start_kavri"),
        std::make_shared<TertiaryButtonStyle>(ButtonStyleFont::major, NamedColor::brandPrimaryPurple, false,
                                              true, QMargins(24, 12, 24, 12)));
    skipButton_->setObjectName(QStringLiteral("skipAndStartButton"));
    connect(skipButton_, &StyledButton::clicked, this, &OnboardingCommunityView::skipAndStartClicked);
    layout->addWidget(skipButton_, 0, Qt::AlignHCenter);
    // Takes up the leftover height, so the content stays together at the top when the window is
    // taller.
    layout->addStretch(1);
}

OnboardingCommunityView::~OnboardingCommunityView() = default;

// Closes the onboarding window before the menu is shown. The completion flag is not set here; that
// is left to hideEvent, which runs when the closing hides this screen.
void OnboardingCommunityView::skipAndStartClicked() {
    logAnalyticsEvent(QStringLiteral("onboardingCommunitySkipStartAppClicked"));
    viewModel_->closeOnboardingWindow();
    viewModel_->showMenu();
}

// Writes the same value each time, so running it again on a later hide changes nothing.
void OnboardingCommunityView::markOnboardingCompleted() {
    Preferences::set(PreferenceKeys::onboardingCompleted, true);
}

// Qt sends this event only to a widget that was visible, so building the screen without showing it
// leaves the flag alone. A host that hides the screen for a moment, even through a parent widget,
// does mark onboarding as completed.
void OnboardingCommunityView::hideEvent(QHideEvent* event) {
    // The window system hides a minimised window on its own (a spontaneous event): the screen
    // is still there. Closing the window or replacing the screen hides it from here.
    if (!event->spontaneous())
        markOnboardingCompleted();
    // The base class gets the event in both cases, including a spontaneous hide that leaves the
    // flag untouched.
    QWidget::hideEvent(event);
}

} // namespace kavri
