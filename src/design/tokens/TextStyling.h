#pragma once

// Gives a text widget (a label, a text field) one of the text styles and a colour that follows
// the colour scheme where the widget sits, the way views name a style and a colour instead of
// sizes and values.

#include "design/tokens/NamedColor.h"
#include "design/tokens/Typography.h"

class QWidget;

namespace kavri {

void styleText(QWidget* widget, const TextStyle& style, ThemeColor color);

} // namespace kavri
