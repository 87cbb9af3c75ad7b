/*
 * Names the pages of the settings window and ties each to a raw string. The side menu stores that
 * string in its entries, logs it, and builds the icon name from it, so `focus` leads to
 * `settings_focus`.
 */
#pragma once

#include "platform/RawEnum.h"

#include <array>
#include <utility>

namespace kavri {

// The settings window's pages, in the order of its side menu.
enum class SettingsElement {
    menubar,
    notifications,
    meetings,
    focus,
    preferences,
    shortcuts,
    feedback,
    referAFriend,
    // The side menu puts its integrations header right before this page, so pages listed after it
    // appear under that header.
    calendar,
    slack
};

template <> struct RawValues<SettingsElement> {
    using S = SettingsElement;
    // The size goes up with each new page: a longer list does not compile, and a shorter one
    // leaves a pair with a null name.
    static constexpr std::array<std::pair<S, const char*>, 10> table{{{S::menubar, "menubar"},
                                                                      {S::notifications, "notifications"},
                                                                      {S::meetings, "meetings"},
                                                                      {S::focus, "focus"},
                                                                      {S::preferences, "preferences"},
                                                                      {S::shortcuts, "shortcuts"},
                                                                      {S::feedback, "feedback"},
                                                                      {S::referAFriend, "referAFriend"},
                                                                      {S::calendar, "calendar"},
                                                                      {S::slack, "slack"}}};
};

} // namespace kavri
