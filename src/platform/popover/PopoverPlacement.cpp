/*
 * Pure rectangle arithmetic for hanging a pop-up from a point on a screen. The pop-up area is
 * worked out first, and both the position and the fallback anchor are derived from it, so they
 * agree on where its edges lie. A caller tests a reported anchor for plausibility, takes the
 * fallback if it fails, then asks for the position.
 */
#include "platform/popover/PopoverPlacement.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace kavri {

namespace {
// The start of the span when the length fits between low and high, else low.
int clampStart(int start, int length, int low, int high) {
    // QRect's right and bottom are inclusive, hence the + 1: width 392 in 0..1919 starts at 1528
    // at most. The outer max lets low win when the length doesn't fit.
    return std::max(low, std::min(start, high + 1 - length));
}

// Anchors are lifted a little towards the panel: a click on a screen's first row may land just
// outside it.
constexpr int anchorSlack = 8;
} // namespace

QRect popoverArea(const QRect& screenGeometry, const QRect& availableGeometry) {
    if (availableGeometry.isValid() && availableGeometry != screenGeometry)
        return availableGeometry;
    return screenGeometry.adjusted(0, unreservedBarMargin, 0, -unreservedBarMargin);
}

QPoint popoverPosition(const QRect& anchor, const QSize& size, const QRect& screenGeometry,
                       const QRect& availableGeometry) {
    const QRect area = popoverArea(screenGeometry, availableGeometry);
    const QPoint centre = anchor.center();
    const int x = centre.x() - size.width() / 2;
    const bool upperHalf = centre.y() < screenGeometry.center().y();
    const int y = upperHalf ? anchor.bottom() + 1 : anchor.top() - size.height();
    return {clampStart(x, size.width(), area.left(), area.right()),
            clampStart(y, size.height(), area.top(), area.bottom())};
}

bool isPlausibleTrayAnchor(const QRect& anchor, const QList<QRect>& screens) {
    const QPoint point = anchor.center();
    // Both coordinates must be small: (500, 10) on a top panel passes this test.
    if (point.x() < unreservedBarMargin && point.y() < unreservedBarMargin)
        return false;
    return std::any_of(screens.begin(), screens.end(), [&](const QRect& screen) {
        const QRect interior = screen.adjusted(trayEdgeBand, trayEdgeBand, -trayEdgeBand, -trayEdgeBand);
        return screen.adjusted(-anchorSlack, -anchorSlack, anchorSlack, anchorSlack).contains(point) &&
               !interior.contains(point);
    });
}

QRect fallbackPopoverAnchor(const QRect& screenGeometry, const QRect& availableGeometry) {
    const QRect area = popoverArea(screenGeometry, availableGeometry);
    // With nothing reserved, popoverArea has already moved the top down, so this is false and the
    // top-right corner is taken.
    const bool onlyBottomReserved =
        area.top() == screenGeometry.top() && area.bottom() < screenGeometry.bottom();
    if (onlyBottomReserved)
        return {area.right(), area.bottom() + 1, 1, 1};
    // One row above the area, so popoverPosition's bottom() + 1 lands exactly on the area's first
    // row.
    return {area.right(), area.top() - 1, 1, 1};
}

QRect fallbackPopoverAnchor() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? fallbackPopoverAnchor(screen->geometry(), screen->availableGeometry()) : QRect();
}

} // namespace kavri
