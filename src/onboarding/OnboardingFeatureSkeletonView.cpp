/*
 * Builds one walkthrough screen from the view model's current step: the page on top, the row of
 * tabs below it and the help button floating above the page. The step is read only while the frame
 * is built, so nothing here updates in place. Tabs and pages move on by setting a step on the
 * shared view model; the step container listens to that model and replaces the whole frame.
 */
#include "onboarding/OnboardingFeatureSkeletonView.h"

#include "design/buttons/StyledButton.h"
#include "onboarding/EventsWalkthroughView.h"
#include "onboarding/EventsWalkthroughViewModel.h"
#include "onboarding/NotificationsWalkthroughView.h"
#include "onboarding/NotificationsWalkthroughViewModel.h"
#include "onboarding/OnboardingEmbeddedViews.h"
#include "onboarding/OnboardingFeatureStepView.h"
#include "onboarding/OnboardingParts.h"
#include "onboarding/OnboardingViewModel.h"
#include "platform/Container.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace kavri {

namespace {

using Page = OnboardingFeatureWalkthroughStep;

constexpr int helpButtonTrailing = 24;
// Our window keeps its title bar, so the button sits inside the content's top edge.
constexpr int helpButtonTop = 12;

constexpr std::array<Page, 5> allPages{Page::accounts, Page::calendars, Page::events, Page::focus,
                                       Page::notifications};

// A page with `content` on top, a spacer and the frame's next button 16 above the foot.
QWidget* pageWithNextButton(QWidget* content, std::function<void()> next, int spacing) {
    // The page has no parent yet. Adding the content and the button to its layout makes it their
    // owner.
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 16);
    layout->setSpacing(spacing);
    layout->addWidget(content);
    layout->addStretch(1);
    layout->addWidget(onboardingNextButton(std::move(next)), 0, Qt::AlignHCenter);
    return page;
}

} // namespace

OnboardingFeatureSkeletonView::OnboardingFeatureSkeletonView(Container& container,
                                                             std::shared_ptr<OnboardingViewModel> viewModel,
                                                             QWidget* parent)
    : QWidget(parent)
    , viewModel_(std::move(viewModel)) {
    setObjectName(QStringLiteral("onboardingFeatureSkeletonView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    page_ = makePage(container);
    // Only the page has a stretch factor, so it takes all the height that the fixed-height tabs
    // leave over.
    layout->addWidget(page_, 1);

    auto* tabRow = new QHBoxLayout;
    tabRow->setSpacing(0);
    const OnboardingStep& step = viewModel_->currentStep();
    const bool onPage = step.kind == OnboardingStep::Kind::featureWalkthrough;
    // Outside the walkthrough there is no current page: the index falls back to 0, the tabs keep
    // their default state and those with an index above 0 are disabled.
    const int current = onPage ? toRaw(step.step) : 0;
    // The pointer turns null when the model is destroyed, so a late click does nothing. The
    // callbacks do not keep the model alive.
    QPointer<OnboardingViewModel> weak(viewModel_.get());
    for (const Page page : allPages) {
        const int index = toRaw(page);
        auto state = OnboardingFeatureStepView::State::defaultState;
        // With a current index of 2, tabs 0 and 1 are done, tab 2 is in progress and the later
        // ones keep the default state.
        if (onPage && index < current)
            state = OnboardingFeatureStepView::State::done;
        else if (onPage && index == current)
            state = OnboardingFeatureStepView::State::inProgress;
        auto* tab = new OnboardingFeatureStepView(
            [weak](int chosen) {
                // The tab hands back its index as a plain int. A number that matches no page leads
                // to the accounts page.
                if (weak)
                    weak->setCurrentStep(
                        OnboardingStep::featureWalkthrough(fromRaw<Page>(chosen).value_or(Page::accounts)));
            },
            onboardingTabTitle(page), state, index, this);
        // The current page and those before it can be clicked, so the tabs lead back but not
        // ahead. Moving forward is left to the pages themselves.
        tab->setEnabled(index <= current);
        tabRow->addWidget(tab, 1);
        tabs_.push_back(tab);
    }
    layout->addLayout(tabRow);

    helpButton_ = onboardingHelpButton(this);
    helpButton_->setObjectName(QStringLiteral("onboardingHelpButton"));
    // troubleshootAction() returns a function, hence the second pair of parentheses: the action is
    // fetched and run at each click.
    connect(helpButton_, &StyledButton::clicked, this, [this] { viewModel_->troubleshootAction()(); });
    placeHelpButton();
}

// Returns the page for the current step with its way forward already wired in. A step outside the
// walkthrough gives a blank widget, so the constructor has something to lay out in either case.
QWidget* OnboardingFeatureSkeletonView::makePage(Container& container) {
    const OnboardingStep& step = viewModel_->currentStep();
    if (step.kind != OnboardingStep::Kind::featureWalkthrough)
        return new QWidget;
    QPointer<OnboardingViewModel> weak(viewModel_.get());
    const auto embedded = container.resolve<OnboardingEmbeddedViews>();
    switch (step.step) {
    case Page::accounts:
        return embedded->makeAddCalendarView([weak] {
            if (weak)
                weak->setCurrentStep(OnboardingStep::featureWalkthrough(Page::calendars));
        });
    case Page::calendars: {
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(56, 0, 56, 0);
        layout->addWidget(embedded->makeCalendarView([weak] {
            if (weak)
                weak->goTo(OnboardingStep::featureWalkthrough(Page::events));
        }));
        return page;
    }
    case Page::events:
        // This page receives the shared view model itself, not a callback, and gets no next button
        // from the frame.
        return new EventsWalkthroughView(container.resolve<EventsWalkthroughViewModel>(), viewModel_);
    case Page::focus: {
        auto* page = pageWithNextButton(
            embedded->makeFocusWalkthroughView(),
            [weak] {
                if (weak)
                    weak->goTo(OnboardingStep::featureWalkthrough(Page::notifications));
            },
            0);
        return page;
    }
    case Page::notifications:
        // The last page leads out of the walkthrough: its button sets the community step, which
        // the step container shows without this frame and its tabs.
        return pageWithNextButton(
            new NotificationsWalkthroughView(container.resolve<NotificationsWalkthroughViewModel>(),
                                             embedded->makeSettingsDNDViewForAll()),
            [weak] {
                if (weak)
                    weak->setCurrentStep(OnboardingStep::community());
            },
            6);
    }
    // A step that matches no case still gets a widget, so page_ is not left null.
    return new QWidget;
}

// Qt holds back resize events until a widget is shown, so helpButton_ is already set when this
// runs.
void OnboardingFeatureSkeletonView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeHelpButton();
}

// Keeps the button 24 from the right edge and 12 from the top. At a width of 600 and with the
// button 26 wide, x is 600 - 24 - 26 = 550. Raising it keeps it above the page, which has the same
// parent and covers the same corner.
void OnboardingFeatureSkeletonView::placeHelpButton() {
    helpButton_->move(width() - helpButtonTrailing - helpButton_->width(), helpButtonTop);
    helpButton_->raise();
}

} // namespace kavri
