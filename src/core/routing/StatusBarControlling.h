#pragma once

namespace kavri {

class PopoverWindow;

// The status item and the menu it opens.
class StatusBarControlling {
public:
    virtual ~StatusBarControlling() = default;
    // Opens the menu under the status item, as the application does by itself (it takes no
    // keyboard); an open menu is closed and opened again.
    virtual void showMenu() = 0;
    // The hot key's: opens the menu with the keyboard, or closes it.
    virtual void toggleMenu() = 0;
    virtual bool isMenuShown() const = 0;
    // The menu's pop-up, for views that close it or reach its window; null after the
    // application began quitting.
    virtual PopoverWindow* menuWrapperViewPopover() const = 0;
};

} // namespace kavri
