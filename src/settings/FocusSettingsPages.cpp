/*
 * Builds the settings views, giving each a model resolved from the container. The focus page is
 * put together from the two section makers below, so the models of all three must be registered
 * before it is built.
 */
#include "settings/FocusSettingsPages.h"

#include "menu/focus/FocusCalendarBlockerViewModel.h"
#include "platform/Container.h"
#include "settings/FocusCalendarBlockerView.h"
#include "settings/FocusSettingsView.h"
#include "settings/FocusSettingsViewModel.h"
#include "settings/SettingsDNDView.h"
#include "settings/SettingsDNDViewModel.h"
#include "settings/SlackSettingsView.h"
#include "settings/SlackSettingsViewModel.h"

namespace kavri {

QWidget* makeFocusSettingsPage(Container& container) {
    // The sections are made without a parent here; the focus view takes them in as its children.
    return new FocusSettingsView(container.resolve<FocusSettingsViewModel>(),
                                 makeFocusCalendarBlockerView(container),
                                 makeSettingsDNDView(container, DNDFeatureType::focus));
}

QWidget* makeSlackSettingsPage(Container& container) {
    // Made without a parent, so the caller has to place or delete it.
    return new SlackSettingsView(container.resolve<SlackSettingsViewModel>());
}

SettingsDNDView* makeSettingsDNDView(Container& container, DNDFeatureType feature, QWidget* parent) {
    return new SettingsDNDView(container.resolve<SettingsDNDViewModel>(), feature, parent);
}

FocusCalendarBlockerView* makeFocusCalendarBlockerView(Container& container, QWidget* parent) {
    return new FocusCalendarBlockerView(container.resolve<FocusCalendarBlockerViewModel>(), parent);
}

} // namespace kavri
