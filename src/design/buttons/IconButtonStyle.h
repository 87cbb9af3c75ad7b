#pragma once

// The outline look of icon buttons: the label and a 1-wide border in one colour; the border
// casts a soft shadow while hovered. Pressing changes nothing.

#include "design/buttons/ButtonStyle.h"
#include "design/tokens/NamedColor.h"

#include <optional>

namespace kavri {

enum class BorderType { circle, roundedRectangle, none };

class IconButtonStyle final : public ButtonStyle {
public:
    // cornerRadius rounds the roundedRectangle border and sets the hover shadow's blur (and
    // half of it its downward offset) for both shapes.
    IconButtonStyle(ThemeColor color, bool disabled, QMargins padding, ButtonStyleFont fontStyle,
                    BorderType borderType, qreal cornerRadius);

    struct Look {
        QColor label;
        QColor border;
        qreal shadowOpacity; // of "dropShadow" under the border
    };
    Look look(const ButtonState& state) const;

    // Draws the label in `color` while the border keeps the style's colour: for icons the user
    // must read on a border too faint to carry them.
    void setLabelColor(ThemeColor color) { labelColor_ = std::move(color); }

    // The border's line in a button of `bounds`, as a ring to fill; empty for BorderType::none.
    QPainterPath borderPath(const QRectF& bounds) const;
    static constexpr qreal borderWidth = 1.0;

    QMargins padding() const override { return padding_; }
    std::optional<QFont> labelFont() const override;
    void paint(QPainter& painter, const StyledButton& button) const override;
    std::vector<ShadowLayer> outerShadows(const StyledButton& button) const override;

private:
    ThemeColor color_;
    std::optional<ThemeColor> labelColor_;
    bool disabled_;
    QMargins padding_;
    ButtonStyleFont fontStyle_;
    BorderType borderType_;
    qreal cornerRadius_;
};

} // namespace kavri
