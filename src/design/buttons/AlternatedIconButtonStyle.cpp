/*
 * Paints a rounded tile with an icon on it and supplies the shadow beneath. Both paint and
 * outerShadows derive their values from look() and use the same rounded path, so tile and shadow
 * keep one shape and follow one state.
 */
#include "design/buttons/AlternatedIconButtonStyle.h"

#include "design/buttons/StyledButton.h"

#include <QPainter>

namespace kavri {

AlternatedIconButtonStyle::Look AlternatedIconButtonStyle::look(const ButtonState& state) const {
    const bool active = state.isHovering || state.isPressed;
    NamedColor label = NamedColor::textTertiary;
    NamedColor tile = NamedColor::backgroundTertiary;
    // Tested before the active state, so hovering never turns a disabled tile purple.
    if (disabled_) {
        label = NamedColor::textDisabled;
        tile = NamedColor::strokeSecondary;
    } else if (active) {
        label = NamedColor::textWhite;
        tile = NamedColor::brandPrimaryPurple;
    }
    return Look{namedColor(label, state.scheme), namedColor(tile, state.scheme), state.isPressed ? 0.4 : 0.0};
}

void AlternatedIconButtonStyle::paint(QPainter& painter, const StyledButton& button) const {
    const Look l = look(button.state());
    const QPainterPath tile = roundedRectPath(button.rect(), cornerRadius);
    painter.fillPath(tile, l.tile);
    painter.setClipPath(tile);
    button.paintLabel(painter, button.labelRect(), l.label);
}

std::vector<ShadowLayer> AlternatedIconButtonStyle::outerShadows(const StyledButton& button) const {
    const ButtonState state = button.state();
    QColor shadow = namedColor(NamedColor::dropShadow, state.scheme);
    // Scales the colour's own alpha: 0.5 would become 0.2 while pressed. Otherwise it becomes 0,
    // and the layer is returned but invisible.
    shadow.setAlphaF(shadow.alphaF() * look(state).dropShadowOpacity);
    return {{roundedRectPath(button.rect(), cornerRadius), Shadow{shadow, cornerRadius, QPointF(0, 2)}}};
}

} // namespace kavri
