/*
 * Gathers profile, event, open-detail, goal and fetch-outcome streams into plain state and signals
 * changes to it. The constructor ties the streams to setters and handlers, and cancellables_ holds
 * those subscriptions for the model's lifetime. Both event setters re-arm one clock timer, which
 * runs only while followTheClock(true) is in force; when it fires, it has the repository
 * reevaluate the events and arms itself for the next start or end. Completed goals pass a filter
 * that lists older ones at once and appends fresh ones after a delay.
 */
#include "menu/day/list/DayViewModel.h"

#include "calendar/events/AnyEvent.h"
#include "calendar/events/EventUtility.h"
#include "core/Analytics.h"

#include <QPointer>

#include <algorithm>

namespace kavri {

namespace {

// A session stopped within its first minute (the focus tour's practice one) blocked no time:
// its blocker would be a row of "0 min".
bool blockedNoTime(const AnyEvent& event) {
    const auto& start = event.startDate();
    const auto& end = event.endDate();
    // An event lacking a start or an end is kept. A blocker from 10:00:00 to 10:00:59 spans 59
    // seconds and is dropped; one ending at 10:01:00 spans 60 and stays.
    return start && end && start->secsTo(*end) < 60 && EventUtility::isFocusBlocker(event);
}

std::vector<AnyEventPtr> withoutEmptyBlockers(std::vector<AnyEventPtr> events) {
    // Works on the by-value copy, so the list the publisher delivered keeps its blockers.
    std::erase_if(events, [](const AnyEventPtr& event) { return blockedNoTime(*event); });
    return events;
}

} // namespace

DayViewModel::DayViewModel(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , deps_(std::move(dependencies)) {
    deps_.userService->currentUserProfilePublisher()
        .compactMap([](const std::optional<UserProfile>& profile) -> std::optional<bool> {
            // Without a profile or settings nothing is passed on, so the flag keeps its last
            // value, initially true.
            if (!profile || !profile->settings)
                return std::nullopt;
            return profile->settings->eventDisplayPreferences().showTomorrowEvents;
        })
        .removeDuplicates()
        .assignWeakly(this, &DayViewModel::setShowTomorrowEvents)
        .store(cancellables_);

    // Whole-event comparison: a renamed, moved or answered event is a change.
    deps_.eventsRepresentationObserver->todayEventsSubject()
        .publisher()
        .removeDuplicates(sameEvents)
        .assignWeakly(this, &DayViewModel::setTodayEvents)
        .store(cancellables_);
    deps_.eventsRepresentationObserver->tomorrowEventsSubject()
        .publisher()
        .removeDuplicates(sameEvents)
        .assignWeakly(this, &DayViewModel::setTomorrowEvents)
        .store(cancellables_);

    // Every send counts: a click on the row whose identifier is already held opens it again.
    deps_.menuStateObserver->eventDetailIDPipeline()
        .publisher()
        .assignWeakly(this, &DayViewModel::setEventDetailID)
        .store(cancellables_);

    deps_.goalsRepository->goalsPipeline()
        .publisher()
        .removeDuplicates()
        .assignWeakly(this, &DayViewModel::holdBackCompletedGoals)
        .store(cancellables_);

    if (deps_.fetchOutcomes)
        deps_.fetchOutcomes->forcedPublisher()
            .assignWeakly(this,
                          [](DayViewModel* self, bool) {
                              // The static forceRefreshEvents raises no flag, so a forced outcome
                              // can arrive with nothing to clear. The outcome's own value is
                              // ignored: success and failure both end the progress state.
                              if (!self->requestInProgress_)
                                  return;
                              self->requestInProgress_ = false;
                              Q_EMIT self->requestInProgressChanged();
                          })
            .store(cancellables_);
    if (deps_.fetchOutcomes)
        deps_.fetchOutcomes->lastFailed()
            .publisher()
            .removeDuplicates()
            .assignWeakly(this,
                          [](DayViewModel* self, bool failed) {
                              if (self->refreshFailed_ == failed)
                                  return;
                              self->refreshFailed_ = failed;
                              Q_EMIT self->refreshFailedChanged();
                          })
            .store(cancellables_);
}

std::shared_ptr<AdhocMeetingCreation> DayViewModel::adhocMeetingLauncher() {
    if (!adhocMeetingLauncher_)
        adhocMeetingLauncher_ = deps_.adhocMeetingLauncher();
    return adhocMeetingLauncher_;
}

void DayViewModel::forceRefreshEvents() {
    // Raised before the request goes out, so an outcome delivered during the call still finds the
    // flag to clear. A call made while it is set sends another request without a second signal.
    if (!requestInProgress_) {
        requestInProgress_ = true;
        Q_EMIT requestInProgressChanged();
    }
    if (!eventsRepository_)
        eventsRepository_ = deps_.eventsRepository();
    forceRefreshEvents(*eventsRepository_);
}

void DayViewModel::forceRefreshEvents(EventsAggregating& events) {
    logAnalyticsEvent(QStringLiteral("forceRefreshEventsClicked"));
    events.refreshEvents(true, false);
}

void DayViewModel::setTodayEvents(const std::vector<AnyEventPtr>& events) {
    todayEvents_ = withoutEmptyBlockers(events);
    Q_EMIT todayEventsChanged();
    armNextMoment();
}

void DayViewModel::setTomorrowEvents(const std::vector<AnyEventPtr>& events) {
    tomorrowEvents_ = events;
    Q_EMIT tomorrowEventsChanged();
    armNextMoment();
}

void DayViewModel::followTheClock(bool shown) {
    followingClock_ = shown;
    armNextMoment();
}

void DayViewModel::armNextMoment() {
    // Cancelled first because the held moment may belong to an event no longer listed, and so that
    // a hidden list keeps no timer.
    nextMoment_.cancel();
    if (!followingClock_)
        return;
    // Strictly after now: the moment that fired is behind, so the timer never fires again at once.
    const QDateTime now = deps_.clock->utcNow();
    std::optional<QDateTime> next;
    // Picks the earliest start or end ahead. At 10:20, with events 10:00–10:30 and 11:00–11:30,
    // that is 10:30; at 10:30 exactly it is 11:00. Missing and invalid times are skipped.
    for (const auto* list : {&todayEvents_, &tomorrowEvents_})
        for (const auto& event : *list)
            for (const auto* moment : {&event->startDate(), &event->endDate()})
                if (*moment && moment->value().isValid() && now < **moment && (!next || **moment < *next))
                    next = *moment;
    if (!next)
        return;
    QPointer<DayViewModel> weak(this);
    nextMoment_ = deps_.clock->at(*next, [weak] {
        if (weak)
            weak->momentCame();
    });
}

void DayViewModel::momentCame() {
    // A list that hides ended events lets them go; the rows that stay are drawn for the new moment.
    if (!eventsRepository_ && deps_.eventsRepository)
        eventsRepository_ = deps_.eventsRepository();
    if (eventsRepository_)
        eventsRepository_->reevaluateEvents();
    Q_EMIT timeMoved();
    // Needed even after reevaluating: an unchanged list is filtered out as a duplicate and never
    // reaches the setters that would arm the timer.
    armNextMoment();
}

void DayViewModel::setEventDetailID(const std::optional<QString>& id) {
    eventDetailID_ = id;
    Q_EMIT eventDetailIDChanged();
}

void DayViewModel::setShowTomorrowEvents(bool show) {
    if (show == showTomorrowEvents_)
        return;
    showTomorrowEvents_ = show;
    Q_EMIT showTomorrowEventsChanged();
}

void DayViewModel::renew() {
    if (requestInProgress_) {
        requestInProgress_ = false;
        Q_EMIT requestInProgressChanged();
    }
    // Reads the current value directly, since the subscription does not repeat an unchanged list,
    // while goals that were fresh then may have aged enough to be listed.
    holdBackCompletedGoals(deps_.goalsRepository->goalsPipeline().value());
}

void DayViewModel::holdBackCompletedGoals(const std::vector<GoalResponse>& goals) {
    const QDateTime now = deps_.clock->now();
    std::vector<GoalResponse> completed;
    for (const auto& goal : goals) {
        if (!goal.completedAt)
            continue;
        // A completion time that does not read counts as long past.
        const QDateTime completedAt =
            deps_.dateConverter->parseIso8601(*goal.completedAt).value_or(now.addSecs(-1000));
        // Negative for the past: completed 10 seconds ago gives -10.0 and is listed at once, 1
        // second ago gives -1.0 and waits. Exactly -3.0 is listed.
        const double sinceNow = static_cast<double>(now.msecsTo(completedAt)) / 1000.0;
        // One already listed stays: a completion stamped ahead of this clock (another device's)
        // would otherwise leave and come back at every opening.
        const bool listed = std::any_of(completedGoals_.begin(), completedGoals_.end(),
                                        [&](const GoalResponse& g) { return g.id == goal.id; });
        if (listed || sinceNow <= -freshCompletionSeconds) {
            // Takes the incoming copy, so a listed goal picks up its changed fields.
            completed.push_back(goal);
            continue;
        }
        // Completed a moment ago: it joins after the completion has had its moment.
        QPointer<DayViewModel> weak(this);
        // Captures the goal by value, as the list it came from may be gone when the delay ends.
        cancellables_.insert(deps_.clock->after(holdBackDelay, [weak, goal] {
            if (weak)
                weak->appendHeldBackGoal(goal);
        }));
    }
    if (completed == completedGoals_)
        return;
    completedGoals_ = std::move(completed);
    Q_EMIT completedGoalsChanged();
}

void DayViewModel::appendHeldBackGoal(const GoalResponse& goal) {
    const bool listed = std::any_of(completedGoals_.begin(), completedGoals_.end(),
                                    [&](const GoalResponse& g) { return g.id == goal.id; });
    // Two goal lists arriving within the delay each start a timer for the same goal; the second
    // finds its id here and adds nothing.
    if (listed)
        return;
    completedGoals_.push_back(goal);
    Q_EMIT completedGoalsChanged();
}

} // namespace kavri
