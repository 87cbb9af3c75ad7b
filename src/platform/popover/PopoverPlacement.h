#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace kavri {

// A bar's height: the room kept free at a screen's top and bottom edges when the desktop reserves
// none (a bar that tells X nothing, as under XWayland, still covers that edge).
inline constexpr int unreservedBarMargin = 40;
// How far from a screen's edge a tray item can sit (a panel's thickness, with room to spare).
inline constexpr int trayEdgeBand = 64;

// Where a pop-up may lie on a screen: its available area when the desktop reserves room for
// panels; else the screen less a bar's height at the top and at the bottom.
QRect popoverArea(const QRect& screenGeometry, const QRect& availableGeometry);

// The top-left corner of a pop-up of `size` that points at `anchor` (a clicked point or an
// icon): below it when the anchor is in the upper half of the screen (under a top panel), above
// it otherwise (over a bottom panel), centred on it horizontally, and always kept inside the
// screen's pop-up area (see popoverArea).
QPoint popoverPosition(const QRect& anchor, const QSize& size, const QRect& screenGeometry,
                       const QRect& availableGeometry);

// Whether `anchor` can be where a tray item is on one of `screens` (their geometries): near a
// screen's edge, where panels are. A point deep inside every screen, or one within a bar's height
// of the desktop's origin (coordinates a tray gives relative to itself), tells nothing.
bool isPlausibleTrayAnchor(const QRect& anchor, const QList<QRect>& screens);

// The anchor of a pop-up when nothing tells where the item is: at the top-right corner of the
// screen's pop-up area, or at its bottom-right corner when the desktop reserves room only at the
// bottom (a bottom panel), so the pop-up sits beside that panel.
QRect fallbackPopoverAnchor(const QRect& screenGeometry, const QRect& availableGeometry);
// The same on the primary screen; a null rectangle when there is no screen.
QRect fallbackPopoverAnchor();

} // namespace kavri
