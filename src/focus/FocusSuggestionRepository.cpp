/*
 * Combines two stored preferences, the user's profile and the next event into one published
 * suggestion. make() wires the inputs, and computeSuggestion() rebuilds the whole value when one
 * of them emits. The methods that open, reschedule, dismiss or postpone don't touch that value
 * themselves: they store a new daily record, whose preference publisher feeds it back through the
 * same computation. Times are seconds since 1970 and durations are seconds, so they add up
 * directly.
 */
#include "focus/FocusSuggestionRepository.h"

#include "calendar/events/AnyEvent.h"
#include "calendar/workday/WorkDayOperator.h"
#include "core/PreferenceKeys.h"
#include "core/ReshowDelay.h"
#include "platform/Preferences.h"

namespace kavri {

namespace {

double seconds(const QDateTime& date) {
    return double(date.toMSecsSinceEpoch()) / 1000.0;
}

void store(const DailyFocusSuggestion& record) {
    Preferences::set(PreferenceKeys::dailyFocusSuggestion, record);
}

} // namespace

// Subscribes after construction because the sink needs a weak reference, which exists only once a
// shared_ptr owns the object. A strong one would make a cycle: the repository holds inputs_, and
// inputs_ holds the sink.
std::shared_ptr<FocusSuggestionRepository> FocusSuggestionRepository::make(Dependencies dependencies) {
    std::shared_ptr<FocusSuggestionRepository> repository(
        new FocusSuggestionRepository(std::move(dependencies)));
    std::weak_ptr<FocusSuggestionRepository> weak = repository;
    repository->inputs_ =
        combineLatest<Never>(Preferences::publisher(PreferenceKeys::focusSuggestionRemainingTime),
                             Preferences::publisher(PreferenceKeys::dailyFocusSuggestion),
                             repository->d_.currentUserProfile, repository->nextEvent_.publisher())
            .sink([weak](const auto& inputs) {
                if (const auto self = weak.lock())
                    std::apply([&](const auto&... values) { self->computeSuggestion(values...); }, inputs);
            });
    return repository;
}

namespace {

// Before the first computation: the stored not-before time and schedule, nothing due.
FocusSuggestion seed() {
    FocusSuggestion suggestion;
    suggestion.focusSuggestionRemainingTime = Preferences::get(PreferenceKeys::focusSuggestionRemainingTime);
    suggestion.dailyFocusSuggestion = Preferences::get(PreferenceKeys::dailyFocusSuggestion);
    return suggestion;
}

} // namespace

FocusSuggestionRepository::FocusSuggestionRepository(Dependencies dependencies)
    : d_(std::move(dependencies))
    , suggestion_(seed()) {}

double FocusSuggestionRepository::now() const {
    return seconds(d_.clock->now());
}

void FocusSuggestionRepository::computeSuggestion(double remainingTime, const DailyFocusSuggestion& record,
                                                  const std::optional<UserProfile>& profile,
                                                  const AnyEventPtr& nextEvent) {
    FocusSuggestion suggestion;
    suggestion.focusSuggestionRemainingTime = remainingTime;
    suggestion.showDailyFocus = shouldShowDailyFocus(nextEvent, record);
    // The tour is checked only when the daily suggestion shows, so a missing install date isn't
    // stored from here before then.
    suggestion.showBelatedFocusTour = suggestion.showDailyFocus && isBelatedFocusTourDue();
    suggestion.nextEvent = nextEvent;
    if (profile && profile->settings && profile->settings->focusEventCalendar)
        suggestion.focusCalendarColor = profile->settings->focusEventCalendar->cgColor;
    suggestion.dailyFocusSuggestion = record;
    suggestion_.send(suggestion);
}

bool FocusSuggestionRepository::shouldShowDailyFocus(const AnyEventPtr& nextEvent,
                                                     const DailyFocusSuggestion& record) const {
    if (!d_.workDayOperator->hasHourLeftInInterval())
        return false;
    const double current = now();
    // An event 50 minutes away gives 3000 and blocks the suggestion; one exactly an hour away does
    // not. An event already begun gives a negative number and blocks it too.
    if (nextEvent && nextEvent->startDate() && seconds(*nextEvent->startDate()) - current < 3600)
        return false;
    // An open window is tested before the next show time, because opening it has already moved
    // that time ahead. Shown at 1000000 for 14400, it stays due up to and including 1014400.
    if (record.lastShownTime + record.showDuration >= current)
        return true;
    return current > record.nextTimeToShow;
}

bool FocusSuggestionRepository::isBelatedFocusTourDue() const {
    if (!Preferences::get(PreferenceKeys::focusThirdStepIsNeverSeen) ||
        !Preferences::get(PreferenceKeys::focusBelatedFocusNeverUsed) ||
        !Preferences::get(PreferenceKeys::focusBelatedTourUserInteracted))
        return false;
    // Stored at its first reading, so the two days count across restarts.
    if (!Preferences::store().value(PreferenceKeys::focusBelatedAppInstalledDate.name()).isValid())
        Preferences::set(PreferenceKeys::focusBelatedAppInstalledDate, d_.clock->now());
    const QDateTime installed = Preferences::get(PreferenceKeys::focusBelatedAppInstalledDate);
    return hasDaysPassed(d_.timeZone ? d_.timeZone() : QTimeZone::systemTimeZone(), 2, installed,
                         d_.clock->now());
}

void FocusSuggestionRepository::openDailySuggestionWindow() {
    const auto record = suggestion_.value().dailyFocusSuggestion;
    if (!record)
        return;
    const double current = now();
    // A card that appears again within the window must not extend it or move the next show time.
    if (record->lastShownTime + record->showDuration >= current)
        return;
    const AnyEventPtr& next = nextEvent_.value();
    // An event 3 hours away gives a window of 10800; one 6 hours away gives 21600, which is cut to
    // 14400 below.
    const double length = next && next->startDate() ? seconds(*next->startDate()) - current
                                                    : d_.workDayOperator->workDayTimeLeft();
    store({current, current + double(reshowDelaySeconds(record->postponeCount)),
           std::min(maximumWindow, length), record->postponeCount});
}

// A duration of 0 closes the window as soon as the clock passes its opening time. The postpone
// count stays, so the delay doesn't grow.
void FocusSuggestionRepository::rescheduleDailyFocusSuggestion(double now) {
    auto record = Preferences::get(PreferenceKeys::dailyFocusSuggestion);
    record.nextTimeToShow = now + double(reshowDelaySeconds(record.postponeCount));
    record.showDuration = 0;
    store(record);
}

void FocusSuggestionRepository::dismissDailyFocusSuggestion(double now) {
    auto record = Preferences::get(PreferenceKeys::dailyFocusSuggestion);
    // Raised before the delay is looked up: a first dismissal, from 0 to 1, waits by the delay for
    // 1.
    record.postponeCount += 1;
    record.nextTimeToShow = now + double(reshowDelaySeconds(record.postponeCount));
    record.showDuration = 0;
    store(record);
}

void FocusSuggestionRepository::postponeDailyFocusSuggestion(double now) {
    auto record = Preferences::get(PreferenceKeys::dailyFocusSuggestion);
    // A fixed day of 86400 seconds, with the count left alone: a postponement at 1000000 comes due
    // after 1086400.
    record.nextTimeToShow = now + 86400;
    record.showDuration = 0;
    store(record);
}

} // namespace kavri
