/*
 * Draws a bare label and, while active, an underline whose width is fixed by the button's first
 * painted size. look() decides the label colour and whether to underline, and paint() combines
 * that with the geometry from underlineRect().
 */
#include "design/buttons/TertiaryButtonStyle.h"

#include "design/buttons/StyledButton.h"

#include <QPainter>

namespace kavri {

TertiaryButtonStyle::TertiaryButtonStyle(ButtonStyleFont fontStyle, ThemeColor color, bool disabled,
                                         bool hoverInvertColor, QMargins padding)
    : fontStyle_(fontStyle)
    , color_(std::move(color))
    , disabled_(disabled)
    , hoverInvertColor_(hoverInvertColor)
    , padding_(padding) {}

std::optional<QFont> TertiaryButtonStyle::labelFont() const {
    return labelTextStyle(fontStyle_).font();
}

TertiaryButtonStyle::Look TertiaryButtonStyle::look(const ButtonState& state) const {
    const bool active = !disabled_ && (state.isPressed || state.isHovering);
    const ColorScheme scheme = active && hoverInvertColor_ ? flipped(state.scheme) : state.scheme;
    return Look{
        scheme,
        disabled_ ? namedColor(NamedColor::textDisabled, scheme) : color_.resolved(scheme),
        active,
    };
}

QRectF TertiaryButtonStyle::underlineRect(qreal measuredWidth, qreal height) const {
    // With padding 8 left and right and 4 below, a first width of 100 and a height of 30 give a
    // line at x 8, y 25, 84 wide. A default QSize has width -1, which the clamp turns into 0.
    const qreal width = qMax(0.0, measuredWidth - padding_.left() - padding_.right());
    return QRectF(padding_.left(), height - padding_.bottom() - 1.0, width, 1.0);
}

void TertiaryButtonStyle::paint(QPainter& painter, const StyledButton& button) const {
    const Look l = look(button.state());
    painter.setClipPath(roundedRectPath(button.rect(), standardCornerRadius));
    button.paintLabel(painter, button.labelRect(), l.label);
    // The underline is wanted only when the style is not disabled, so its colour equals the
    // label's.
    if (l.underline)
        painter.fillRect(underlineRect(button.firstShownSize().value_or(QSize()).width(), button.height()),
                         color_.resolved(l.scheme));
}

} // namespace kavri
