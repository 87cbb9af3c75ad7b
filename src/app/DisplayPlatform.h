#pragma once

#include <QByteArray>
#include <QString>

namespace kavri {

// The windowing platform to ask Qt for, from the environment: X11 (XWayland included) whenever
// an X display exists and the user chose no platform, because on native Wayland a parentless
// pop-up is an ordinary window that the compositor places and tiles. Empty: leave Qt's choice.
QByteArray forcedPlatform(const QByteArray& chosenPlatform, const QByteArray& xDisplay);

// What a session on native Wayland gets (with no X display, or chosen while XWayland runs), for
// the log; empty elsewhere.
QString nativeWaylandNote(const QByteArray& chosenPlatform, const QByteArray& xDisplay,
                          const QByteArray& waylandDisplay);

} // namespace kavri
