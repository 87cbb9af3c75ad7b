#pragma once

// The card that asks for the day's goals: icon, title, text, and the add-goals and skip buttons.
// It keeps no state; the buttons only run the actions it was given.

#include "notifications/ToastParts.h"

#include <functional>

namespace kavri {

class StyledButton;

class GoalSettingReminderView final : public ToastCard {
    Q_OBJECT
public:
    static constexpr QSize size{360, 107};

    GoalSettingReminderView(std::function<void()> addGoalsCTA, std::function<void()> skipCTA,
                            QWidget* parent = nullptr);

    StyledButton* addGoalsButton() const { return addGoals_; }
    StyledButton* skipButton() const { return skip_; }

private:
    StyledButton* addGoals_;
    StyledButton* skip_;
};

} // namespace kavri
