#pragma once

// Pieces the onboarding screens share: texts in a text style and named colour, the filled
// call-to-action button, the walkthrough's next button and the round "?" help button.

#include "design/tokens/NamedColor.h"
#include "design/tokens/Typography.h"

#include <QString>

#include <functional>

class QLabel;
class QWidget;

namespace kavri {

class StyledButton;

QLabel* onboardingText(const QString& content, const TextStyle& style, NamedColor color,
                       Qt::Alignment alignment = Qt::AlignHCenter, QWidget* parent = nullptr);

// A `PrimaryButtonStyle` button with the major font and the style's default padding.
StyledButton* primaryButton(const QString& title, std::function<void()> action, QWidget* parent = nullptr);

// "onboarding_step_next" as a primary button.
StyledButton* onboardingNextButton(std::function<void()> action, QWidget* parent = nullptr);

// "?" in a faint circle, 26 points across; the glyph takes a text colour so that it reads.
StyledButton* onboardingHelpButton(QWidget* parent = nullptr);

} // namespace kavri
