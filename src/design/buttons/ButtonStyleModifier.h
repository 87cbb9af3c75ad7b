#pragma once

// Chooses one of the three standard looks for every button of a piece of content.

#include "design/buttons/ButtonStyle.h"

#include <memory>

class QWidget;

namespace kavri {

struct ButtonStyleModifier {
    enum class CustomButtonType { primary, secondary, tertiary };

    CustomButtonType buttonType;
    ButtonStyleFont fontStyle;

    // primary: default padding; secondary: brand purple, default padding; tertiary: brand
    // purple, inverting on hover, padded 12/24/12/24 for both font styles.
    std::shared_ptr<const ButtonStyle> makeStyle() const;
    // Gives the style to `content` when it is a StyledButton and to every StyledButton inside it.
    void apply(QWidget* content) const;
};

} // namespace kavri
