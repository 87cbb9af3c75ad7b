#include "app/StatusBarViewModel.h"

#include "account/UserProfileManagement.h"
#include "calendar/EventsAggregating.h"
#include "calendar/MeetingLinkRouting.h"
#include "calendar/events/EventInfoExtracting.h"
#include "core/Internationalizing.h"
#include "core/Localization.h"
#include "core/PreferenceKeys.h"
#include "core/ShortcutNames.h"
#include "core/ShortcutObservable.h"
#include "core/routing/OnboardingWindowRouting.h"
#include "focus/FocusStatusBarTitling.h"
#include "notifications/MeetingNotificationClearing.h"
#include "notifications/MeetingReminding.h"
#include "platform/Clock.h"
#include "platform/RawEnum.h"
#include "platform/session/SystemWakeMonitoring.h"

#include <QPointer>

namespace kavri {

namespace {

// While focusing, only a meeting from ten minutes before its start until two minutes after it
// takes the item over; the logo is coloured from the reminder's lead (or two minutes) before
// the start until two minutes after it.
constexpr double focusTakeOverBefore = 600;
constexpr double lateJoinWindow = 120;
constexpr double colouredWithoutReminder = 120;

// How long before its start a meeting comes within the window the user chose; none for the
// options that are not a fixed time.
std::optional<qint64> upcomingWindowSeconds(ShowUpcomingMeetingOptions option) {
    switch (option) {
    case ShowUpcomingMeetingOptions::fifteen_min_before:
        return 15 * 60;
    case ShowUpcomingMeetingOptions::thirty_min_before:
        return 30 * 60;
    case ShowUpcomingMeetingOptions::one_hour_before:
        return 60 * 60;
    case ShowUpcomingMeetingOptions::two_hour_before:
        return 2 * 60 * 60;
    case ShowUpcomingMeetingOptions::four_hour_before:
        return 4 * 60 * 60;
    case ShowUpcomingMeetingOptions::always_until_midnight:
    case ShowUpcomingMeetingOptions::always:
        return std::nullopt;
    }
    return std::nullopt;
}

// The earlier of two moments, either of which may be missing.
std::optional<QDateTime> earlier(const std::optional<QDateTime>& a, const std::optional<QDateTime>& b) {
    if (!a || !b)
        return a ? a : b;
    return *b < *a ? b : a;
}

} // namespace

StatusBarViewModel::StatusBarViewModel(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , dependencies_(std::move(dependencies)) {
    QPointer<StatusBarViewModel> weak(this);
    if (const auto& userService = dependencies_.userService) {
        userService->currentUserProfilePublisher()
            .map([](const std::optional<UserProfile>& profile) {
                return ProfileDataChanges{profile.has_value(), profile && profile->hasSubscribedCalendar};
            })
            .removeDuplicates()
            .sink([weak](const ProfileDataChanges& changes) {
                if (weak)
                    weak->profileChanged(changes);
            })
            .store(cancellables_);
    }
    if (const auto& shortcuts = dependencies_.shortcutsObserver) {
        shortcuts->keyUpStream()
            .filter([](const HotKeyName& name) { return name.text == ShortcutNames::joinEventText; })
            .sink([weak](const HotKeyName&) {
                if (weak)
                    weak->joinNextMeetingWithShortcut();
            })
            .store(cancellables_);
    }
}

StatusBarViewModel::~StatusBarViewModel() = default;

void StatusBarViewModel::profileChanged(const ProfileDataChanges& changes) {
    nextLook_.cancel();
    latest_.reset();
    if (changes.isLoggedIn && changes.hasSubscribedCalendar) {
        barItemElements_.send({QString(), StatusBarItemElements::wireIcon});
        timerCancellables_.cancelAll();
        startRefreshPipeline();
    } else {
        timerCancellables_.cancelAll();
        barItemElements_.send({QString(), StatusBarItemElements::colorIcon});
    }
}

Publisher<FocusSessionStatus> StatusBarViewModel::focusStatus() {
    // Without a focus subsystem nobody is focusing.
    if (const auto focus = onFirstUse(focusRepository_, dependencies_.focusRepository))
        return focus->focusSessionStatusSubject().publisher().removeDuplicates();
    return just(FocusSessionStatus{});
}

void StatusBarViewModel::startRefreshPipeline() {
    const auto events = onFirstUse(eventsRepository_, dependencies_.eventsRepository);
    const auto& preferences = dependencies_.userPreferencesObserver;
    if (!events || !preferences)
        return;
    // The inputs all give their latest value at once, then every change: the item is worked
    // out at each, and in between only when the passing time changes it (armNextLook).
    QPointer<StatusBarViewModel> weak(this);
    combineLatest<Never>(events->events(), preferences->statusBarDisplayPreferences(),
                         preferences->eventNotificationPromptPreferences(), focusStatus())
        .sink([weak](const std::tuple<std::vector<AnyEventPtr>, StatusBarDisplayPreferences,
                                      EventNotificationPromptPreferences, FocusSessionStatus>& latest) {
            if (weak)
                weak->received(
                    {std::get<0>(latest), std::get<1>(latest), std::get<2>(latest), std::get<3>(latest)});
        })
        .store(timerCancellables_);
    // The timer counts running time towards a wall-clock moment: the clock set anew moves that
    // moment away or past, and a machine that slept, or a new zone, may have passed it.
    if (const auto& clock = dependencies_.clock)
        clock->wallClockJumps()
            .sink([weak](const WallClockJump&) {
                if (weak)
                    weak->lookAgainNow();
            })
            .store(timerCancellables_);
    if (const auto& wake = dependencies_.wakeMonitor)
        wake->wakePublisher()
            .sink([weak](const SystemWake&) {
                if (weak)
                    weak->lookAgainNow();
            })
            .store(timerCancellables_);
    if (const auto& i18n = dependencies_.i18n)
        i18n->timeZoneChanges()
            .sink([weak](const QTimeZone&) {
                if (weak)
                    weak->lookAgainNow();
            })
            .store(timerCancellables_);
}

void StatusBarViewModel::lookAgainNow() {
    if (!latest_)
        return;
    const RefreshInputs inputs = *latest_;
    refreshTitle(inputs);
}

void StatusBarViewModel::received(const RefreshInputs& inputs) {
    latest_ = inputs;
    if (inputs.focus.focusRecentlyFinished != focusJustEnded_.value())
        focusJustEnded_.send(inputs.focus.focusRecentlyFinished);
    refreshTitle(inputs);
}

void StatusBarViewModel::refreshTitle(const RefreshInputs& inputs) {
    std::vector<AnyEventPtr> upcoming;
    if (dependencies_.eventUtilities)
        upcoming = dependencies_.eventUtilities->upcomingEvents(inputs.events);
    nextEvent_ = upcoming.empty() ? nullptr : upcoming.front();

    bool eligible = nextEvent_ && nextEvent_->startDate();
    // The completed title holds the item for its short time as the session did: only a
    // meeting about to start takes it over.
    if (eligible && (inputs.focus.focusSession || inputs.focus.focusRecentlyFinished)) {
        const double untilStart = dependencies_.clock->utcNow().msecsTo(*nextEvent_->startDate()) / 1000.0;
        eligible = untilStart >= -lateJoinWindow && untilStart <= focusTakeOverBefore;
    }
    barItemElements_.send(eligible ? meetingElements(nextEvent_, inputs) : idleElements(inputs));
    const auto& title = barItemElements_.value().title;
    const bool titled = title && !title->isEmpty();
    titleEvent_ = eligible && titled ? nextEvent_ : nullptr;
    focusTitle_ = !eligible && titled && inputs.focus.focusSession && !inputs.focus.focusRecentlyFinished;
    decisionChangesAt_ = nextDecisionChange(inputs, dependencies_.clock->now());
    armNextLook();
}

// What refreshTitle decides changes with the passing time only where an event comes within ten
// minutes of its start (it leads the upcoming list, has its snapshot fetched, takes a focus
// session's place), starts, is two minutes under way (the logo's colour, a late join), and
// ends; and for the next meeting, where it comes within the chosen window, where the reminder's
// lead colours the logo, and at midnight. Each moment is the first instant of the new answer.
std::optional<QDateTime> StatusBarViewModel::nextDecisionChange(const RefreshInputs& inputs,
                                                                const QDateTime& now) const {
    // Compared as milliseconds since the epoch: the clock's local time against an event's moment
    // would be converted again at each of the day's thousand comparisons.
    const qint64 nowMs = now.toMSecsSinceEpoch();
    std::optional<QDateTime> next;
    qint64 nextMs = 0;
    const auto considerOffset = [&](const QDateTime& base, qint64 baseMs, qint64 offset) {
        const qint64 momentMs = baseMs + offset;
        if (base.isValid() && nowMs < momentMs && (!next || momentMs < nextMs)) {
            next = base.addMSecs(offset);
            nextMs = momentMs;
        }
    };
    const auto consider = [&](const QDateTime& moment) {
        considerOffset(moment, moment.toMSecsSinceEpoch(), 0);
    };
    constexpr qint64 aheadMs = qint64(focusTakeOverBefore) * 1000, underWayMs = qint64(lateJoinWindow) * 1000;
    for (const auto& event : inputs.events) {
        if (const auto& start = event->startDate()) {
            const qint64 startMs = start->toMSecsSinceEpoch();
            for (const qint64 offset : {-aheadMs, qint64(0), qint64(1), underWayMs + 1})
                considerOffset(*start, startMs, offset);
        }
        if (const auto& end = event->endDate()) {
            const qint64 endMs = end->toMSecsSinceEpoch();
            considerOffset(*end, endMs, 0);
            considerOffset(*end, endMs, 1);
        }
    }
    if (!nextEvent_ || !nextEvent_->startDate())
        return next;
    const QDateTime& start = *nextEvent_->startDate();
    const auto option = inputs.display.upcomingMeetingTimeFilter;
    if (const auto window = upcomingWindowSeconds(option))
        consider(start.addMSecs(-*window * 1000 + 1));
    const auto& reminder = inputs.reminder;
    const double lead = reminder.joinNotificationEnabled ? toRaw(reminder.joinNotificationTimePreference)
                                                         : colouredWithoutReminder;
    consider(start.addMSecs(-qint64(lead * 1000)));
    if (option == ShowUpcomingMeetingOptions::always_until_midnight) {
        const QTimeZone zone =
            dependencies_.i18n ? dependencies_.i18n->timeZone() : QTimeZone::systemTimeZone();
        // Where the zone skips midnight, tomorrow starts at the first moment that exists.
        consider(now.toTimeZone(zone).date().addDays(1).startOfDay(zone));
    }
    return next;
}

// A meeting's title follows its time text the moment that reads differently, as the menu's card
// does, so the two never show different counts; a focus session's title is read again now and
// then.
std::optional<QDateTime> StatusBarViewModel::nextTitleChange(const QDateTime& now) const {
    if (titleEvent_)
        return titleEvent_->statusBarTimeTextChangesAt();
    if (focusTitle_)
        return now.addSecs(focusTitleInterval.count());
    return std::nullopt;
}

void StatusBarViewModel::armNextLook() {
    const QDateTime now = dependencies_.clock->now();
    // A change is worked out after now: one that is not would fire at once, again and again.
    const auto ahead = [&now](const std::optional<QDateTime>& moment) -> std::optional<QDateTime> {
        if (moment && moment->isValid() && now < *moment)
            return moment;
        return std::nullopt;
    };
    const auto at = earlier(ahead(decisionChangesAt_), ahead(nextTitleChange(now)));
    if (at)
        waitUntil(*at);
    else
        nextLook_.cancel();
}

void StatusBarViewModel::waitUntil(const QDateTime& moment) {
    QPointer<StatusBarViewModel> weak(this);
    const qint64 wait = std::max<qint64>(0, dependencies_.clock->utcNow().msecsTo(moment));
    nextLook_ = dependencies_.clock->after(std::chrono::milliseconds(wait), [weak, moment] {
        if (weak)
            weak->lookAt(moment);
    });
}

void StatusBarViewModel::lookAt(const QDateTime& moment) {
    // A coarse timer may fire a little early.
    if (dependencies_.clock->now() < moment) {
        waitUntil(moment);
        return;
    }
    if (!latest_)
        return;
    if (decisionChangesAt_ && !(moment < *decisionChangesAt_)) {
        lookAgainNow();
        return;
    }
    renewTitle();
    armNextLook();
}

// Only the title's text: what is shown stays what it is.
void StatusBarViewModel::renewTitle() {
    const auto& display = latest_->display;
    StatusBarItemElements elements = barItemElements_.value();
    if (titleEvent_) {
        elements.title =
            titleEvent_->statusBarTitle(display.statusBarTitleLength, display.showEventTitleInStatusBar);
    } else if (focusTitle_) {
        const auto focusText = onFirstUse(focusActionViewModel_, dependencies_.focusActionViewModel);
        elements.title = focusText ? focusText->statusBarTitle(display.statusBarTitleLength) : QString();
    }
    if (!(elements == barItemElements_.value()))
        barItemElements_.send(elements);
}

StatusBarItemElements StatusBarViewModel::meetingElements(const AnyEventPtr& event,
                                                          const RefreshInputs& inputs) {
    if (event->startsWithinTenMinutes() && eventsRepository_)
        eventsRepository_->fetchEventSnapshot(event);
    if (!event->isOngoing() && !isInUpcomingWindow(*event, inputs.display.upcomingMeetingTimeFilter))
        return {QString(), StatusBarItemElements::wireIcon};
    if (const auto reminder = onFirstUse(meetingReminder_, dependencies_.meetingReminder))
        reminder->scheduleJoinReminder(event, inputs.reminder);
    return {
        event->statusBarTitle(inputs.display.statusBarTitleLength, inputs.display.showEventTitleInStatusBar),
        iconName(*event, inputs.reminder)};
}

StatusBarItemElements StatusBarViewModel::idleElements(const RefreshInputs& inputs) {
    StatusBarItemElements elements{QString(), StatusBarItemElements::wireIcon};
    if (inputs.focus.focusRecentlyFinished) {
        elements = {localized(QStringLiteral("focus_completed_status_bar_title")), std::nullopt};
    } else if (inputs.focus.focusSession) {
        const auto focusText = onFirstUse(focusActionViewModel_, dependencies_.focusActionViewModel);
        elements = {focusText ? focusText->statusBarTitle(inputs.display.statusBarTitleLength) : QString(),
                    std::nullopt};
    }
    // No meeting is coming: its reminders are out of date.
    if (const auto& notifications = dependencies_.userNotificationsHandler)
        notifications->removeMeetingNotifications();
    return elements;
}

bool StatusBarViewModel::isInUpcomingWindow(const AnyEvent& event, ShowUpcomingMeetingOptions option) const {
    if (!event.startDate())
        return false;
    const QDateTime now = dependencies_.clock->now();
    const QDateTime& start = *event.startDate();
    if (const auto window = upcomingWindowSeconds(option))
        return now.msecsTo(start) / 1000.0 < double(*window);
    if (option == ShowUpcomingMeetingOptions::always_until_midnight) {
        const QTimeZone zone =
            dependencies_.i18n ? dependencies_.i18n->timeZone() : QTimeZone::systemTimeZone();
        return start.toTimeZone(zone).date() == now.toTimeZone(zone).date();
    }
    return true;
}

QString StatusBarViewModel::iconName(const AnyEvent& event,
                                     const EventNotificationPromptPreferences& reminder) const {
    const double untilStart = dependencies_.clock->utcNow().msecsTo(*event.startDate()) / 1000.0;
    const double lead = reminder.joinNotificationEnabled ? toRaw(reminder.joinNotificationTimePreference)
                                                         : colouredWithoutReminder;
    return untilStart >= -lateJoinWindow && untilStart <= lead ? StatusBarItemElements::colorIcon
                                                               : StatusBarItemElements::wireIcon;
}

void StatusBarViewModel::joinNextMeeting() {
    if (!nextEvent_)
        return;
    const auto& link = nextEvent_->meetingLink();
    if (!link)
        return;
    Preferences::set(PreferenceKeys::focusBelatedTourUserInteracted, true);
    if (const auto& router = dependencies_.meetingLinkRouter) {
        router->openMeetingURL(link->service, link->url);
        router->silenceUntilMeetingEnds(nextEvent_);
    }
}

void StatusBarViewModel::joinNextMeetingWithShortcut() {
    dependencies_.logEvent(QStringLiteral("joinNextMeetingWithShortcut"), {});
    if (!Preferences::get(PreferenceKeys::onboardingCompleted) &&
        Preferences::get(PreferenceKeys::demoEvent)) {
        if (const auto& onboarding = dependencies_.onboardingRouter)
            onboarding->openDemoMeetingWindow();
        Preferences::set(PreferenceKeys::demoEvent, false);
        return;
    }
    joinNextMeeting();
}

} // namespace kavri
