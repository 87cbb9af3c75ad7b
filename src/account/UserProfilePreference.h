#pragma once

// The cached profile: the JSON text of the last profile the user service stored. A stored text
// that no longer decodes reads as no profile.

#include "account/UserProfile.h"
#include "core/PreferenceKeys.h"

#include <optional>

namespace kavri::PreferenceKeys {

inline const Key<std::optional<UserProfile>> userProfile{"userProfile", std::optional<UserProfile>()};

} // namespace kavri::PreferenceKeys
