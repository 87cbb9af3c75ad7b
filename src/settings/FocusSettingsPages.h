#pragma once

#include "core/contracts/FocusDNDHandling.h"

class QWidget;

namespace kavri {

class Container;
class FocusCalendarBlockerView;
class SettingsDNDView;

// The focus and chat-workspace pages and their embeddable sections, each over models resolved
// from the container when it is built.
QWidget* makeFocusSettingsPage(Container& container);
QWidget* makeSlackSettingsPage(Container& container);
SettingsDNDView* makeSettingsDNDView(Container& container, DNDFeatureType feature, QWidget* parent = nullptr);
FocusCalendarBlockerView* makeFocusCalendarBlockerView(Container& container, QWidget* parent = nullptr);

} // namespace kavri
