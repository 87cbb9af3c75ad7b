#pragma once

#include "core/Localization.h"

namespace kavri {

// The few titles handed to the toolkit's own lookup: a missing text shows the bare key.
inline QString platformLocalized(const QString& key) {
    return localization::stringTable().value(key, key);
}

} // namespace kavri
