/*
 * Decides when the end-of-day reflection toast appears and what its answers do. Scheduling takes
 * the later of the working day's end and the last remaining event, and arms one task on the clock
 * for it. When the task fires, a chain of checks may still drop the toast. An answer or the
 * auto-close records the day as dealt with, except for remind-later, which starts a separate timer
 * that runs the same checks again. Callbacks hold the object weakly, so a pending timer does not
 * keep it alive.
 */
#include "review/ReflectionReminder.h"

#include "calendar/events/AnyEvent.h"
#include "core/Analytics.h"
#include "core/PreferenceKeys.h"
#include "platform/Preferences.h"
#include "review/ReflectionReminderView.h"

namespace kavri {

namespace {
using namespace std::chrono_literals;
constexpr auto autoCloseDelay = 600s;
// Compared with the local hour: a moment at 20:59 is armed, one at 21:00 is not.
constexpr int lastReminderHour = 21;
} // namespace

std::shared_ptr<ReflectionReminder> ReflectionReminder::create(Dependencies d) {
    // The constructor is private, which rules out make_shared. The zone subscription is made here
    // and not in the constructor, because no weak pointer to the object exists until a shared
    // pointer owns it.
    std::shared_ptr<ReflectionReminder> reminder(new ReflectionReminder(std::move(d)));
    std::weak_ptr<ReflectionReminder> weak = reminder;
    // The working day's end moves with the zone: arm again for the events last seen.
    reminder->zoneChanges_ = reminder->d_.i18n->timeZoneChanges().sink([weak](const QTimeZone&) {
        if (auto self = weak.lock(); self && self->scheduledOnce_)
            self->scheduleReminder(self->lastEvents_);
    });
    return reminder;
}

ReflectionReminder::ReflectionReminder(Dependencies d)
    : d_(std::move(d)) {
    if (!d_.makeView)
        d_.makeView = [](ReflectionReminderActions actions) {
            return new ReflectionReminderView(std::move(actions));
        };
}

void ReflectionReminder::setReflecting(bool reflecting) {
    if (reflecting_.value() != reflecting)
        reflecting_.send(reflecting);
}

bool ReflectionReminder::isToday(const std::optional<QDateTime>& date) const {
    if (!date || !date->isValid())
        return false;
    // Both moments are converted to the user's zone before their dates are compared: 23:30 UTC
    // already belongs to the next day in a zone one hour ahead.
    const QTimeZone zone = d_.i18n->timeZone();
    return date->toTimeZone(zone).date() == d_.clock->utcNow().toTimeZone(zone).date();
}

bool ReflectionReminder::reflectedToday() const {
    return isToday(Preferences::get(PreferenceKeys::summaryViewReflectedLastTime));
}

bool ReflectionReminder::closedToday() const {
    return isToday(Preferences::get(PreferenceKeys::summaryViewClosedLastTime));
}

// An ongoing reflection wins over everything else, so the summary shows even before the working
// day ends or after it was closed today.
bool ReflectionReminder::shouldShowSummary() const {
    if (reflecting())
        return true;
    if (d_.workDayOperator->isWorkDayOver())
        return !reflectedToday() && !closedToday();
    return false;
}

std::optional<QDateTime> ReflectionReminder::reminderMoment(const std::optional<QDateTime>& workDayEnd,
                                                            const std::vector<EventEnd>& todayEvents,
                                                            const QDateTime& now) {
    if (!workDayEnd)
        return std::nullopt;
    // A plain maximum: events without an end neither move the moment nor take part in an order.
    // Compared as milliseconds since the epoch, so that a local time is converted once, not at
    // each comparison.
    const qint64 nowMs = now.toMSecsSinceEpoch();
    QDateTime target = *workDayEnd;
    qint64 targetMs = target.toMSecsSinceEpoch();
    for (const auto& event : todayEvents) {
        if (event.isAllDay || !event.endDate)
            continue;
        const qint64 endMs = event.endDate->toMSecsSinceEpoch();
        // Events already over are skipped, so they cannot push the moment later. With the day
        // ending at 17:00 and now 17:30, an event that ended at 17:15 leaves 17:00, while one
        // ending at 18:00 moves it to 18:00.
        if (endMs <= nowMs || endMs <= targetMs)
            continue;
        target = *event.endDate;
        targetMs = endMs;
    }
    return target;
}

// Leaves a pending remind-later alone, as that runs on its own timer.
void ReflectionReminder::disarm() {
    reminderTask_.cancel();
    shouldExecuteAt_.reset();
    armedFor_.reset();
}

void ReflectionReminder::scheduleReminder(const std::vector<AnyEventPtr>& todayEvents) {
    std::vector<EventEnd> ends;
    ends.reserve(todayEvents.size());
    for (const auto& event : todayEvents)
        if (event)
            ends.push_back({event->isAllDay(), event->endDate()});
    scheduleReminder(ends);
}

void ReflectionReminder::scheduleReminder(const std::vector<EventEnd>& todayEvents) {
    // After a zone change the argument is this very member; assigning a vector to itself leaves it
    // as it was.
    lastEvents_ = todayEvents;
    scheduledOnce_ = true;
    const QDateTime now = d_.clock->now();
    auto target = reminderMoment(d_.workDayOperator->workDayEndDate(), todayEvents, now);
    if (!target) {
        disarm();
        return;
    }
    // A moment already past is armed for now; the same past moment published again arms nothing.
    if (shouldExecuteAt_ && (*target == *shouldExecuteAt_ || target == armedFor_))
        return;
    // Stored before the clamp to now. Otherwise a past moment would look new at each call, as now
    // keeps moving, and would be armed again.
    armedFor_ = target;
    if (*target < now)
        target = now;
    if (target->toTimeZone(d_.i18n->timeZone()).time().hour() >= lastReminderHour) {
        disarm();
        return;
    }
    if (shouldExecuteAt_ && *target == *shouldExecuteAt_)
        return;
    reminderTask_.cancel();
    // Stays set after the task has fired, so the same moment published again does not arm a second
    // toast.
    shouldExecuteAt_ = target;
    std::weak_ptr<ReflectionReminder> weak = weak_from_this();
    const QDateTime moment = *target;
    d_.clock->post([weak, moment] {
        auto self = weak.lock();
        // A later call may have moved or disarmed the moment before this turn.
        if (!self || self->shouldExecuteAt_ != moment)
            return;
        // On the wall clock, so a deadline slept through fires on wake.
        self->reminderTask_ = self->d_.clock->at(moment, [weak] {
            if (auto s = weak.lock(); s && s->shouldExecuteAt_)
                s->showReminderToast();
        });
    });
}

// A check that fails drops this showing without a retry. The shown-at check limits the toast to
// once a day, which is why remind-later must not write that preference.
void ReflectionReminder::showReminderToast() {
    // While a remind-later is pending only its own timer shows the toast again.
    if (laterPending_)
        return;
    if (d_.toastDispatcher->shown())
        return;
    const auto intervals = d_.workDayOperator->todayIntervals();
    if (!intervals || intervals->empty())
        return;
    if (reflectedToday())
        return;
    if (!Preferences::get(PreferenceKeys::reflectionNotificationEnabled))
        return;
    if (!d_.eventsRepository->eventsFetchedOnce())
        return;
    if (isToday(Preferences::get(PreferenceKeys::reflectionNotificationShownAt)))
        return;
    const ReflectionReminderActions answers = actions();
    auto makeView = d_.makeView;
    const ToastIdentity toast =
        d_.toastDispatcher->showContent([makeView, answers] { return makeView(answers); });
    std::weak_ptr<ReflectionReminder> weak = weak_from_this();
    // No answer cancels it; the dispatcher closes only this toast.
    d_.toastDispatcher->autoClose(toast, autoCloseDelay, [weak] {
        if (auto self = weak.lock())
            self->expireToast();
    });
}

void ReflectionReminder::expireToast() {
    // With a remind-later pending the day stays open, or its timer would find the toast already
    // shown today.
    if (!laterPending_)
        Preferences::set(PreferenceKeys::reflectionNotificationShownAt, std::optional(d_.clock->now()));
}

ReflectionReminderActions ReflectionReminder::actions() {
    std::weak_ptr<ReflectionReminder> weak = weak_from_this();
    // Wraps a method so that a button pressed after the reminder is gone does nothing.
    auto call = [weak](void (ReflectionReminder::*answer)()) {
        return [weak, answer] {
            if (auto self = weak.lock())
                ((*self).*answer)();
        };
    };
    return {call(&ReflectionReminder::ignoreTodayClicked), call(&ReflectionReminder::reflectClicked),
            call(&ReflectionReminder::laterIn30MinClicked), call(&ReflectionReminder::laterIn1HourClicked)};
}

void ReflectionReminder::reflectClicked() {
    logAnalyticsEvent(QStringLiteral("reflectionReminderReflectOnYourDayClicked"));
    // Set before the menu opens, so that shouldShowSummary() already answers true by then.
    setReflecting(true);
    if (d_.showMenu)
        d_.showMenu();
    d_.toastDispatcher->closeAction()();
    Preferences::set(PreferenceKeys::reflectionNotificationShownAt, std::optional(d_.clock->now()));
}

void ReflectionReminder::laterIn30MinClicked() {
    logAnalyticsEvent(QStringLiteral("reflectionReminderLaterIn30MinsClicked"));
    remindLater(false);
}

void ReflectionReminder::laterIn1HourClicked() {
    logAnalyticsEvent(QStringLiteral("reflectionReminderLaterIn1HourClicked"));
    remindLater(true);
}

void ReflectionReminder::ignoreTodayClicked() {
    logAnalyticsEvent(QStringLiteral("reflectionReminderIgnoreClicked"));
    d_.toastDispatcher->close();
    Preferences::set(PreferenceKeys::reflectionNotificationShownAt, std::optional(d_.clock->now()));
}

void ReflectionReminder::remindLater(bool inOneHour) {
    std::weak_ptr<ReflectionReminder> weak = weak_from_this();
    // Set before the toast closes, so that nothing can show it again until the timer fires.
    laterPending_ = true;
    laterTimer_ =
        d_.clock->after(inOneHour ? std::chrono::seconds(3600) : std::chrono::seconds(1800), [weak] {
            auto self = weak.lock();
            if (!self)
                return;
            // Must be cleared first, as showReminderToast() returns at once while it is set.
            self->laterPending_ = false;
            self->showReminderToast();
        });
    d_.toastDispatcher->close();
}

} // namespace kavri
