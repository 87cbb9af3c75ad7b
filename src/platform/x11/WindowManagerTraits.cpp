/*
 * Matches the announced window manager name exactly, case included, to the traits the menu allows
 * for; any other name, the empty one too, leaves them all false.
 */
#include "platform/x11/WindowManagerTraits.h"

#include "platform/x11/X11WindowManager.h"

namespace kavri {

namespace {
// GNOME Shell's banners, buttons included.
constexpr QSize gnomeBannerSize{540, 220};
} // namespace

QRect WindowManagerTraits::bannerArea(const QRect& available) const {
    if (!showsBannersTopCentre)
        return {};
    // An available area 1920 wide at (0, 32) has its centre at x 959, so the banners start at x
    // 689, y 32.
    return {QPoint(available.center().x() - gnomeBannerSize.width() / 2, available.top()), gnomeBannerSize};
}

WindowManagerTraits WindowManagerTraits::of(const QString& name) {
    WindowManagerTraits traits;
    if (name == QLatin1String("GNOME Shell")) {
        traits.showsBannersTopCentre = true;
        traits.withholdsKeysFromPopups = true;
    } else if (name == QLatin1String("KWin")) {
        traits.keepsPopupsAboveNotifications = true;
        traits.withholdsKeysFromPopups = true;
    }
    return traits;
}

WindowManagerTraits WindowManagerTraits::current() {
    return of(x11WindowManagerName());
}

} // namespace kavri
