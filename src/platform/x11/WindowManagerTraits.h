#pragma once

#include <QRect>
#include <QString>

namespace kavri {

// What the desktop's window manager does with an X client's windows, where the menu must allow for
// it. Read from the name the window manager announces; an unknown one has none of these traits.
struct WindowManagerTraits {
    // Shows its notification banners at the top in the middle of the primary screen, below its
    // bar (GNOME Shell): the menu's click catcher leaves that place uncovered.
    bool showsBannersTopCentre = false;
    // Keeps override-redirect windows above all others, its notifications included (KWin): a menu
    // the user did not ask for is made an ordinary window there.
    bool keepsPopupsAboveNotifications = false;
    // Under XWayland, never gives the keyboard to an X pop-up while a native window has it
    // (GNOME Shell, KWin): a field clicked in the menu then takes nothing that is typed. sway gives
    // the keyboard to an X pop-up when it maps or is clicked, so it is not one of them.
    bool withholdsKeysFromPopups = false;

    // Where the banners lie within the primary screen's available area; empty without them.
    QRect bannerArea(const QRect& available) const;

    static WindowManagerTraits of(const QString& windowManagerName);
    // The running X window manager's; its name is read from X once, and again only when another
    // window manager announces itself.
    static WindowManagerTraits current();
};

} // namespace kavri
