#pragma once

namespace kavri {

// What a goal entry or goal row shows.
enum class GoalViewState {
    idle,
    // An empty text was submitted: the field stays open.
    editing,
    success,
    failure
};

} // namespace kavri
