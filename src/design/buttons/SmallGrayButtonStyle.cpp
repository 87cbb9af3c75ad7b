/*
 * Picks a label and a fill colour from the button's state, then paints a plain square-cornered
 * rectangle with the label on top.
 */
#include "design/buttons/SmallGrayButtonStyle.h"

#include "design/buttons/StyledButton.h"

#include <QPainter>

namespace kavri {

SmallGrayButtonStyle::Look SmallGrayButtonStyle::look(const ButtonState& state) const {
    // The disabled test comes first, so a disabled button under the pointer stays in textDisabled;
    // the fill depends on disabled_ alone.
    NamedColor label = NamedColor::textTertiary;
    if (disabled_)
        label = NamedColor::textDisabled;
    else if (state.isHovering || state.isPressed)
        label = NamedColor::textSecondary;
    const NamedColor fill = disabled_ ? NamedColor::strokeSecondary : NamedColor::backgroundTertiary;
    return Look{namedColor(label, state.scheme), namedColor(fill, state.scheme)};
}

std::optional<QFont> SmallGrayButtonStyle::labelFont() const {
    return Typography::buttonMinor().font();
}

void SmallGrayButtonStyle::paint(QPainter& painter, const StyledButton& button) const {
    const Look l = look(button.state());
    painter.fillRect(button.rect(), l.fill);
    button.paintLabel(painter, button.labelRect(), l.label);
}

} // namespace kavri
