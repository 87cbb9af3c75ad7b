#include "onboarding/OnboardingEmbeddedViews.h"

#include "design/buttons/StyledButton.h"
#include "onboarding/OnboardingParts.h"

#include <QVBoxLayout>
#include <QWidget>

namespace kavri {

namespace {

// An empty page whose only content is the next button at its foot.
QWidget* emptyPageWithNextButton(std::function<void()> next) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 16);
    layout->addStretch(1);
    layout->addWidget(onboardingNextButton(std::move(next)), 0, Qt::AlignHCenter);
    return page;
}

} // namespace

QWidget* makeAddCalendarView(Container&, std::function<void()> cta) {
    return emptyPageWithNextButton(std::move(cta));
}

QWidget* makeCalendarView(Container&, std::function<void()> next) {
    return emptyPageWithNextButton(std::move(next));
}

QWidget* makeFocusWalkthroughView(Container&) {
    return new QWidget;
}

QWidget* makeSettingsDNDViewForAll(Container&) {
    return new QWidget;
}

} // namespace kavri
