#pragma once

// The quiet small button: minor text on a grey fill, darker text while hovered or pressed. It
// adds no padding, corners or shadow: the label (with the button's contents margins) decides
// its size.

#include "design/buttons/ButtonStyle.h"
#include "design/tokens/NamedColor.h"

namespace kavri {

class SmallGrayButtonStyle final : public ButtonStyle {
public:
    explicit SmallGrayButtonStyle(bool disabled = false)
        : disabled_(disabled) {}

    struct Look {
        QColor label;
        QColor fill;
    };
    Look look(const ButtonState& state) const;

    std::optional<QFont> labelFont() const override;
    void paint(QPainter& painter, const StyledButton& button) const override;

private:
    bool disabled_;
};

} // namespace kavri
