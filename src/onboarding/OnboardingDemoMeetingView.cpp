/*
 * Builds the demo meeting's window content and leads the user from it back to the walkthrough.
 * Title, description, animation and next button stand in a column, while the help button is placed
 * by hand at each resize. The two windows come in as functions called at the click, so they give
 * the windows open at that time and not those open when the view was built. An empty function or a
 * null window skips that part of the click's work.
 */
#include "onboarding/OnboardingDemoMeetingView.h"

#include "core/Analytics.h"
#include "core/Localization.h"
#include "core/PreferenceKeys.h"
#include "design/bridges/GIFView.h"
#include "design/buttons/PrimaryButtonStyle.h"
#include "design/buttons/StyledButton.h"
#include "design/tokens/NamedColor.h"
#include "design/tokens/TextStyling.h"
#include "design/tokens/Typography.h"
#include "onboarding/OnboardingParts.h"
#include "onboarding/OnboardingViewModel.h"
#include "platform/Container.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kavri {

OnboardingDemoMeetingView::OnboardingDemoMeetingView(Dependencies dependencies, QWidget* parent)
    : QWidget(parent)
    , d_(std::move(dependencies))
    , animation_(new GIFView(QStringLiteral("demo_meeting")))
    , next_(new StyledButton(localized(QStringLiteral("onboarding_demo_meeting_next")),
                             std::make_shared<PrimaryButtonStyle>(ButtonStyleFont::major)))
    , help_(onboardingHelpButton(this)) {
    setObjectName(QStringLiteral("OnboardingDemoMeetingView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 12, 0, 40);
    column->setSpacing(8);
    auto* title = new QLabel(localized(QStringLiteral("onboarding_demo_meeting_title")));
    styleText(title, Typography::title(), NamedColor::textPrimary);
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    column->addWidget(title);
    auto* description = new QLabel(localized(QStringLiteral("onboarding_demo_meeting_description")));
    styleText(description, Typography::body(), NamedColor::textSecondary);
    description->setAlignment(Qt::AlignCenter);
    description->setWordWrap(true);
    description->setContentsMargins(40, 0, 40, 8);
    column->addWidget(description);
    column->addWidget(animation_, 0, Qt::AlignHCenter);
    column->addSpacing(16);
    // The stretch takes the spare height, which holds the next button at the foot, 40 above the
    // edge.
    column->addStretch(1);
    next_->setCursor(Qt::PointingHandCursor);
    column->addWidget(next_, 0, Qt::AlignHCenter);

    // The help button lies over the top trailing corner, out of the column's flow.
    help_->raise();
    connect(next_, &QAbstractButton::clicked, this, &OnboardingDemoMeetingView::nextClicked);
    connect(help_, &QAbstractButton::clicked, this, &OnboardingDemoMeetingView::troubleshootClicked);
}

// Qt sends a resize event before a widget first appears, so the constructor needs no placement of
// its own.
void OnboardingDemoMeetingView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // At a width of 400 and with the button 26 wide, x is 400 - 24 - 26 = 350, which leaves 24
    // free at the right.
    help_->move(width() - 24 - help_->width(), 12);
}

// Closes the demo, brings the onboarding window forward, then logs the click and stores the focus
// page's code. The last two happen even when neither window is open.
void OnboardingDemoMeetingView::nextClicked() {
    // The router lets go of the window when it closes (deleted on the next turn of the loop).
    if (QWidget* demo = d_.demoMeetingWindow ? d_.demoMeetingWindow() : nullptr)
        demo->close();
    if (QWidget* onboarding = d_.onboardingWindow ? d_.onboardingWindow() : nullptr) {
        // All three calls are needed: show() reveals a hidden window, raise() puts it on top of
        // the stack and activateWindow() asks for keyboard focus.
        onboarding->show();
        onboarding->raise();
        onboarding->activateWindow();
    }
    logAnalyticsEvent(
        QStringLiteral("onboardingNextClicked"),
        {{QStringLiteral("onboardingStep"), onboardingTabTitle(OnboardingFeatureWalkthroughStep::focus)}});
    Preferences::set(PreferenceKeys::onboardingCurrentStep, focusPageCode);
}

void OnboardingDemoMeetingView::troubleshootClicked() {
    if (d_.troubleshoot)
        d_.troubleshoot();
}

QWidget* makeOnboardingDemoMeetingView(Container& container, std::function<QWidget*()> onboardingWindow,
                                       std::function<QWidget*()> demoMeetingWindow) {
    // The walkthrough's own help action: the same page and the same event.
    auto onboarding = resolveIfRegistered<OnboardingViewModel>(container);
    // Without a registered onboarding model the help action is an empty function, and
    // troubleshootClicked then does nothing. The view has no parent yet, so the caller takes
    // charge of it.
    return new OnboardingDemoMeetingView({std::move(onboardingWindow), std::move(demoMeetingWindow),
                                          onboarding ? onboarding->troubleshootAction() : nullptr});
}

} // namespace kavri
