#include "platform/popover/PopoverPlacement.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace kavri {

namespace {
// The start of the span when the length fits between low and high, else low.
int clampStart(int start, int length, int low, int high) {
    return std::max(low, std::min(start, high + 1 - length));
}
} // namespace

QPoint popoverPosition(const QRect& anchor, const QSize& size, const QRect& screenGeometry,
                       const QRect& availableGeometry) {
    const QPoint centre = anchor.center();
    const int x = centre.x() - size.width() / 2;
    const bool upperHalf = centre.y() < screenGeometry.center().y();
    const int y = upperHalf ? anchor.bottom() + 1 : anchor.top() - size.height();
    return {clampStart(x, size.width(), availableGeometry.left(), availableGeometry.right()),
            clampStart(y, size.height(), availableGeometry.top(), availableGeometry.bottom())};
}

QRect fallbackPopoverAnchor(const QRect& availableGeometry) {
    return {availableGeometry.right(), availableGeometry.top() - 1, 1, 1};
}

QRect fallbackPopoverAnchor() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? fallbackPopoverAnchor(screen->availableGeometry()) : QRect();
}

} // namespace kavri
