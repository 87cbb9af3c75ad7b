#pragma once

#include "account/FocusSessionRegistering.h"
#include "account/UserPreferenceObserving.h"
#include "app/StatusBarItemElements.h"
#include "calendar/events/AnyEvent.h"
#include "core/Analytics.h"
#include "platform/Reactive.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kavri {

class Clock;
class EventInfoExtracting;
class EventsAggregating;
class FocusStatusBarTitling;
class Internationalizing;
class MeetingLinkRouting;
class MeetingNotificationClearing;
class MeetingReminding;
class OnboardingWindowRouting;
class ShortcutObservable;
class SystemWakeMonitoring;
class UserPreferenceObserving;
class UserProfileManagement;

// What the view model reads. The first four are resolved on first use: their subsystems come
// up after the status item. Any of them may be absent while its subsystem is not part of the
// application; what depends on it then does nothing.
struct StatusBarViewModelDependencies {
    template <class T> using Resolver = std::function<std::shared_ptr<T>()>;

    Resolver<EventsAggregating> eventsRepository;
    Resolver<FocusSessionRegistering> focusRepository;
    Resolver<FocusStatusBarTitling> focusActionViewModel;
    Resolver<MeetingReminding> meetingReminder;
    std::shared_ptr<ShortcutObservable> shortcutsObserver;
    std::shared_ptr<UserPreferenceObserving> userPreferencesObserver;
    std::shared_ptr<Internationalizing> i18n;
    std::shared_ptr<MeetingNotificationClearing> userNotificationsHandler;
    std::shared_ptr<MeetingLinkRouting> meetingLinkRouter;
    std::shared_ptr<OnboardingWindowRouting> onboardingRouter;
    std::shared_ptr<EventInfoExtracting> eventUtilities;
    std::shared_ptr<UserProfileManagement> userService;
    std::shared_ptr<Clock> clock;
    std::shared_ptr<SystemWakeMonitoring> wakeMonitor;
    std::function<void(const QString&, const AnalyticsProperties&)> logEvent = &logAnalyticsEvent;
};

// Decides what the status item shows: the next meeting with the time until it starts, the
// running focus session, or that a session just finished; and the outlined or the coloured
// logo. While signed in with a subscribed calendar it works the item out whenever an input
// changes (the day's events, a setting, the focus session), at a wake or a jump of the wall
// clock, and at the next moment the passing time changes what it shows, with one timer: the
// title's text counts on alone, the whole day is looked at again only where an event starts,
// ends or comes near. On the way it
// arms the next meeting's join reminder and fetches its snapshot shortly before it starts. It
// also joins the next meeting on request.
class StatusBarViewModel final : public QObject {
    Q_OBJECT
public:
    using Dependencies = StatusBarViewModelDependencies;

    // Both flags of the signed-in profile that decide whether anything refreshes.
    struct ProfileDataChanges {
        bool isLoggedIn = false;
        bool hasSubscribedCalendar = false;
        bool operator==(const ProfileDataChanges&) const = default;
    };

    // How often a running focus session's title is read again: its minutes count down in the
    // focus subsystem.
    static constexpr std::chrono::seconds focusTitleInterval{20};

    explicit StatusBarViewModel(Dependencies dependencies, QObject* parent = nullptr);
    ~StatusBarViewModel() override;

    const CurrentValueSubject<StatusBarItemElements>& barItemElementsSubject() const {
        return barItemElements_;
    }
    const CurrentValueSubject<bool>& focusJustEndedSubject() const { return focusJustEnded_; }
    // The first upcoming event of the last refresh.
    const AnyEventPtr& nextEvent() const { return nextEvent_; }

    // Opens the next meeting's link and keeps do-not-disturb on until it ends.
    void joinNextMeeting();
    // The join hot key: during onboarding the demo meeting's window once, else the next meeting.
    void joinNextMeetingWithShortcut();
    // Works the item out again now and arms its timer anew: for when the wall clock jumped or
    // the machine slept through the moment the timer waited for.
    void lookAgainNow();

private:
    struct RefreshInputs {
        std::vector<AnyEventPtr> events;
        StatusBarDisplayPreferences display;
        EventNotificationPromptPreferences reminder;
        FocusSessionStatus focus;
    };

    void profileChanged(const ProfileDataChanges& changes);
    void startRefreshPipeline();
    Publisher<FocusSessionStatus> focusStatus();
    void received(const RefreshInputs& inputs);
    void refreshTitle(const RefreshInputs& inputs);
    StatusBarItemElements meetingElements(const AnyEventPtr& event, const RefreshInputs& inputs);
    StatusBarItemElements idleElements(const RefreshInputs& inputs);
    // The first moment after now at which the passing time changes what refreshTitle decides.
    std::optional<QDateTime> nextDecisionChange(const RefreshInputs& inputs, const QDateTime& now) const;
    // The first moment after now at which the shown title's text alone reads differently.
    std::optional<QDateTime> nextTitleChange(const QDateTime& now) const;
    void armNextLook();
    void waitUntil(const QDateTime& moment);
    void lookAt(const QDateTime& moment);
    void renewTitle();
    bool isInUpcomingWindow(const AnyEvent& event, ShowUpcomingMeetingOptions option) const;
    QString iconName(const AnyEvent& event, const EventNotificationPromptPreferences& reminder) const;

    template <class T>
    std::shared_ptr<T> onFirstUse(std::shared_ptr<T>& held, const Dependencies::Resolver<T>& resolve) {
        if (!held && resolve)
            held = resolve();
        return held;
    }

    Dependencies dependencies_;
    std::shared_ptr<EventsAggregating> eventsRepository_;
    std::shared_ptr<FocusSessionRegistering> focusRepository_;
    std::shared_ptr<FocusStatusBarTitling> focusActionViewModel_;
    std::shared_ptr<MeetingReminding> meetingReminder_;

    CurrentValueSubject<StatusBarItemElements> barItemElements_{
        StatusBarItemElements{QString(), StatusBarItemElements::wireIcon}};
    CurrentValueSubject<bool> focusJustEnded_{false};
    AnyEventPtr nextEvent_;
    CancellableSet cancellables_;
    CancellableSet timerCancellables_;
    // The inputs of the last refresh, and what the shown title follows between refreshes: the
    // meeting's time text or the focus session's.
    std::optional<RefreshInputs> latest_;
    AnyEventPtr titleEvent_;
    bool focusTitle_ = false;
    std::optional<QDateTime> decisionChangesAt_;
    AnyCancellable nextLook_;
};

} // namespace kavri
