#pragma once

namespace kavri {

// A page that holds back what would take the user's attention (an alert) while it is only passed
// over: shown as the keys walk the pages (the side menu's arrows, Ctrl+Tab), until the user goes
// into it or presses its entry. A page shown any other way is chosen at once.
class PassedOverPage {
public:
    virtual ~PassedOverPage() = default;
    virtual void setChosen(bool chosen) = 0;
};

} // namespace kavri
