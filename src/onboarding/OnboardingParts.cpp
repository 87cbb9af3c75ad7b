/*
 * Builds the labels and buttons that the onboarding screens have in common. Each function returns
 * a new widget that belongs to the given parent; without one, the caller has to place it in a
 * layout or delete it.
 */
#include "onboarding/OnboardingParts.h"

#include "core/Localization.h"
#include "design/buttons/IconButtonStyle.h"
#include "design/buttons/PrimaryButtonStyle.h"
#include "design/buttons/StyledButton.h"
#include "design/tokens/TextStyling.h"

#include <QLabel>

namespace kavri {

QLabel* onboardingText(const QString& content, const TextStyle& style, NamedColor color,
                       Qt::Alignment alignment, QWidget* parent) {
    auto* label = new QLabel(content, parent);
    styleText(label, style, color);
    // Vertical centring is added to whatever the caller passes, so the argument should hold
    // horizontal flags only.
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setWordWrap(true);
    return label;
}

StyledButton* primaryButton(const QString& title, std::function<void()> action, QWidget* parent) {
    auto* button =
        new StyledButton(title, std::make_shared<PrimaryButtonStyle>(ButtonStyleFont::major), parent);
    // The button is also the connection's context, so the stored action goes away with it. An
    // empty action makes the click do nothing; calling it unchecked would throw
    // std::bad_function_call.
    QObject::connect(button, &StyledButton::clicked, button, [action = std::move(action)] {
        if (action)
            action();
    });
    return button;
}

StyledButton* onboardingNextButton(std::function<void()> action, QWidget* parent) {
    auto* button =
        primaryButton(localized(QStringLiteral("onboarding_step_next")), std::move(action), parent);
    button->setObjectName(QStringLiteral("onboardingNextButton"));
    return button;
}

StyledButton* onboardingHelpButton(QWidget* parent) {
    auto style = std::make_shared<IconButtonStyle>(NamedColor::strokeSecondary, false, QMargins(),
                                                   ButtonStyleFont::major, BorderType::circle, 4);
    style->setLabelColor(NamedColor::textSecondary);
    auto* button = new StyledButton(QStringLiteral("?"), std::move(style), parent);
    // The fixed size makes width() right at once, which the views that place this button by hand
    // count on.
    button->setFixedSize(26, 26);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace kavri
