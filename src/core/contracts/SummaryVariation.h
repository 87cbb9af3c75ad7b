#pragma once

#include "platform/RawEnum.h"

namespace kavri {

// Which summary the popover shows: the day's or the week's.
enum class SummaryVariation { daily, weekly };
template <> struct RawValues<SummaryVariation> {
    using V = SummaryVariation;
    static constexpr std::array<std::pair<V, const char*>, 2> table{
        {{V::daily, "daily"}, {V::weekly, "weekly"}}};
};

} // namespace kavri
