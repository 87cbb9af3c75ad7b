#pragma once

#include <QRect>

namespace kavri {

// The pop-up that celebrates a finished focus session, pointing at the status item.
class FocusPopupRouting {
public:
    virtual ~FocusPopupRouting() = default;
    // `statusItem` is the status item's place on screen; an empty one shows nothing.
    virtual void showPopup(const QRect& statusItem) = 0;
    virtual void closePopup() = 0;
};

// The celebration's three emoji reels, as the router drives them.
class JackpotAnimating {
public:
    virtual ~JackpotAnimating() = default;
    // Scrolls each reel to the bottom of its list: the spin.
    virtual void scrollReelsToBottom() = 0;
    // Back to the top, so that the next pop-up spins again.
    virtual void scrollReelsToTop() = 0;
};

} // namespace kavri
