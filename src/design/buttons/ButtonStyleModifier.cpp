/*
 * Builds one style from the button type and font class, then hands that same object to the content
 * and the buttons nested in it. Sharing works because styles are immutable.
 */
#include "design/buttons/ButtonStyleModifier.h"

#include "design/buttons/PrimaryButtonStyle.h"
#include "design/buttons/SecondaryButtonStyle.h"
#include "design/buttons/StyledButton.h"
#include "design/buttons/TertiaryButtonStyle.h"

namespace kavri {

std::shared_ptr<const ButtonStyle> ButtonStyleModifier::makeStyle() const {
    switch (buttonType) {
    case CustomButtonType::primary:
        return std::make_shared<PrimaryButtonStyle>(fontStyle, false);
    case CustomButtonType::secondary:
        return std::make_shared<SecondaryButtonStyle>(fontStyle, NamedColor::brandPrimaryPurple, false);
    case CustomButtonType::tertiary:
        return std::make_shared<TertiaryButtonStyle>(fontStyle, NamedColor::brandPrimaryPurple, false, true,
                                                     QMargins(24, 12, 24, 12));
    }
    // Reached only when buttonType holds a value outside the enumerators.
    return nullptr;
}

void ButtonStyleModifier::apply(QWidget* content) const {
    const auto style = makeStyle();
    if (auto* button = qobject_cast<StyledButton*>(content))
        button->setButtonStyle(style);
    // The search is recursive but leaves out content itself, hence the cast above. content must
    // not be null here.
    const auto buttons = content->findChildren<StyledButton*>();
    for (StyledButton* button : buttons)
        button->setButtonStyle(style);
}

} // namespace kavri
