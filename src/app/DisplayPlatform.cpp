#include "app/DisplayPlatform.h"

#include <QtGlobal>

namespace kavri {

QByteArray forcedPlatform(const QByteArray& chosenPlatform, const QByteArray& xDisplay) {
    if (!chosenPlatform.isEmpty() || xDisplay.isEmpty())
        return {};
    return QByteArrayLiteral("xcb");
}

QString nativeWaylandNote(const QByteArray& chosenPlatform, const QByteArray& xDisplay,
                          const QByteArray& waylandDisplay) {
    const bool wayland =
        chosenPlatform.startsWith("wayland") || (chosenPlatform.isEmpty() && xDisplay.isEmpty());
    if (!wayland || waylandDisplay.isEmpty())
        return {};
    // Chosen by the user while XWayland runs, or the only way there is.
    const QString how = xDisplay.isEmpty()
                            ? QStringLiteral("Running on native Wayland without an X display")
                            : QStringLiteral("Running on native Wayland as QT_QPA_PLATFORM asks, though an X "
                                             "display (XWayland) runs");
    const QString remedy =
        xDisplay.isEmpty()
            ? QStringLiteral("Start Kavri where XWayland runs for the menu under the tray item.")
            : QStringLiteral("Start Kavri without QT_QPA_PLATFORM=wayland for the menu under "
                             "the tray item.");
    return how +
           QStringLiteral(": the tray item, the menu's contents, notifications and hot keys through a "
                          "desktop portal that offers them work, but the compositor places the menu and "
                          "the toasts as ordinary windows (they may be centred, tiled and take the "
                          "keyboard). ") +
           remedy;
}

} // namespace kavri
