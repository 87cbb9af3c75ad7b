#pragma once

#include "calendar/contracts/ToastDispatching.h"
#include "calendar/workday/WorkDayOperating.h"
#include "core/Analytics.h"
#include "focus/GoalSettingReminding.h"
#include "focus/GoalsAggregating.h"
#include "platform/Clock.h"

#include <functional>
#include <memory>

namespace kavri {

// At the daily schedule, asks for the day's goals with a toast when today is a working day,
// the reminder is switched on and no goal exists for today, once today's list has come. The toast closes
// itself after 600 s; its timer and actions close only this reminder's toast, never one that replaced it.
class GoalSettingReminder final : public GoalSettingReminding,
                                  public std::enable_shared_from_this<GoalSettingReminder> {
public:
    static constexpr std::chrono::seconds closeAfter{600};

    struct Dependencies {
        std::function<std::shared_ptr<ToastDispatching>()> toastDispatcher;
        std::shared_ptr<GoalsAggregating> goalsRepository;
        std::shared_ptr<WorkDayOperating> workDayOperator;
        std::shared_ptr<Clock> clock;
        // Opens the menu popover, where the goal entry is.
        std::function<void()> showMenu;
        std::function<void(const QString& event, const AnalyticsProperties& properties)> logEvent;
    };

    static std::shared_ptr<GoalSettingReminder> make(Dependencies dependencies);

    void remindIfNeeded() override;
    void addGoalsClicked();
    void skipClicked();

    const std::vector<GoalResponse>& goals() const { return goals_; }

private:
    explicit GoalSettingReminder(Dependencies dependencies);
    void remindUnlessGoalsSet();
    void closeToast();

    Dependencies d_;
    std::vector<GoalResponse> goals_;
    AnyCancellable goalsSubscription_;
    AnyCancellable todaysList_;
    AnyCancellable closeTimer_;
    ToastIdentity toast_ = 0;
};

} // namespace kavri
