#pragma once

// A text field's placeholder in "textTertiary" of the scheme the field sits in, following scheme
// changes (Qt's own is derived from the light palette and all but vanishes on a dark one).

#include <QtGlobal>

class QLineEdit;

namespace kavri {

void keepPlaceholderColor(QLineEdit* field, qreal opacity = 1.0);

} // namespace kavri
