#pragma once

// What every button style shares: the label's size class, the default padding, the state a
// style draws from, and the interface StyledButton paints through.

#include "design/drawing/Shadow.h"
#include "design/tokens/ColorScheme.h"
#include "design/tokens/Typography.h"

#include <QFont>
#include <QMargins>
#include <QPainterPath>
#include <QRectF>

#include <optional>
#include <vector>

class QPainter;

namespace kavri {

class StyledButton;

enum class ButtonStyleFont { major, minor };

// buttonMajor for major labels, buttonMinor for minor ones.
const TextStyle& labelTextStyle(ButtonStyleFont fontStyle);
// 12 above and below for major, 8 for minor; 24 at both sides.
QMargins defaultPadding(ButtonStyleFont fontStyle);

// What a style draws from: hover and press come from the button, the scheme from where it sits.
struct ButtonState {
    bool isHovering = false;
    bool isPressed = false;
    ColorScheme scheme = ColorScheme::light;
    bool operator==(const ButtonState&) const = default;
};

// The corner radius of every standard button.
inline constexpr qreal standardCornerRadius = 4.0;

QPainterPath roundedRectPath(const QRectF& rect, qreal radius);

// A look for StyledButton. Styles are immutable values; a button can share one with others.
class ButtonStyle {
public:
    virtual ~ButtonStyle() = default;

    // Space between the label and the button's edge.
    virtual QMargins padding() const { return {}; }
    // The label's font; nullopt keeps the button's own font.
    virtual std::optional<QFont> labelFont() const { return std::nullopt; }
    // Draws the button inside its rectangle.
    virtual void paint(QPainter& painter, const StyledButton& button) const = 0;
    // Shadows cast outside the button's rectangle in its current state.
    virtual std::vector<ShadowLayer> outerShadows(const StyledButton&) const { return {}; }
    // Called when the style is set on a button, for styles that bound the button's size.
    virtual void adjust(StyledButton&) const {}
};

} // namespace kavri
