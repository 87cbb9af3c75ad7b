#pragma once

#include "app/FocusPopupRouting.h"
#include "menu/focus/FocusCelebrationViews.h"

namespace kavri {

// The celebration view as the focus pop-up router drives it.
class JackpotPopupView final : public JackpotAnimationView, public JackpotAnimating {
    Q_OBJECT
public:
    using JackpotAnimationView::JackpotAnimationView;
    void scrollReelsToBottom() override { JackpotAnimationView::scrollReelsToBottom(); }
    void scrollReelsToTop() override { JackpotAnimationView::scrollReelsToTop(); }
};

} // namespace kavri
