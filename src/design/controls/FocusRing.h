#pragma once

#include "design/drawing/SiblingOverlay.h"

namespace kavri {

// The ring around a control that holds the keyboard focus, so the user sees where Return and
// Space would go: a sibling laid over the control and a little larger, shown only while the
// control has the focus. A control without a parent draws no ring.
class FocusRing final : public SiblingOverlay {
    Q_OBJECT
public:
    // Space between the control's edge and the ring, and the ring's width.
    static constexpr int gap = 2;
    static constexpr int width = 2;

    explicit FocusRing(QWidget* control);

    // Whether a ring is on screen around `control`.
    static bool isShownAround(const QWidget* control);

protected:
    std::optional<QRect> placement() const override;
    void paintEvent(QPaintEvent* event) override;
};

} // namespace kavri
