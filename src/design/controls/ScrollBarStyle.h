#pragma once

// Scroll bars in the scheme's colours: a slim rounded handle on the surface's own background,
// with no arrows or track. The platform's style draws a light bar whatever our scheme is.

class QAbstractScrollArea;

namespace kavri {

void styleScrollBars(QAbstractScrollArea* area);

} // namespace kavri
