#pragma once

// The palette Qt's own widgets draw with in a scheme (message boxes, the standard dialogs), built
// from the named colours, so that what the application does not draw itself follows the scheme.

#include "design/tokens/ColorScheme.h"

#include <QPalette>

namespace kavri {

QPalette schemePalette(ColorScheme scheme);

// Gives the application the dark palette in the dark scheme, and the desktop's in the light one.
void applySchemePalette(ColorScheme scheme);

} // namespace kavri
