#pragma once

// The pages of the settings window, in side-menu order.

#include "platform/RawEnum.h"

#include <array>

namespace kavri {

enum class SettingsElement {
    menubar,
    notifications,
    meetings,
    focus,
    preferences,
    shortcuts,
    feedback,
    referAFriend,
    calendar,
    slack
};

template <> struct RawValues<SettingsElement> {
    using E = SettingsElement;
    static constexpr std::array<std::pair<E, const char*>, 10> table{{{E::menubar, "menubar"},
                                                                      {E::notifications, "notifications"},
                                                                      {E::meetings, "meetings"},
                                                                      {E::focus, "focus"},
                                                                      {E::preferences, "preferences"},
                                                                      {E::shortcuts, "shortcuts"},
                                                                      {E::feedback, "feedback"},
                                                                      {E::referAFriend, "referAFriend"},
                                                                      {E::calendar, "calendar"},
                                                                      {E::slack, "slack"}}};
};

// The localisation key of the page's side-menu title.
QString settingsTitleKey(SettingsElement element);
// The localised side-menu title.
QString settingsTitle(SettingsElement element);

} // namespace kavri
