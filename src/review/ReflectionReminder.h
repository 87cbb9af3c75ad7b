#pragma once

#include "calendar/EventsAggregating.h"
#include "calendar/contracts/ReflectionReminding.h"
#include "calendar/contracts/ToastDispatching.h"
#include "calendar/workday/WorkDayOperating.h"
#include "core/Internationalizing.h"
#include "platform/Clock.h"

#include <QDateTime>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace kavri {

// What the reflection toast's buttons run.
struct ReflectionReminderActions {
    std::function<void()> ignoreTodayCTA;
    std::function<void()> reflectCTA;
    std::function<void()> laterIn30MinCTA;
    std::function<void()> laterIn1HourCTA;
};

// What the reminder reads of one of today's events.
struct EventEnd {
    bool isAllDay = false;
    std::optional<QDateTime> endDate;
};

class ReflectionReminder final : public ReflectionReminding,
                                 public std::enable_shared_from_this<ReflectionReminder> {
public:
    struct Dependencies {
        std::shared_ptr<ToastDispatching> toastDispatcher;
        std::shared_ptr<const WorkDayOperating> workDayOperator;
        std::shared_ptr<const Internationalizing> i18n;
        std::shared_ptr<const EventsAggregating> eventsRepository;
        std::shared_ptr<Clock> clock;
        // Opens the menu popover.
        std::function<void()> showMenu;
        // Builds the toast's content; the reflection reminder view unless a test gives another.
        std::function<QWidget*(ReflectionReminderActions)> makeView;
    };
    static std::shared_ptr<ReflectionReminder> create(Dependencies d);

    bool reflecting() const override { return reflecting_.value(); }
    void setReflecting(bool reflecting) override;
    Publisher<bool> reflectingPublisher() const override { return reflecting_.publisher(); }
    bool shouldShowSummary() const override;
    bool reflectedToday() const override;
    bool closedToday() const override;
    void scheduleReminder(const std::vector<AnyEventPtr>& todayEvents) override;
    void scheduleReminder(const std::vector<EventEnd>& todayEvents);

    void showReminderToast();
    void reflectClicked();
    void laterIn30MinClicked();
    void laterIn1HourClicked();
    void ignoreTodayClicked();

    // The moment the reminder is armed for.
    std::optional<QDateTime> shouldExecuteAt() const { return shouldExecuteAt_; }
    // The later of the working day's end and the latest end among today's remaining timed events.
    static std::optional<QDateTime> reminderMoment(const std::optional<QDateTime>& workDayEnd,
                                                   const std::vector<EventEnd>& todayEvents,
                                                   const QDateTime& now);

private:
    explicit ReflectionReminder(Dependencies d);
    bool isToday(const std::optional<QDateTime>& date) const;
    void disarm();
    // The auto-close of an unanswered toast deals with the day.
    void expireToast();
    void remindLater(bool inOneHour);
    ReflectionReminderActions actions();

    Dependencies d_;
    std::optional<QDateTime> shouldExecuteAt_;
    // The moment as computed, before a past one was moved to now.
    std::optional<QDateTime> armedFor_;
    AnyCancellable reminderTask_;
    CurrentValueSubject<bool> reflecting_{false};
    AnyCancellable laterTimer_;
    bool laterPending_ = false;
    std::vector<EventEnd> lastEvents_;
    bool scheduledOnce_ = false;
    AnyCancellable zoneChanges_;
};

} // namespace kavri
