/*
 * Lets a test see which toast is up and press its buttons without a window. Showing a toast makes
 * its number current and closing sets that back to 0, so one integer tells what is on screen. The
 * latest goal toast's two actions are kept for the test to call as a click would. The working day
 * answers from intervals the test may change before it runs the reminder.
 */
#pragma once

// The goal-setting reminder's surroundings: a toast dispatcher that records, and a working day.

#include "calendar/contracts/ToastDispatching.h"
#include "calendar/workday/WorkDayOperating.h"

#include <QStringList>

namespace kavri::test {

// One toast at a time, each with a new identity.
class RecordingToasts final : public ToastDispatching {
public:
    bool shown() const override { return current != 0; }
    // With nothing shown `current` is 0, so without the first check identity 0 would count as
    // shown.
    bool isShown(ToastIdentity toast) const override { return toast != 0 && toast == current; }
    void prepareMeetingReminder(const AnyEventPtr&, const QString&, const EventNotificationPromptPreferences&,
                                MeetingReminderActions) override {}
    ToastIdentity showMeetingReminder(const AnyEventPtr&, const QString&,
                                      const EventNotificationPromptPreferences&,
                                      MeetingReminderActions) override {
        return current = ++last;
    }
    ToastIdentity showGoalSettingReminder(std::function<void()> add, std::function<void()> skip) override {
        addGoals = std::move(add);
        this->skip = std::move(skip);
        ++goalToasts;
        // Counting starts at 1 and goes on after a close, so an old identity cannot match a later
        // toast.
        return current = ++last;
    }
    ToastIdentity showContent(std::function<QWidget*()>) override { return current = ++last; }
    void close() override { current = 0; }
    void close(ToastIdentity toast) override {
        if (isShown(toast))
            current = 0;
    }
    std::function<void()> closeAction() override {
        return [this] { close(); };
    }
    // Does nothing: a toast that closes with time was closed by the code under test.
    void autoClose(ToastIdentity, std::chrono::seconds, std::function<void()>) override {}

    ToastIdentity current = 0;
    ToastIdentity last = 0;
    int goalToasts = 0;
    std::function<void()> addGoals;
    std::function<void()> skip;
};

class WorkDay final : public WorkDayOperating {
public:
    std::optional<std::vector<Interval>> todayIntervals() const override { return intervals; }
    bool isWorkDayStarted() const override { return true; }
    bool isWorkDayOver() const override { return false; }
    double workDayTimeLeft() const override { return 0; }
    std::optional<QDateTime> workDayEndDate() const override { return std::nullopt; }
    bool isWorkWeekOver() const override { return false; }
    bool hasHourLeftInInterval() const override { return true; }
    std::optional<QDateTime> dateToday(const QString&) const override { return std::nullopt; }
    std::optional<std::vector<Interval>> intervals = std::vector<Interval>{Interval("9:00", "17:00")};
};

} // namespace kavri::test
