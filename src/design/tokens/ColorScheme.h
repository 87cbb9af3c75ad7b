#pragma once

// Light and dark drawing, and where a widget finds the scheme it draws in.
//
// The application has one scheme (set by Appearance); a subtree can pin its own with
// overrideColorScheme, and a control can draw parts of itself in the flipped scheme. Named
// colours resolve for the scheme in effect where they are drawn.

#include <QEvent>

#include <optional>

class QWidget;

namespace kavri {

enum class ColorScheme { light, dark };

constexpr ColorScheme flipped(ColorScheme scheme) {
    return scheme == ColorScheme::light ? ColorScheme::dark : ColorScheme::light;
}

ColorScheme applicationColorScheme();
// Changes the application's scheme and tells every window (see colorSchemeChangeEventType).
void setApplicationColorScheme(ColorScheme scheme);

// Pins the scheme of `root` and everything inside it; nullopt follows the surroundings again.
void overrideColorScheme(QWidget* root, std::optional<ColorScheme> scheme);
// Tells `root` and every widget below it that the scheme they draw in changed.
void notifySubtree(QWidget* root);

// The nearest pinned scheme on `widget` or its ancestors, else the application's.
ColorScheme colorSchemeAt(const QWidget* widget);

// Sent to a widget and its descendants when the scheme they draw in may have changed. Widgets
// that cache colours (palettes) refresh them on it; every widget is repainted anyway.
QEvent::Type colorSchemeChangeEventType();

} // namespace kavri
