#pragma once

// Whether the Secret Service can answer for its default collection right now. QtKeychain
// reports a locked collection as "entry not found"; this tells the two apart.

#include <string>

namespace kavri {

struct SecretCollectionState {
    // The service answered and its default collection exists and is unlocked.
    bool readable = false;
    std::string problem;
};

// Asks the Secret Service over the session bus (blocking, a few D-Bus round trips).
SecretCollectionState defaultSecretCollectionState();

} // namespace kavri
