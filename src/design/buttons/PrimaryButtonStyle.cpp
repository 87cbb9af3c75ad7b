/*
 * Draws a filled, rounded button and the shadows around it. look() turns the button's state into
 * colours and shadow strengths; paint uses the colours inside the rectangle, while outerShadows
 * uses the strengths outside it. Both build the same rounded shape, so the shadows follow the
 * fill's edge.
 */
#include "design/buttons/PrimaryButtonStyle.h"

#include "design/buttons/StyledButton.h"

#include <QPainter>

namespace kavri {

namespace {
constexpr qreal haloOpacity = 0.33;
constexpr qreal shadowRadius = 4.0;
} // namespace

PrimaryButtonStyle::PrimaryButtonStyle(ButtonStyleFont fontStyle, bool disabled,
                                       std::optional<QMargins> padding)
    : fontStyle_(fontStyle)
    , disabled_(disabled)
    , padding_(padding.value_or(defaultPadding(fontStyle))) {}

std::optional<QFont> PrimaryButtonStyle::labelFont() const {
    return labelTextStyle(fontStyle_).font();
}

PrimaryButtonStyle::Look PrimaryButtonStyle::look(const ButtonState& state) const {
    const bool active = state.isPressed || state.isHovering;
    // In a light window a hovered button takes its label and fill from the dark scheme, and the
    // reverse in a dark one. A disabled button keeps the ambient scheme.
    const ColorScheme scheme = !disabled_ && active ? flipped(state.scheme) : state.scheme;
    return Look{
        scheme,
        namedColor(disabled_ ? NamedColor::textDisabled : NamedColor::textWhite, scheme),
        namedColor(disabled_ ? NamedColor::strokeSecondary : color(), scheme),
        state.isPressed ? shadowRadius : 0.0,
        state.isPressed ? 0.4 : 0.0,
    };
}

void PrimaryButtonStyle::paint(QPainter& painter, const StyledButton& button) const {
    const Look l = look(button.state());
    const QPainterPath shape = roundedRectPath(button.rect(), standardCornerRadius);
    painter.fillPath(shape, l.fill);
    // Keeps an oversized label from spilling past the rounded corners.
    painter.setClipPath(shape);
    button.paintLabel(painter, button.labelRect(), l.label);
}

std::vector<ShadowLayer> PrimaryButtonStyle::outerShadows(const StyledButton& button) const {
    const ButtonState state = button.state();
    const Look l = look(state);
    const QPainterPath shape = roundedRectPath(button.rect(), standardCornerRadius);
    // The drop shadow lies under the whole group, halo included.
    QColor drop = namedColor(NamedColor::dropShadow, state.scheme);
    // The colour's own alpha is scaled, not replaced: 0.5 becomes 0.2 while pressed and 0
    // otherwise.
    drop.setAlphaF(drop.alphaF() * l.dropShadowOpacity);
    std::vector<ShadowLayer> layers{{shape, Shadow{drop, shadowRadius, QPointF(0, 2)}}};
    // The halo radius is above 0 only while pressed, so a pressed button returns two layers and
    // any other state one.
    if (l.haloRadius > 0) {
        QColor halo(Qt::black);
        halo.setAlphaF(haloOpacity);
        layers.push_back({shape, Shadow{halo, l.haloRadius, {}}});
    }
    return layers;
}

} // namespace kavri
