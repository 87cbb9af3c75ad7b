/*
 * Keeps a copy of the day's goals and turns a scheduled call into at most one toast.
 * remindIfNeeded() checks the working day and the preference, then waits for today's list;
 * remindUnlessGoalsSet() decides on the copy and shows the toast, with a timer started beside it.
 * Both buttons and the timer end in closeToast(). The callbacks hold the reminder weakly.
 */
#include "focus/GoalSettingReminder.h"

#include "core/PreferenceKeys.h"
#include "platform/Preferences.h"

namespace kavri {

std::shared_ptr<GoalSettingReminder> GoalSettingReminder::make(Dependencies dependencies) {
    std::shared_ptr<GoalSettingReminder> reminder(new GoalSettingReminder(std::move(dependencies)));
    // Done before subscribing, so that the first list to arrive isn't a past day's.
    reminder->d_.goalsRepository->resetGoalsIfDayChanged();
    std::weak_ptr<GoalSettingReminder> weak = reminder;
    reminder->goalsSubscription_ =
        reminder->d_.goalsRepository->goalsPipeline().publisher().removeDuplicates().sink(
            [weak](const std::vector<GoalResponse>& goals) {
                if (const auto self = weak.lock())
                    self->goals_ = goals;
            });
    return reminder;
}

GoalSettingReminder::GoalSettingReminder(Dependencies dependencies)
    : d_(std::move(dependencies)) {}

void GoalSettingReminder::remindIfNeeded() {
    // The list may still be yesterday's when no goal view was shown since midnight.
    d_.goalsRepository->resetGoalsIfDayChanged();
    const auto intervals = d_.workDayOperator->todayIntervals();
    if (!intervals || intervals->empty())
        return;
    if (!Preferences::get(PreferenceKeys::goalSettingNotificationEnabled))
        return;
    // Decided on today's list as the back-end gives it, not on what is stored before it answers.
    std::weak_ptr<GoalSettingReminder> weak = weak_from_this();
    // Kept in a member so that the wait lasts beyond this call; a later reminder replaces it.
    todaysList_ = d_.goalsRepository->whenTodayFetched([weak] {
        if (const auto self = weak.lock())
            self->remindUnlessGoalsSet();
    });
}

void GoalSettingReminder::remindUnlessGoalsSet() {
    if (!goals_.empty())
        return;
    // Looked up at each use, and either the source or the dispatcher may be null; then no toast is
    // shown and no timer starts.
    const auto dispatcher = d_.toastDispatcher ? d_.toastDispatcher() : nullptr;
    if (!dispatcher)
        return;
    std::weak_ptr<GoalSettingReminder> weak = weak_from_this();
    toast_ = dispatcher->showGoalSettingReminder(
        [weak] {
            if (const auto self = weak.lock())
                self->addGoalsClicked();
        },
        [weak] {
            if (const auto self = weak.lock())
                self->skipClicked();
        });
    closeTimer_ = d_.clock->after(closeAfter, [weak] {
        if (const auto self = weak.lock())
            self->closeToast();
    });
}

void GoalSettingReminder::addGoalsClicked() {
    d_.logEvent(QStringLiteral("goalSettingReminderAddGoalsClicked"), {});
    if (d_.showMenu)
        d_.showMenu();
    closeToast();
}

void GoalSettingReminder::skipClicked() {
    d_.logEvent(QStringLiteral("goalSettingReminderSkipClicked"), {});
    closeToast();
}

void GoalSettingReminder::closeToast() {
    // After a click the timer must not fire later. Closing goes by the identity kept in toast_.
    closeTimer_.cancel();
    if (const auto dispatcher = d_.toastDispatcher ? d_.toastDispatcher() : nullptr)
        dispatcher->close(toast_);
}

} // namespace kavri
