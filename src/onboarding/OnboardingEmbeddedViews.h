#pragma once

// The views of the settings window and the focus tour that the walkthrough embeds.

#include <functional>

class QWidget;

namespace kavri {

class Container;

// The accounts page: the card that connects a calendar account; `cta` runs before the account
// is connected in the browser.
QWidget* makeAddCalendarView(Container& container, std::function<void()> cta);

// The calendars page: the calendar accounts with their subscribe switches and a next button
// that runs `next` (enabled while a calendar is subscribed).
QWidget* makeCalendarView(Container& container, std::function<void()> next);

// The focus page's walkthrough, above the frame's next button.
QWidget* makeFocusWalkthroughView(Container& container);

// The do-not-disturb section for every feature, in the notifications page's card.
QWidget* makeSettingsDNDViewForAll(Container& container);

} // namespace kavri
