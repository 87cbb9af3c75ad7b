#pragma once

// The outlined button: label and a thin outline in the style's colour on a clear fill. Hovered
// or pressed, the outline shows in the other colour scheme and casts a shadow inside the button.

#include "design/buttons/ButtonStyle.h"
#include "design/tokens/NamedColor.h"

namespace kavri {

class SecondaryButtonStyle final : public ButtonStyle {
public:
    // An absent padding becomes the font style's default padding; a given one is used unchanged.
    SecondaryButtonStyle(ButtonStyleFont fontStyle, ThemeColor color, bool disabled,
                         std::optional<QMargins> padding = std::nullopt);

    struct Look {
        QColor label;
        QColor fill;               // transparent unless disabled
        ColorScheme outlineScheme; // the scheme the outline (and its shadow) resolve in
        QColor outline;            // transparent when disabled
        qreal shadowOpacity;       // of "dropShadow" under the outline
    };
    Look look(const ButtonState& state) const;

    static constexpr qreal outlineWidth = 0.5;

    QMargins padding() const override { return padding_; }
    std::optional<QFont> labelFont() const override;
    void paint(QPainter& painter, const StyledButton& button) const override;

private:
    ButtonStyleFont fontStyle_;
    ThemeColor color_;
    bool disabled_;
    QMargins padding_;
};

} // namespace kavri
