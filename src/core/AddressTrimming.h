#pragma once

// Where an address found in running text really ends: sentence punctuation after it and
// closing brackets it did not open belong to the text around it.

#include <QStringView>

namespace kavri {

// The length of `address` without its trailing sentence punctuation (ASCII, typographic
// quotes, the ellipsis, CJK and full-width marks) and without closing brackets beyond those it
// opened, per kind.
qsizetype trimmedAddressLength(QStringView address);

} // namespace kavri
