#pragma once

// The filled call-to-action button: a white label on brand purple. Hovered or pressed (and not
// disabled) it draws in the other colour scheme; pressed it adds a halo and a drop shadow.

#include "design/buttons/ButtonStyle.h"
#include "design/tokens/NamedColor.h"

namespace kavri {

class PrimaryButtonStyle final : public ButtonStyle {
public:
    // An absent padding becomes the font style's default padding.
    explicit PrimaryButtonStyle(ButtonStyleFont fontStyle = ButtonStyleFont::major, bool disabled = false,
                                std::optional<QMargins> padding = std::nullopt);

    struct Look {
        ColorScheme contentScheme; // the scheme label and fill resolve in
        QColor label;
        QColor fill;
        qreal haloRadius;        // black halo at 0.33 around the button
        qreal dropShadowOpacity; // of "dropShadow", 2 down, resolved in the ambient scheme
    };
    Look look(const ButtonState& state) const;

    NamedColor color() const { return NamedColor::brandPrimaryPurple; }
    bool disabled() const { return disabled_; }
    ButtonStyleFont fontStyle() const { return fontStyle_; }

    QMargins padding() const override { return padding_; }
    std::optional<QFont> labelFont() const override;
    void paint(QPainter& painter, const StyledButton& button) const override;
    std::vector<ShadowLayer> outerShadows(const StyledButton& button) const override;

private:
    ButtonStyleFont fontStyle_;
    bool disabled_;
    QMargins padding_;
};

} // namespace kavri
