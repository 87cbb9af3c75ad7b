#include "app/OnboardingRouter.h"

#include "core/PreferenceKeys.h"
#include "platform/Clock.h"
#include "platform/popover/PopoverWindow.h"

#include <QCoreApplication>
#include <QPointer>

namespace kavri {

namespace {

constexpr QSize tall(560, 580);
constexpr QSize short_(560, 418);

WindowLook onboardingLook(QSize contentSize) {
    WindowLook look;
    look.contentSize = contentSize;
    return look;
}

// Lets go of the window when the user closes it.
void releaseOnClose(RouterWindow* window, RouterWindowPtr& field) {
    QObject::connect(window, &RouterWindow::willClose, window, [&field, window] {
        if (field.get() == window)
            field.reset();
    });
}

} // namespace

OnboardingRouter::OnboardingRouter(RootViewFactory makeStepContainerView,
                                   DemoMeetingViewFactory makeDemoMeetingView, std::shared_ptr<Clock> clock,
                                   QObject* parent)
    : QObject(parent)
    , makeStepContainerView_(std::move(makeStepContainerView))
    , makeDemoMeetingView_(std::move(makeDemoMeetingView))
    , clock_(std::move(clock)) {
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
        window_.reset();
        demoMeetingWindow_.reset();
    });
}

OnboardingRouter::StepLayout OnboardingRouter::layoutFor(const std::optional<OnboardingStep>& step) {
    if (!step)
        return {tall, false};
    using Kind = OnboardingStep::Kind;
    using Page = OnboardingFeatureWalkthroughStep;
    switch (step->kind) {
    case Kind::welcome:
        return {tall, true};
    case Kind::login:
    case Kind::community:
        return {short_, true};
    case Kind::featureWalkthrough:
        switch (step->step) {
        case Page::accounts:
            return {short_, true};
        case Page::calendars:
        case Page::notifications:
            return {tall, false};
        case Page::events:
        case Page::focus:
            return {tall, true};
        }
    }
    return {tall, false};
}

void OnboardingRouter::showOnboardingIfNeeded() {
    if (Preferences::get(PreferenceKeys::onboardingCompleted))
        return;
    closeOnboardingWindow();
    // Sized before it maps, so a tiling window manager floats it from the start.
    const auto step = OnboardingStep::fromCode(Preferences::get(PreferenceKeys::onboardingCurrentStep));
    window_.reset(new RouterWindow(onboardingLook(layoutFor(step).contentSize)));
    releaseOnClose(window_.get(), window_);
    // The size follows on the next turn of the loop, as it does for every step change.
    showOnboarding(step);
    window_->setContent(makeStepContainerView_());
    window_->present();
}

void OnboardingRouter::showOnboarding(std::optional<OnboardingStep> step) {
    QPointer<OnboardingRouter> weak(this);
    clock_->post([weak, step] {
        if (!weak)
            return;
        const StepLayout layout = layoutFor(step);
        if (auto* window = weak->window_.get())
            window->setContentSize(layout.contentSize);
        if (layout.bringsToFront)
            weak->orderWindowsFront(true);
    });
}

void OnboardingRouter::orderWindowsFront(bool byItself) {
    // A menu the user asked for in the window a moment ago (the events page's "show the menu")
    // stays in front of it.
    if (byItself && !PopoverWindow::ownWindowsOrdered())
        return;
    if (window_)
        window_->orderFront();
    if (demoMeetingWindow_)
        demoMeetingWindow_->orderFront();
}

void OnboardingRouter::openDemoMeetingWindow() {
    if (demoMeetingWindow_) {
        orderWindowsFront(false);
        return;
    }
    demoMeetingWindow_.reset(new RouterWindow(onboardingLook(tall)));
    releaseOnClose(demoMeetingWindow_.get(), demoMeetingWindow_);
    demoMeetingWindow_->setContent(makeDemoMeetingView_(*this));
    demoMeetingWindow_->present();
}

void OnboardingRouter::closeOnboardingWindow() {
    if (window_)
        window_->close();
    window_.reset();
}

} // namespace kavri
