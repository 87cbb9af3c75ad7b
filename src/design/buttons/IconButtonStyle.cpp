/*
 * Draws an icon button as a label plus an optional outline. borderPath supplies the outline as a
 * fillable ring, which paint fills and outerShadows uses as the shape casting the shadow, so the
 * two stay aligned. look() supplies the colours and the shadow strength for the current state.
 */
#include "design/buttons/IconButtonStyle.h"

#include "design/buttons/StyledButton.h"
#include "design/drawing/RoundedOutline.h"

#include <QPainter>

namespace kavri {

IconButtonStyle::IconButtonStyle(ThemeColor color, bool disabled, QMargins padding, ButtonStyleFont fontStyle,
                                 BorderType borderType, qreal cornerRadius)
    : color_(std::move(color))
    , disabled_(disabled)
    , padding_(padding)
    , fontStyle_(fontStyle)
    , borderType_(borderType)
    , cornerRadius_(cornerRadius) {}

std::optional<QFont> IconButtonStyle::labelFont() const {
    return labelTextStyle(fontStyle_).font();
}

IconButtonStyle::Look IconButtonStyle::look(const ButtonState& state) const {
    // Disabled replaces both colours here, including a label colour set through setLabelColor.
    const auto resolved = [&](const ThemeColor& color) {
        return disabled_ ? namedColor(NamedColor::textDisabled, state.scheme) : color.resolved(state.scheme);
    };
    const QColor border = resolved(color_);
    const bool bordered = borderType_ != BorderType::none;
    // Without an explicit label colour the label falls back to the border's colour.
    return Look{resolved(labelColor_.value_or(color_)), bordered ? border : QColor(Qt::transparent),
                bordered && state.isHovering ? 0.38 : 0.0};
}

QPainterPath IconButtonStyle::borderPath(const QRectF& bounds) const {
    // The line sits just inside the edge so all of its width shows.
    const qreal inset = borderWidth / 2;
    switch (borderType_) {
    case BorderType::circle: {
        // The shorter side decides: a 40 by 30 button gets a diameter of 29, and the 1-wide line
        // centred on it reaches exactly 30.
        const qreal diameter = qMin(bounds.width(), bounds.height()) - borderWidth;
        QRectF circle(0, 0, diameter, diameter);
        circle.moveCenter(bounds.center());
        return roundedOutline(circle, diameter / 2, borderWidth);
    }
    case BorderType::roundedRectangle:
        // The radius shrinks with the inset, so a corner radius of 4 becomes 3.5 along the middle
        // of the line. The lower bound of 0 covers radii smaller than the inset.
        return roundedOutline(bounds.adjusted(inset, inset, -inset, -inset), qMax(0.0, cornerRadius_ - inset),
                              borderWidth);
    case BorderType::none:
        break;
    }
    return {};
}

void IconButtonStyle::paint(QPainter& painter, const StyledButton& button) const {
    const Look l = look(button.state());
    button.paintLabel(painter, button.labelRect(), l.label);
    const QPainterPath border = borderPath(button.rect());
    // BorderType::none gives an empty path, leaving just the label.
    if (border.isEmpty())
        return;
    painter.fillPath(border, l.border);
}

std::vector<ShadowLayer> IconButtonStyle::outerShadows(const StyledButton& button) const {
    const ButtonState state = button.state();
    const QPainterPath border = borderPath(button.rect());
    if (border.isEmpty())
        return {};
    QColor shadow = namedColor(NamedColor::dropShadow, state.scheme);
    shadow.setAlphaF(shadow.alphaF() * look(state).shadowOpacity);
    // A corner radius of 6 gives a blur of 6 and an offset of 3 downwards.
    return {{border, Shadow{shadow, cornerRadius_, QPointF(0, cornerRadius_ * 0.5)}}};
}

} // namespace kavri
