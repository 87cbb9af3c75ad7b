#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace kavri {

// The top-left corner of a pop-up of `size` that points at `anchor` (a clicked point or an
// icon): below it when the anchor is in the upper half of the screen (under a top panel), above
// it otherwise (over a bottom panel), centred on it horizontally, and always kept inside the
// screen's available area (the screen without its panels).
QPoint popoverPosition(const QRect& anchor, const QSize& size, const QRect& screenGeometry,
                       const QRect& availableGeometry);

// The anchor of a pop-up when nothing tells where the item is: just above the top-right corner of
// `availableGeometry`, so the pop-up hangs below that corner.
QRect fallbackPopoverAnchor(const QRect& availableGeometry);
// The same on the primary screen; a null rectangle when there is no screen.
QRect fallbackPopoverAnchor();

} // namespace kavri
