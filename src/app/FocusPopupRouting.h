#pragma once

namespace kavri {

class StatusItem;

// The pop-up that celebrates a finished focus session, pointing at the status item.
class FocusPopupRouting {
public:
    virtual ~FocusPopupRouting() = default;
    // Closes a shown pop-up first, then shows it anew.
    virtual void showPopup(const StatusItem& statusItem) = 0;
    virtual void closePopup() = 0;
};

} // namespace kavri
