#pragma once

// The text button: the label alone in the style's colour, underlined while hovered or pressed.
// With hoverInvertColor it also draws in the other colour scheme while hovered or pressed.

#include "design/buttons/ButtonStyle.h"
#include "design/tokens/NamedColor.h"

namespace kavri {

class TertiaryButtonStyle final : public ButtonStyle {
public:
    TertiaryButtonStyle(ButtonStyleFont fontStyle, ThemeColor color, bool disabled, bool hoverInvertColor,
                        QMargins padding);

    struct Look {
        ColorScheme scheme; // the scheme everything resolves in
        QColor label;
        bool underline;
    };
    Look look(const ButtonState& state) const;

    // The 1-high underline directly under the text, in a button `height` high whose width was
    // `measuredWidth` when first shown (0 before that, which gives no width).
    QRectF underlineRect(qreal measuredWidth, qreal height) const;

    QMargins padding() const override { return padding_; }
    std::optional<QFont> labelFont() const override;
    void paint(QPainter& painter, const StyledButton& button) const override;

private:
    ButtonStyleFont fontStyle_;
    ThemeColor color_;
    bool disabled_;
    bool hoverInvertColor_;
    QMargins padding_;
};

} // namespace kavri
