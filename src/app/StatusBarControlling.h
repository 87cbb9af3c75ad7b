#pragma once

namespace kavri {

// The status item and the menu it opens.
class StatusBarControlling {
public:
    virtual ~StatusBarControlling() = default;
    virtual void showMenu() = 0;
    virtual void toggleMenu() = 0;
    virtual bool isMenuShown() const = 0;
};

} // namespace kavri
