#pragma once

namespace kavri {

// The daily goal-setting toast; decides itself whether it is due.
class GoalSettingReminding {
public:
    virtual ~GoalSettingReminding() = default;
    virtual void remindIfNeeded() = 0;
};

} // namespace kavri
