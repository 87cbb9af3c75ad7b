#pragma once

#include "calendar/events/DayFetchOutcomes.h"

#include "account/UserProfileManagement.h"
#include "calendar/AdhocMeetingCreation.h"
#include "calendar/EventsAggregating.h"
#include "calendar/events/EventsRepresentationObserving.h"
#include "core/DateConverting.h"
#include "core/contracts/MenuStateObservable.h"
#include "focus/GoalsAggregating.h"
#include "platform/Clock.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kavri {

// What the day view lists: today's and tomorrow's events, today's completed goals, the open
// detail and whether tomorrow is wanted; and the forced refresh of the events. A new model
// for every build of the day view, holding the current state when its constructor returns.
class DayViewModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool requestInProgress READ requestInProgress NOTIFY requestInProgressChanged)
    Q_PROPERTY(bool refreshFailed READ refreshFailed NOTIFY refreshFailedChanged)
    Q_PROPERTY(std::vector<kavri::AnyEventPtr> todayEvents READ todayEvents NOTIFY todayEventsChanged)
    Q_PROPERTY(
        std::vector<kavri::AnyEventPtr> tomorrowEvents READ tomorrowEvents NOTIFY tomorrowEventsChanged)
    Q_PROPERTY(
        std::vector<kavri::GoalResponse> completedGoals READ completedGoals NOTIFY completedGoalsChanged)
    Q_PROPERTY(std::optional<QString> eventDetailID READ eventDetailID NOTIFY eventDetailIDChanged)
    Q_PROPERTY(bool showTomorrowEvents READ showTomorrowEvents NOTIFY showTomorrowEventsChanged)
public:
    // A goal completed less than this long ago waits before it joins the list...
    static constexpr double freshCompletionSeconds = 3.0;
    // ...for this long after the list that completed it arrived.
    static constexpr std::chrono::milliseconds holdBackDelay{4000};

    template <class T> using Provider = std::function<std::shared_ptr<T>()>;

    struct Dependencies {
        // Resolved at first use.
        Provider<EventsAggregating> eventsRepository;
        std::shared_ptr<EventsRepresentationObserving> eventsRepresentationObserver;
        std::shared_ptr<MenuStateObservable> menuStateObserver;
        std::shared_ptr<UserProfileManagement> userService;
        // Resolved at first use.
        Provider<AdhocMeetingCreation> adhocMeetingLauncher;
        std::shared_ptr<GoalsAggregating> goalsRepository;
        std::shared_ptr<const DateConverting> dateConverter;
        std::shared_ptr<Clock> clock;
        // How each day fetch ended: the in-progress flag clears with the outcome of the forced
        // refresh, so a failed refresh does not spin on; and whether the last one failed. May be
        // absent.
        std::shared_ptr<DayFetchOutcomes> fetchOutcomes;
    };

    explicit DayViewModel(Dependencies dependencies, QObject* parent = nullptr);

    bool requestInProgress() const { return requestInProgress_; }
    // The last fetch of the day failed: the lists are the ones kept from before.
    bool refreshFailed() const { return refreshFailed_; }
    const std::vector<AnyEventPtr>& todayEvents() const { return todayEvents_; }
    const std::vector<AnyEventPtr>& tomorrowEvents() const { return tomorrowEvents_; }
    const std::vector<GoalResponse>& completedGoals() const { return completedGoals_; }
    const std::optional<QString>& eventDetailID() const { return eventDetailID_; }
    // Whether tomorrow's header shows its title and count.
    bool showTomorrowEvents() const { return showTomorrowEvents_; }

    const std::shared_ptr<MenuStateObservable>& menuStateObserver() const { return deps_.menuStateObserver; }
    std::shared_ptr<AdhocMeetingCreation> adhocMeetingLauncher();

    // Asks the back-end for the events again, past its cache. The flag stays set until that
    // request (or the one that took it over) ends.
    void forceRefreshEvents();
    // The same request where no day list shows it going.
    static void forceRefreshEvents(EventsAggregating& events);
    // What a newly built model would hold, for a day list kept from an earlier opening: no refresh
    // in progress and the completed goals filtered again.
    void renew();
    // While the list shows, it is looked at again the moment one of its events begins or ends, as
    // the status item is: a meeting that ended does not stay drawn as coming. One timer, armed for
    // the next such moment only.
    void followTheClock(bool shown);

Q_SIGNALS:
    void requestInProgressChanged();
    void refreshFailedChanged();
    void todayEventsChanged();
    void tomorrowEventsChanged();
    void completedGoalsChanged();
    void eventDetailIDChanged();
    void showTomorrowEventsChanged();
    // One of the listed events began or ended: rows drawn for the moment before are out of date.
    void timeMoved();

private:
    void setTodayEvents(const std::vector<AnyEventPtr>& events);
    void setTomorrowEvents(const std::vector<AnyEventPtr>& events);
    void setEventDetailID(const std::optional<QString>& id);
    void setShowTomorrowEvents(bool show);
    void holdBackCompletedGoals(const std::vector<GoalResponse>& goals);
    void appendHeldBackGoal(const GoalResponse& goal);
    void armNextMoment();
    void momentCame();

    Dependencies deps_;
    std::shared_ptr<EventsAggregating> eventsRepository_;
    std::shared_ptr<AdhocMeetingCreation> adhocMeetingLauncher_;
    bool showTomorrowEvents_ = true;
    bool requestInProgress_ = false;
    bool refreshFailed_ = false;
    std::vector<AnyEventPtr> todayEvents_;
    std::vector<AnyEventPtr> tomorrowEvents_;
    std::vector<GoalResponse> completedGoals_;
    std::optional<QString> eventDetailID_;
    bool followingClock_ = false;
    AnyCancellable nextMoment_;
    CancellableSet cancellables_;
};

} // namespace kavri
