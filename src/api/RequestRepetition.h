#pragma once

// Which writes may be sent again when their answer is lost: those whose effect is the same when
// carried out twice (HTTP's idempotent requests). Every write the app sends is named here, in
// one table; a write missing from it goes out at most once.

#include "api/ConfigRequestConvertible.h"

#include <QString>

namespace kavri {

enum class Repetition {
    // A second one leaves what the back-end holds as the first did: sent once more on a new
    // connection when a kept one fails before any byte of the answer.
    sameEffect,
    // A second one would add or do something again (a new record, a mail, a shorter session):
    // sent at most once; a lost answer is checked by reading what the back-end holds.
    once
};

// Reads repeat freely. `path` is the description's path below the base address.
Repetition repetitionOf(HTTPMethod method, const QString& path);

} // namespace kavri
