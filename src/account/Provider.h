#pragma once

#include "platform/RawEnum.h"

#include <array>
#include <utility>

namespace kavri {

// A calendar provider of a connected account.
enum class Provider { google };
template <> struct RawValues<Provider> {
    static constexpr std::array<std::pair<Provider, const char*>, 1> table{{{Provider::google, "GOOGLE"}}};
};

} // namespace kavri
