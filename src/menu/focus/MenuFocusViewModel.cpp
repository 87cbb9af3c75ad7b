#include "menu/focus/MenuFocusViewModel.h"

namespace kavri {

void MenuFocusViewModel::setFocusViewState(const FocusMenuViewState& state) {
    if (state.shown)
        currentGoal_ = state.goal.value_or(QString());
    if (state == state_)
        return;
    state_ = state;
    Q_EMIT focusViewStateChanged();
}

} // namespace kavri
