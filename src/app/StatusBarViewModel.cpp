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

#include <QPointer>

namespace kavri {

namespace {

// While focusing, only a meeting from ten minutes before its start until two minutes after it
// takes the item over; the logo is coloured from the reminder's lead (or two minutes) before
// the start until two minutes after it.
constexpr double focusTakeOverBefore = 600;
constexpr double lateJoinWindow = 120;
constexpr double colouredWithoutReminder = 120;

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
    timeTextChange_.cancel();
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
    // A tick now, then one every interval.
    const Publisher<bool> ticks([clock = dependencies_.clock](Subscriber<bool> down) {
        down.receive(true);
        return clock->every(refreshInterval, [down] { down.receive(true); });
    });
    // Each tick follows a fresh combination of the inputs, which all give their latest value at
    // once: the title is recomputed at every tick and at every change in between.
    const auto inputs =
        combineLatest<Never>(events->events(), preferences->statusBarDisplayPreferences(),
                             preferences->eventNotificationPromptPreferences(), focusStatus());
    QPointer<StatusBarViewModel> weak(this);
    ticks.switchMap([inputs](bool) { return inputs; })
        .sink([weak](const std::tuple<std::vector<AnyEventPtr>, StatusBarDisplayPreferences,
                                      EventNotificationPromptPreferences, FocusSessionStatus>& latest) {
            if (weak)
                weak->received(
                    {std::get<0>(latest), std::get<1>(latest), std::get<2>(latest), std::get<3>(latest)});
        })
        .store(timerCancellables_);
}

void StatusBarViewModel::received(const RefreshInputs& inputs) {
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
        const double untilStart = dependencies_.clock->now().msecsTo(*nextEvent_->startDate()) / 1000.0;
        eligible = untilStart >= -lateJoinWindow && untilStart <= focusTakeOverBefore;
    }
    timeTextChange_.cancel();
    barItemElements_.send(eligible ? meetingElements(nextEvent_, inputs) : idleElements(inputs));
    if (eligible)
        followTimeText(inputs);
}

// Between refreshes a meeting's title follows its time text the moment that reads differently,
// as the menu's card does, so the two never show different counts. At the meeting's start or end
// the whole item is worked out again.
void StatusBarViewModel::followTimeText(const RefreshInputs& inputs) {
    const auto& shown = barItemElements_.value().title;
    const auto at = nextEvent_ ? nextEvent_->statusBarTimeTextChangesAt() : std::nullopt;
    if (!shown || shown->isEmpty() || !at)
        return;
    const AnyEventPtr event = nextEvent_;
    const bool startsOrEnds = *at == *event->startDate() || *at == *event->endDate();
    QPointer<StatusBarViewModel> weak(this);
    timeTextChange_ = dependencies_.clock->at(*at, [weak, event, inputs, startsOrEnds] {
        if (!weak || weak->nextEvent_ != event)
            return;
        if (startsOrEnds) {
            weak->refreshTitle(inputs);
            return;
        }
        StatusBarItemElements elements = weak->barItemElements_.value();
        elements.title = event->statusBarTitle(inputs.display.statusBarTitleLength,
                                               inputs.display.showEventTitleInStatusBar);
        weak->barItemElements_.send(elements);
        weak->followTimeText(inputs);
    });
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
    const double untilStart = now.msecsTo(start) / 1000.0;
    switch (option) {
    case ShowUpcomingMeetingOptions::fifteen_min_before:
        return untilStart < 15 * 60;
    case ShowUpcomingMeetingOptions::thirty_min_before:
        return untilStart < 30 * 60;
    case ShowUpcomingMeetingOptions::one_hour_before:
        return untilStart < 60 * 60;
    case ShowUpcomingMeetingOptions::two_hour_before:
        return untilStart < 2 * 60 * 60;
    case ShowUpcomingMeetingOptions::four_hour_before:
        return untilStart < 4 * 60 * 60;
    case ShowUpcomingMeetingOptions::always_until_midnight: {
        const QTimeZone zone =
            dependencies_.i18n ? dependencies_.i18n->timeZone() : QTimeZone::systemTimeZone();
        return start.toTimeZone(zone).date() == now.toTimeZone(zone).date();
    }
    case ShowUpcomingMeetingOptions::always:
        return true;
    }
    return false;
}

QString StatusBarViewModel::iconName(const AnyEvent& event,
                                     const EventNotificationPromptPreferences& reminder) const {
    const double untilStart = dependencies_.clock->now().msecsTo(*event.startDate()) / 1000.0;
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
