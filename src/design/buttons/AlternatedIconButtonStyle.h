#pragma once

// A tile for icon buttons: a grey tile with a muted icon at rest, a purple tile with a white
// icon while hovered or pressed, lifted by a drop shadow while pressed. No font, no padding.

#include "design/buttons/ButtonStyle.h"
#include "design/tokens/NamedColor.h"

namespace kavri {

class AlternatedIconButtonStyle final : public ButtonStyle {
public:
    explicit AlternatedIconButtonStyle(bool disabled = false)
        : disabled_(disabled) {}

    struct Look {
        QColor label;
        QColor tile;
        qreal dropShadowOpacity;
    };
    Look look(const ButtonState& state) const;

    static constexpr qreal cornerRadius = 6.0;

    void paint(QPainter& painter, const StyledButton& button) const override;
    std::vector<ShadowLayer> outerShadows(const StyledButton& button) const override;

private:
    bool disabled_;
};

} // namespace kavri
