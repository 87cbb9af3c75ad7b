#pragma once

#include "platform/RawEnum.h"

#include <QString>

namespace kavri {

// How the day felt; the raw value is what the back-end calls "selectedMood".
enum class Mood { bad = 1, neutral = 2, good = 3 };
template <> struct RawValues<Mood> {
    using V = Mood;
    static constexpr std::array<std::pair<V, int>, 3> table{{{V::bad, 1}, {V::neutral, 2}, {V::good, 3}}};
};

// The mood's emoji: weary face, face without mouth, slightly smiling face.
QString moodSymbol(Mood mood);
// The signed score the back-end calls "mood": -1, 0, 1.
inline int moodScore(Mood mood) {
    return toRaw(mood) - 2;
}

} // namespace kavri
