#include "calendar/events/RemoteEventsRepository.h"

#include "calendar/events/AnyEvent.h"
#include "core/Analytics.h"
#include "core/Internationalizing.h"
#include "core/NonFatalError.h"
#include "core/PreferenceKeys.h"
#include "platform/Clock.h"

#include <algorithm>
#include <utility>

namespace kavri {

namespace {

constexpr qint64 repeatedPushWindowMs = 5000;

} // namespace

RemoteEventsRepository::RemoteEventsRepository(Dependencies dependencies)
    : deps_(std::move(dependencies)) {
    observe();
}

void RemoteEventsRepository::observe() {
    const auto collaborators = deps_.events;
    refreshTrigger_.publisher()
        .switchMap([this, collaborators](const FetchEventParams& params) {
            const quint64 generation = fetchGeneration_;
            return deps_.calendarService->events(params.force, params.daily)
                .map([generation, collaborators](const RequestResult<std::vector<CalendarEvent>>& answer) {
                    std::vector<AnyEventPtr> events;
                    if (answer.isFailure())
                        return std::make_pair(generation, EventsResult::failure(answer.error()));
                    events.reserve(answer.value().size());
                    for (const auto& record : answer.value())
                        events.push_back(AnyEvent::make(record, collaborators));
                    return std::make_pair(generation, EventsResult::success(std::move(events)));
                });
        })
        .sink([this](const std::pair<quint64, EventsResult>& answer) { handle(answer.first, answer.second); })
        .store(cancellables_);

    deps_.remoteNotificationObserving->payloadPipeline()
        .publisher()
        .filter([](const RemoteNotificationPayload& payload) {
            return payload.context == QLatin1String(RemoteNotificationContext::refreshCalendar) &&
                   payload.integration.has_value();
        })
        .sink([this](const RemoteNotificationPayload&) { refreshFromPush(); })
        .store(cancellables_);

    deps_.timerScheduler->dailyRefresh()
        .sink([this](const std::monostate&) {
            logAnalyticsEvent(QStringLiteral("dailyRefreshDebugging"));
            refreshEvents(false, true);
        })
        .store(cancellables_);

    // After a sleep or a change of the clock, what is under way and what comes next is worked
    // out again at once: the status item, the menu's card and its lists follow the published day.
    deps_.events.clock->wallClockJumps()
        .sink([this](const WallClockJump&) { reevaluateEvents(); })
        .store(cancellables_);

    deps_.tokenStorage->tokensWipedPublisher().sink([this](const Unit&) { clearDay(); }).store(cancellables_);
    Preferences::publisher(PreferenceKeys::loggedIn)
        .removeDuplicates()
        .dropFirst()
        .filter([](bool loggedIn) { return !loggedIn; })
        .sink([this](bool) { clearDay(); })
        .store(cancellables_);
}

void RemoteEventsRepository::handle(quint64 generation, const EventsResult& result) {
    // Only the latest trigger's request answers (each new one replaces the one out).
    const bool forced = std::exchange(forcedPending_, false);
    // The answer of a request sent before a sign-out belongs to the previous user's day.
    if (result.isSuccess() && generation != fetchGeneration_)
        return;
    eventsFetchedOnce_ = true;
    // The day fetched anew may carry changed events, whose earlier copies may be asked for again.
    if (result.isSuccess())
        withoutSnapshot_.clear();
    if (result.isFailure())
        logAnalyticsEvent(QStringLiteral("fetchEventsNoSuccessDebugging"),
                          {{QStringLiteral("value"), QStringLiteral("error ") + result.error().message}});
    else if (result.value().empty())
        logAnalyticsEvent(QStringLiteral("fetchEventsEmptyDebugging"));
    send(result);
    if (deps_.fetchOutcomes)
        deps_.fetchOutcomes->report(result.isSuccess(), forced);
}

void RemoteEventsRepository::send(const EventsResult& result) {
    if (result.isSuccess())
        lastGoodDay_.send(result.value());
    inMemoryEvents_.send(result);
}

void RemoteEventsRepository::refreshFromPush() {
    const QDateTime now = deps_.events.clock->now();
    if (lastEventFetchAt_ && lastEventFetchAt_->msecsTo(now) < repeatedPushWindowMs) {
        if (const auto reporter = errorReporter())
            reporter->capture(makeNonFatalError(NonFatalErrorCode::fetchEventMultipleWithin5Sec,
                                                QStringLiteral("Called: RemoteEventsRepository-observe")));
    }
    lastEventFetchAt_ = now;
    refreshEvents(false, false);
}

void RemoteEventsRepository::refreshEvents(bool force, bool daily) {
    // A fetch that replaces a forced one before it answered is forced too: it still skips the
    // back-end's cache, and its outcome is the one the user waits for.
    forcedPending_ = forcedPending_ || force;
    refreshTrigger_.send({forcedPending_, daily});
    if (deps_.fetchOutcomes)
        deps_.fetchOutcomes->reportSent();
}

void RemoteEventsRepository::reevaluateEvents() {
    reevaluateTrigger_.send(std::monostate{});
}

bool RemoteEventsRepository::isVisible(const AnyEvent& event, const EventDisplayPreferences& preferences,
                                       const QDateTime& now, const QTimeZone& zone) {
    if (!preferences.showAllDayEvents && event.isAllDay())
        return false;
    if (!preferences.showPendingEvents || !preferences.showDeclinedEvents) {
        const auto self = event.currentUserParticipant();
        if (self && self->participantStatus) {
            const ParticipantStatus reply = *self->participantStatus;
            if (!preferences.showPendingEvents && reply == ParticipantStatus::pending)
                return false;
            if (!preferences.showDeclinedEvents && reply == ParticipantStatus::declined)
                return false;
        }
    }
    if (!preferences.showPastEvents && event.hasEnded(now))
        return false;
    if (!preferences.showTomorrowEvents && event.startDate() &&
        event.startDate()->toTimeZone(zone).date() == now.toTimeZone(zone).date().addDays(1))
        return false;
    if (!preferences.showPersonalEvents && event.unsortedParticipants().empty())
        return false;
    return true;
}

Publisher<std::vector<AnyEventPtr>> RemoteEventsRepository::events() const {
    using Listed = std::vector<AnyEventPtr>;
    const auto clock = deps_.events.clock;
    const auto i18n = deps_.events.i18n;
    const auto utility = deps_.events.eventUtility;

    // A failed fetch never reaches the combination, so it goes on with the last good day; a
    // subscription made after the failure starts from that day too.
    const auto lastGoodDay = lastGoodDay_.publisher();
    const auto preferences = deps_.userPreferenceObserver->eventDisplayPreferences().removeDuplicates();
    const auto visible =
        combineLatest<Never>(lastGoodDay, preferences)
            .map([clock, i18n, utility](const std::tuple<Listed, EventDisplayPreferences>& pair) {
                // Named variables, not a structured binding: the lambda below captures them.
                const Listed& events = std::get<0>(pair);
                const EventDisplayPreferences& shown = std::get<1>(pair);
                const QDateTime now = clock->utcNow();
                const QTimeZone zone = i18n->timeZone();
                Listed kept;
                kept.reserve(events.size());
                std::copy_if(events.begin(), events.end(), std::back_inserter(kept),
                             [&](const AnyEventPtr& e) { return isVisible(*e, shown, now, zone); });
                return std::make_pair(utility->inListOrder(std::move(kept)), shown);
            });
    return combineLatest<Never>(visible, reevaluateTrigger_.publisher())
        .map([clock](const std::tuple<std::pair<Listed, EventDisplayPreferences>, std::monostate>& latest) {
            const auto& [events, shown] = std::get<0>(latest);
            if (shown.showPastEvents)
                return events;
            // Events that ended since the list was built go without a request.
            const QDateTime now = clock->utcNow();
            Listed current;
            current.reserve(events.size());
            std::copy_if(events.begin(), events.end(), std::back_inserter(current),
                         [&](const AnyEventPtr& e) { return !e->hasEnded(now); });
            return current;
        });
}

void RemoteEventsRepository::fetchEventSnapshot(const AnyEventPtr& event) {
    if (!event)
        return;
    const auto& stored = inMemoryEventSnapshots_.value();
    if (std::any_of(stored.begin(), stored.end(), [&](const EventSnapshot& s) {
            return s.snapshot.eventIdentifier == event->identifier();
        }))
        return;
    if (eventSnapshotRequestInProgress_.value() || withoutSnapshot_.contains(event->identifier()))
        return;
    eventSnapshotRequestInProgress_.send(true);
    pruneEventSnapshots();
    snapshotRequest_ =
        deps_.calendarService->eventSnaphot(event->kavriCalendarSubscriptionId(), event->identifier())
            .sink([this](const EventSnapshot& snapshot) { storeSnapshot(snapshot); },
                  [this, id = event->identifier()](const Completion<NetworkingError>& completion) {
                      if (!completion.isFailure())
                          return;
                      // A failed request stores nothing and lets a later call ask again; an event
                      // the back-end has no earlier copy of (it answered) is asked for once per
                      // fetch of the day, not at every refresh of the status item and opening of
                      // the menu.
                      if (!completion.error().clientError)
                          withoutSnapshot_.insert(id);
                      eventSnapshotRequestInProgress_.send(false);
                  });
}

void RemoteEventsRepository::storeSnapshot(const EventSnapshot& snapshot) {
    auto snapshots = inMemoryEventSnapshots_.value();
    bool replaced = false;
    for (auto& stored : snapshots)
        if (stored.snapshot.eventIdentifier == snapshot.snapshot.eventIdentifier) {
            stored = snapshot;
            replaced = true;
        }
    if (!replaced)
        snapshots.push_back(snapshot);
    inMemoryEventSnapshots_.send(snapshots);
    eventSnapshotRequestInProgress_.send(false);
}

void RemoteEventsRepository::pruneEventSnapshots() {
    const auto& stored = inMemoryEventSnapshots_.value();
    if (stored.empty())
        return;
    std::vector<EventSnapshot> kept;
    for (const auto& snapshot : stored)
        if (!AnyEvent(snapshot.snapshot, deps_.events).endedBeforeToday())
            kept.push_back(snapshot);
    if (kept.size() < stored.size())
        inMemoryEventSnapshots_.send(kept);
}

void RemoteEventsRepository::updateEvent(const AnyEventPtr& event) {
    const auto& current = inMemoryEvents_.value();
    if (!event || current.isFailure())
        return;
    send(EventsResult::success(replacingEvent(current.value(), event)));
}

void RemoteEventsRepository::clearDay() {
    ++fetchGeneration_;
    if (deps_.fetchOutcomes)
        deps_.fetchOutcomes->forget();
    snapshotRequest_.cancel();
    eventSnapshotRequestInProgress_.send(false);
    withoutSnapshot_.clear();
    inMemoryEventSnapshots_.send({});
    send(EventsResult::success({}));
}

} // namespace kavri
