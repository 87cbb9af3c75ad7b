#pragma once

// The platform's default animation, for state changes the views make "within an animation":
// a short ease in and out. Qt's animation timer drives it, so tests step it with an animation
// driver instead of waiting.

#include <QEasingCurve>

class QVariantAnimation;
class QWidget;

namespace kavri::animation {

inline constexpr int defaultMs = 350;
inline QEasingCurve defaultCurve() {
    return QEasingCurve(QEasingCurve::InOutQuad);
}

// Moves `widget`'s fixed height to `height` over `ms` along `curve`, from the height it has now;
// a running move of the same widget is replaced, unless it already goes to `height`. With `ms` 0, or a widget
// not on screen, the height is set at once. Returns the running animation, or nullptr.
QVariantAnimation* animateFixedHeight(QWidget* widget, int height, int ms, const QEasingCurve& curve);

} // namespace kavri::animation
