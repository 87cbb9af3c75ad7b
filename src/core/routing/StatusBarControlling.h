#pragma once

namespace kavri {

class PopoverWindow;

// The status item and the menu it opens.
class StatusBarControlling {
public:
    virtual ~StatusBarControlling() = default;
    // Opens the menu under the status item, as the application does by itself (at start, after
    // signing in, at a wake or a break): it takes no keyboard. An open menu stays open and comes
    // forward.
    virtual void showMenu() = 0;
    // Opens the menu because the user asked for it elsewhere (a toast's button, a second start,
    // which is also how a click on a desktop notification arrives): it takes the keyboard as when
    // the item is clicked. An open menu stays open and comes forward, the user's.
    virtual void showMenuForUser() = 0;
    // As showMenuForUser(), asked for in a window of ours that the application brings forward by
    // itself right after (the onboarding's "show the menu" moves it a step on): that ordering
    // leaves the menu open.
    virtual void showMenuAskedInOwnWindow() { showMenuForUser(); }
    // The hot key's: opens the menu with the keyboard, or closes it; a menu that opened by itself
    // stays open, the user's.
    virtual void toggleMenu() = 0;
    // Closes the menu, as the user's closing does.
    virtual void closeMenu() = 0;
    // The user clicked or typed in another application: a menu that opened by itself closes, one
    // the user made theirs stays.
    virtual void inputElsewhere() = 0;
    virtual bool isMenuShown() const = 0;
    // Shown, opened by the application itself and not yet made the user's by their opening.
    virtual bool isMenuOpenedByItself() const = 0;
    // The menu's pop-up, for views that close it or reach its window; null after the
    // application began quitting.
    virtual PopoverWindow* menuWrapperViewPopover() const = 0;
};

} // namespace kavri
