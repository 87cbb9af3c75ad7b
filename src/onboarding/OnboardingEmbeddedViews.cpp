#include "onboarding/OnboardingEmbeddedViews.h"

#include "onboarding/FocusWalkthroughView.h"
#include "settings/FocusSettingsPages.h"
#include "settings/SettingsDNDView.h"
#include "settings/accounts/AddCalendarView.h"
#include "settings/accounts/CalendarView.h"

namespace kavri {

QWidget* makeAddCalendarView(Container& container, std::function<void()> cta) {
    return new AddCalendarView(container, std::move(cta));
}

QWidget* makeCalendarView(Container& container, std::function<void()> next) {
    return new CalendarView(container, true, std::move(next));
}

QWidget* makeFocusWalkthroughView(Container& container) {
    return makeFocusWalkthroughPage(container);
}

QWidget* makeSettingsDNDViewForAll(Container& container) {
    return makeSettingsDNDView(container, DNDFeatureType::all);
}

} // namespace kavri
