/*
 * Builds the embedded pages from the settings window's and the focus tour's own widgets, handing
 * each the stored container, which must therefore outlive this object. No parent is passed on, so
 * the caller has to place the returned widget in a layout.
 */
#include "onboarding/OnboardingEmbeddedViews.h"

#include "onboarding/FocusWalkthroughView.h"
#include "settings/FocusSettingsPages.h"
#include "settings/SettingsDNDView.h"
#include "settings/accounts/AddCalendarView.h"
#include "settings/accounts/CalendarView.h"

namespace kavri {

QWidget* SettingsEmbeddedViews::makeAddCalendarView(std::function<void()> cta) {
    return new AddCalendarView(container_, std::move(cta));
}

QWidget* SettingsEmbeddedViews::makeCalendarView(std::function<void()> next) {
    return new CalendarView(container_, true, std::move(next));
}

QWidget* SettingsEmbeddedViews::makeFocusWalkthroughView() {
    return makeFocusWalkthroughPage(container_);
}

QWidget* SettingsEmbeddedViews::makeSettingsDNDViewForAll() {
    return makeSettingsDNDView(container_, DNDFeatureType::all);
}

} // namespace kavri
