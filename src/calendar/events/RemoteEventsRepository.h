#pragma once

#include "account/UserPreferenceObserving.h"
#include "api/TokenStoring.h"
#include "calendar/CalendarServicing.h"
#include "calendar/EventsAggregating.h"
#include "calendar/events/DayFetchOutcomes.h"
#include "core/RemoteNotificationObserving.h"
#include "core/TimerScheduling.h"

#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <variant>

namespace kavri {

// The one in-memory copy of the day's events and of the fetched event snapshots. Fetches on
// creation, on calendar push messages, on the daily tick and when asked; a newer fetch cancels
// the one in flight (taking over its force), and a failed fetch keeps the last good day. Signing out (tokens
// wiped, or "loggedIn" turning false) drops the day and the snapshots.
class RemoteEventsRepository final : public EventsAggregating {
public:
    struct Dependencies {
        std::shared_ptr<RemoteNotificationObserving> remoteNotificationObserving;
        std::shared_ptr<UserPreferenceObserving> userPreferenceObserver;
        std::shared_ptr<CalendarServicing> calendarService;
        std::shared_ptr<TimerScheduling> timerScheduler;
        std::shared_ptr<TokenStoring> tokenStorage;
        // What every event is built with; also the clock, the user's zone and the list order.
        AnyEvent::Collaborators events;
        // Told how each handled fetch ended; may be absent.
        std::shared_ptr<DayFetchOutcomes> fetchOutcomes;
    };

    explicit RemoteEventsRepository(Dependencies dependencies);
    RemoteEventsRepository(const RemoteEventsRepository&) = delete;
    RemoteEventsRepository& operator=(const RemoteEventsRepository&) = delete;

    Publisher<std::vector<AnyEventPtr>> events() const override;
    const CurrentValueSubject<std::vector<EventSnapshot>>& inMemoryEventSnapshots() const override {
        return inMemoryEventSnapshots_;
    }
    bool eventSnapshotRequestInProgress() const override { return eventSnapshotRequestInProgress_.value(); }
    Publisher<bool> eventSnapshotRequestInProgressPublisher() const override {
        return eventSnapshotRequestInProgress_.publisher();
    }
    bool eventsFetchedOnce() const override { return eventsFetchedOnce_; }

    void refreshEvents(bool force, bool daily) override;
    void reevaluateEvents() override;
    void fetchEventSnapshot(const AnyEventPtr& event) override;
    void pruneEventSnapshots() override;
    // Replaces the listed occurrence with the same item identifier and start.
    void updateEvent(const AnyEventPtr& event) override;

    // Whether `event` shows under `preferences` at `now` (tomorrow in `zone`).
    static bool isVisible(const AnyEvent& event, const EventDisplayPreferences& preferences,
                          const QDateTime& now, const QTimeZone& zone);

private:
    struct FetchEventParams {
        bool force = false;
        bool daily = false;
    };
    using EventsResult = RequestResult<std::vector<AnyEventPtr>>;

    void observe();
    void handle(quint64 generation, const EventsResult& result);
    void refreshFromPush();
    void storeSnapshot(const EventSnapshot& snapshot);
    void clearDay();
    void send(const EventsResult& result);

    Dependencies deps_;
    bool eventsFetchedOnce_ = false;
    CurrentValueSubject<bool> eventSnapshotRequestInProgress_{false};
    CurrentValueSubject<std::vector<EventSnapshot>> inMemoryEventSnapshots_{{}};
    CurrentValueSubject<FetchEventParams> refreshTrigger_{FetchEventParams{}};
    CurrentValueSubject<std::monostate> reevaluateTrigger_{std::monostate{}};
    CurrentValueSubject<EventsResult> inMemoryEvents_{EventsResult::success({})};
    // The successes of inMemoryEvents_ only: whoever subscribes after a failed fetch still gets
    // the kept day at once (the status item subscribes anew at every refresh).
    CurrentValueSubject<std::vector<AnyEventPtr>> lastGoodDay_{{}};
    std::optional<QDateTime> lastEventFetchAt_;
    // A forced fetch was asked for and has not answered yet.
    bool forcedPending_ = false;
    // Counts sign-outs; an answer to a request sent before the last one is not taken.
    quint64 fetchGeneration_ = 0;
    AnyCancellable snapshotRequest_;
    // Events whose snapshot the back-end answered it does not have, since the day's last fetch.
    QSet<QString> withoutSnapshot_;
    CancellableSet cancellables_;
};

} // namespace kavri
