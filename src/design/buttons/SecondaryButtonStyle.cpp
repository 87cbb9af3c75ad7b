/*
 * Turns a button's state into colours and draws the outlined button with them. look() does the
 * choosing without touching a painter; paint() calls it once, then layers fill, label, shadow and
 * outline in that order inside one rounded clip. The font style picks the label font and, when the
 * caller gives none, the padding.
 */
#include "design/buttons/SecondaryButtonStyle.h"

#include "design/buttons/StyledButton.h"

#include <QPainter>
#include <QPainterPathStroker>

namespace kavri {

SecondaryButtonStyle::SecondaryButtonStyle(ButtonStyleFont fontStyle, ThemeColor color, bool disabled,
                                           std::optional<QMargins> padding)
    : fontStyle_(fontStyle)
    , color_(std::move(color))
    , disabled_(disabled)
    , padding_(padding.value_or(defaultPadding(fontStyle))) {}

std::optional<QFont> SecondaryButtonStyle::labelFont() const {
    return labelTextStyle(fontStyle_).font();
}

SecondaryButtonStyle::Look SecondaryButtonStyle::look(const ButtonState& state) const {
    const bool active = state.isPressed || state.isHovering;
    // Only the outline changes scheme: in a light scheme a hovered, enabled button keeps its light
    // label and draws its outline in the dark value of color_. The opacity below ignores disabled_
    // because a disabled outline is transparent, which makes paint() return before any shadow.
    const ColorScheme outlineScheme = !disabled_ && active ? flipped(state.scheme) : state.scheme;
    return Look{
        disabled_ ? namedColor(NamedColor::textDisabled, state.scheme) : color_.resolved(state.scheme),
        disabled_ ? namedColor(NamedColor::strokeSecondary, state.scheme) : QColor(Qt::transparent),
        outlineScheme,
        disabled_ ? QColor(Qt::transparent) : color_.resolved(outlineScheme),
        active ? 0.4 : 0.0,
    };
}

void SecondaryButtonStyle::paint(QPainter& painter, const StyledButton& button) const {
    const Look l = look(button.state());
    const QRectF bounds = button.rect();
    const QPainterPath clip = roundedRectPath(bounds, standardCornerRadius);
    painter.setClipPath(clip);
    painter.fillPath(clip, l.fill);
    button.paintLabel(painter, button.labelRect(), l.label);

    // The outline sits just inside the edge so all of its width shows.
    const qreal inset = outlineWidth / 2;
    // With outlineWidth 0.5 the inset is 0.25, and taking it off the radius too keeps the curve
    // parallel to the clip's.
    const QPainterPath outline =
        roundedRectPath(bounds.adjusted(inset, inset, -inset, -inset), standardCornerRadius - inset);
    if (l.outline.alpha() == 0)
        return; // a clear outline casts no shadow either
    QPainterPathStroker stroker;
    stroker.setWidth(outlineWidth);
    stroker.setCapStyle(Qt::FlatCap);
    stroker.setJoinStyle(Qt::MiterJoin);
    stroker.setMiterLimit(10);
    // At rest shadowOpacity is 0.0, which makes this colour fully transparent.
    QColor shadow = namedColor(NamedColor::dropShadow, l.outlineScheme);
    shadow.setAlphaF(shadow.alphaF() * l.shadowOpacity);
    paintShadow(painter, stroker.createStroke(outline), Shadow{shadow, 4.0, QPointF(0, 2)});
    QPen pen(l.outline, outlineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.strokePath(outline, pen);
}

} // namespace kavri
