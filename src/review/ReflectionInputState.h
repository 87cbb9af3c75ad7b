/*
 * Names the states of the summary card's mood and reflection input and ties each to a fixed
 * number.
 */
#pragma once

#include "platform/RawEnum.h"

namespace kavri {

// Where the day's mood and reflection stand in the summary card.
enum class ReflectionInputState {
    fetching = 0,
    undetermined = 1,
    editing = 2,
    loading = 3,
    sent = 4,
    error = 5
};
// A new state needs its own row here with the number from the enum, and the array size of 6 must
// grow with it.
template <> struct RawValues<ReflectionInputState> {
    using V = ReflectionInputState;
    static constexpr std::array<std::pair<V, int>, 6> table{{{V::fetching, 0},
                                                             {V::undetermined, 1},
                                                             {V::editing, 2},
                                                             {V::loading, 3},
                                                             {V::sent, 4},
                                                             {V::error, 5}}};
};

} // namespace kavri
