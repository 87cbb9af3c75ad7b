/*
 * Shows a toast before a meeting starts and keeps its title current while it is up.
 * scheduleJoinReminder either arms two timers, one to prepare the toast and one to show it, or
 * hands a moment that has passed to showLateIfDue; both routes end in showJoinReminder. armed_
 * holds what is pending, so that wallClockJumped can work out the delay again after a sleep.
 * Timers and click handlers hold the object weakly, so it must be owned by a shared_ptr.
 */
#include "notifications/MeetingReminder.h"

#include "calendar/MeetingLinkRouting.h"
#include "core/Localization.h"
#include "core/PreferenceKeys.h"
#include "platform/Clock.h"
#include "platform/Preferences.h"
#include "platform/RawEnum.h"

#include <algorithm>

namespace kavri {

namespace {

// Below half a second the start − lead moment has as good as passed.
constexpr qint64 minimumDelayMs = 500;

// The title's wordings, longest lead first; the last one also serves once the meeting has started.
constexpr JoinEventNotificationTime wordings[] = {
    JoinEventNotificationTime::fiveMinuteBefore, JoinEventNotificationTime::threeMinuteBefore,
    JoinEventNotificationTime::minuteBefore, JoinEventNotificationTime::atStart};

// The raw value counts seconds, so 60 becomes 60000. The cast comes first to keep the product in
// 64 bits.
qint64 leadMs(JoinEventNotificationTime lead) {
    return qint64(toRaw(lead)) * 1000;
}

// "Standup started 8 minutes ago": the count first, so a "%" in the title stays as written.
QString startedAgoText(const QString& title, qint64 minutes) {
    const QString format =
        minutes == 1
            ? localized(QStringLiteral("notifications_event_started_one_minute_ago_body"))
            : localization::formatWithCount(
                  localized(QStringLiteral("notifications_event_started_minutes_ago_body")), minutes);
    return localization::formatWithArgument(format, title);
}

// start − lead: when the reminder is due.
QDateTime reminderMoment(const AnyEvent& event, const EventNotificationPromptPreferences& preferences) {
    // A 10:00 meeting with a five-minute lead is due at 9:55. The start date must be set, which
    // scheduleJoinReminder checks before anything gets here.
    return event.startDate()->addMSecs(-leadMs(preferences.joinNotificationTimePreference));
}

QString leadTitle(const AnyEvent& event, const EventNotificationPromptPreferences& preferences) {
    return localizedWithArgument(MeetingReminder::titleKey(preferences.joinNotificationTimePreference),
                                 event.title());
}

} // namespace

// The clock is used without a null check here and below, so it is a required dependency, while the
// toast dispatcher may be absent.
MeetingReminder::MeetingReminder(Dependencies dependencies)
    : d_(std::move(dependencies)) {
    // The subscription ends with the reminder.
    jumps_ = d_.clock->wallClockJumps().sink([this](const WallClockJump& jump) { wallClockJumped(jump); });
}

// The dispatcher is resolved on first use and then kept. A null result is not kept, so the next
// call asks again.
std::shared_ptr<ToastDispatching> MeetingReminder::toastDispatcher() {
    if (!toastDispatcher_ && d_.toastDispatcher)
        toastDispatcher_ = d_.toastDispatcher();
    return toastDispatcher_;
}

QString MeetingReminder::titleKey(JoinEventNotificationTime lead) {
    switch (lead) {
    case JoinEventNotificationTime::atStart:
        return QStringLiteral("notifications_event_start_soon_body");
    case JoinEventNotificationTime::minuteBefore:
        return QStringLiteral("notifications_event_start_one_minute_body");
    case JoinEventNotificationTime::threeMinuteBefore:
        return QStringLiteral("notifications_event_start_three_minutes_body");
    case JoinEventNotificationTime::fiveMinuteBefore:
        return QStringLiteral("notifications_event_start_five_minutes_body");
    }
    // Reached only by a value outside the four named ones.
    return {};
}

// An early return leaves a reminder that was armed before as it is; getting as far as arm replaces
// it.
void MeetingReminder::scheduleJoinReminder(const AnyEventPtr& event,
                                           const EventNotificationPromptPreferences& preferences) {
    const auto toasts = toastDispatcher();
    if (!event || (toasts && toasts->shown()) || !preferences.joinNotificationEnabled ||
        !event->startDate() || !event->meetingLink())
        return;
    // The user is already in this meeting, so there is nothing to remind of.
    if (const auto joined = d_.currentJoinedMeeting ? d_.currentJoinedMeeting() : nullptr;
        joined && joined->identifier() == event->identifier())
        return;
    const QDateTime moment = reminderMoment(*event, preferences);
    const qint64 delayMs = d_.clock->utcNow().msecsTo(moment);
    // For a 10:00 meeting with a five-minute lead, scheduling at 9:50 gives 300000 ms and arms the
    // timers. At 9:55 the delay is 0 and the late path decides.
    if (delayMs < minimumDelayMs)
        showLateIfDue({event, preferences}, moment);
    else
        arm({event, preferences}, delayMs);
}

void MeetingReminder::arm(const Armed& armed, qint64 delayMs) {
    // Named copies, not a structured binding: the timers' lambdas capture them.
    const AnyEventPtr event = armed.event;
    const EventNotificationPromptPreferences preferences = armed.preferences;
    const QString title = leadTitle(*event, preferences);
    // Kept beside the timers so that a clock jump can work out the delay again from the event and
    // its preferences.
    armed_ = armed;
    std::weak_ptr<MeetingReminder> weak = weak_from_this();
    // Preparation runs prepareLead earlier than the showing, or right away when less time is left:
    // if the lead were 30 seconds, a delay of 20 would give -10, raised to 0.
    const qint64 prepareInMs = std::max<qint64>(0, delayMs - qint64(prepareLead.count()) * 1000);
    prepareTimer_ =
        d_.clock->after(std::chrono::milliseconds(prepareInMs), [weak, event, title, preferences] {
            const auto self = weak.lock();
            const auto toasts = self ? self->toastDispatcher() : nullptr;
            if (!toasts)
                return;
            // The prepared toast listens to this title's publisher. Keeping the title lets
            // showJoinReminder pick up the same object, so that later steps reach that toast.
            self->preparedTitle_ = self->titleFor(event);
            toasts->prepareMeetingReminder(event, title, preferences,
                                           self->actionsFor(event, *self->preparedTitle_));
        });
    joinMeetingReminderToastTimer_ =
        d_.clock->after(std::chrono::milliseconds(delayMs), [weak, event, title, preferences] {
            if (auto self = weak.lock())
                self->showJoinReminder(event, title, preferences);
        });
}

void MeetingReminder::disarm() {
    armed_.reset();
    prepareTimer_.cancel();
    joinMeetingReminderToastTimer_.cancel();
}

// The armed timers count running time, which stood still while the machine slept: the moment is
// worked out again from the wall clock.
void MeetingReminder::wallClockJumped(const WallClockJump& jump) {
    // Recorded even with nothing armed, because a reminder scheduled after the wake also consults
    // it in showLateIfDue.
    lastJump_ = jump;
    if (!armed_ || !reminderArmed())
        return;
    // A copy, since disarm below resets armed_ while its content is still needed.
    const Armed armed = *armed_;
    const QDateTime moment = reminderMoment(*armed.event, armed.preferences);
    const qint64 delayMs = d_.clock->utcNow().msecsTo(moment);
    if (delayMs >= minimumDelayMs) {
        arm(armed, delayMs);
        return;
    }
    // showLateIfDue may decide to show nothing, and the old timers must not fire afterwards in
    // that case.
    disarm();
    showLateIfDue(armed, moment);
}

void MeetingReminder::showLateIfDue(const Armed& armed, const QDateTime& moment) {
    const AnyEventPtr& event = armed.event;
    // The same meeting with the same start is not shown late a second time. If it was moved to
    // another start, it may be.
    if (shownFor_ && shownFor_->first == event->identifier() && shownFor_->second == *event->startDate())
        return;
    const QDateTime now = d_.clock->now();
    const bool justPassed = moment.msecsTo(now) < qint64(lateGrace.count()) * 1000;
    // Asleep from 9:40 to 9:57, a 9:55 reminder for a 10:00 meeting was skipped but is still
    // useful, so it shows. After a wake at 10:05 it shows only if the moment lies within
    // lateGrace.
    const bool sleptThrough = lastJump_ && lastJump_->skipped(moment) && now < *event->startDate();
    if (!justPassed && !sleptThrough)
        return;
    // It stands for the armed reminder of the same meeting; another meeting's stays armed.
    if (armed_ && armed_->event->identifier() == event->identifier())
        disarm();
    showJoinReminder(event, leadTitle(*event, armed.preferences), armed.preferences);
}

void MeetingReminder::showJoinReminder(const AnyEventPtr& event, const QString& title,
                                       const EventNotificationPromptPreferences& preferences) {
    const auto toasts = toastDispatcher();
    if (!toasts)
        return;
    // Noted only once a dispatcher is there, so a reminder that could not be shown does not count
    // as shown.
    shownFor_.emplace(event->identifier(), *event->startDate());
    // Compares the event object itself, so the record of another armed meeting survives for the
    // next clock jump.
    if (armed_ && armed_->event == event)
        armed_.reset();
    // The toast this one replaces takes its title's steps along.
    shownTitle_ = titleFor(event);
    // Must follow titleFor, which may just have returned this very title.
    preparedTitle_.reset();
    const QString current = armTitleUpdates(shownTitle_, event, preferences.joinNotificationTimePreference);
    const ToastIdentity toast = toasts->showMeetingReminder(event, current.isEmpty() ? title : current,
                                                            preferences, actionsFor(event, *shownTitle_));
    // Each title step checks this identity before it sends, so it has to be recorded before the
    // first one runs.
    shownTitle_->toast = toast;
    toasts->autoClose(toast, autoCloseDelay, {});
    // The timer that ran this is spent; dropping its handle must not cancel anything else.
    auto spent = std::move(joinMeetingReminderToastTimer_);
}

// The toast stays up for ten minutes, through the start: its title steps down through the shorter
// leads' wordings, says the meeting is starting at its start, and from a minute after it how long
// ago it started. Returns the wording due now when it is no longer the lead's own (a reminder
// shown late, after a wake).
QString MeetingReminder::armTitleUpdates(const std::shared_ptr<ToastTitle>& title, const AnyEventPtr& event,
                                         JoinEventNotificationTime lead) {
    // Drops steps left from an earlier use of the same title.
    title->steps.clear();
    const qint64 untilStartMs = d_.clock->utcNow().msecsTo(*event->startDate());
    QString current;
    bool shorter = false;
    for (const auto wording : wordings) {
        // The flag turns true at the lead's own wording, which is itself skipped. With a
        // three-minute lead, the five- and three-minute wordings are passed over and only the
        // later two count.
        shorter = shorter || wording == lead;
        if (!shorter || wording == lead)
            continue;
        const QString text = localizedWithArgument(titleKey(wording), event->title());
        const qint64 delayMs = untilStartMs - leadMs(wording);
        // The wordings run from longest to shortest, so the last one already past wins. With a
        // five-minute lead shown two minutes before the start, the three-minute wording is 60
        // seconds past and becomes current, and the one-minute wording follows in 60 seconds.
        if (delayMs <= 0) {
            current = text;
            continue;
        }
        stepTitleAt(title, delayMs, text);
    }
    const qint64 shownForMs = qint64(autoCloseDelay.count()) * 1000;
    // Stops where the toast closes. With five minutes to the start and a stay of ten, minutes runs
    // from 1 to 5, giving steps 6 to 10 minutes after the toast appears.
    for (qint64 minutes = 1; untilStartMs + minutes * 60000 <= shownForMs; ++minutes) {
        const qint64 delayMs = untilStartMs + minutes * 60000;
        const QString text = startedAgoText(event->title(), minutes);
        if (delayMs <= 0)
            current = text;
        else
            stepTitleAt(title, delayMs, text);
    }
    return current;
}

void MeetingReminder::stepTitleAt(const std::shared_ptr<ToastTitle>& title, qint64 delayMs,
                                  const QString& text) {
    std::weak_ptr<MeetingReminder> weak = weak_from_this();
    // The title owns its steps, so a strong pointer in the lambda would form a cycle and keep both
    // alive.
    std::weak_ptr<ToastTitle> weakTitle = title;
    title->steps.push_back(d_.clock->after(std::chrono::milliseconds(delayMs), [weak, weakTitle, text] {
        const auto self = weak.lock();
        const auto own = weakTitle.lock();
        if (!self || !own)
            return;
        const auto toasts = self->toastDispatcher();
        if (toasts && toasts->isShown(own->toast)) {
            own->updates.send(text);
            return;
        }
        // Its toast was closed or another took its place: the steps left go with it.
        if (self->shownTitle_ == own)
            self->shownTitle_.reset();
    }));
}

// Returns the prepared title when it belongs to this event, so that a toast already listening to
// it keeps receiving updates; otherwise a fresh one.
std::shared_ptr<MeetingReminder::ToastTitle> MeetingReminder::titleFor(const AnyEventPtr& event) {
    if (preparedTitle_ && preparedTitle_->eventId == event->identifier())
        return preparedTitle_;
    auto title = std::make_shared<ToastTitle>();
    title->eventId = event->identifier();
    return title;
}

MeetingReminderActions MeetingReminder::actionsFor(const AnyEventPtr& event, const ToastTitle& title) {
    // The publisher comes from the title passed in, which ties the toast to the steps of that
    // title only.
    return {joinClicked(event), autoJoinClicked(event), title.updates.publisher()};
}

std::function<void()> MeetingReminder::joinClicked(const AnyEventPtr& event) {
    std::weak_ptr<MeetingReminder> reminder = weak_from_this();
    // The log function is copied in, so a click is logged even if the reminder no longer exists.
    return [reminder, event, log = d_.logEvent] {
        if (log)
            log(QStringLiteral("joinClickedCustomNotification"), {});
        auto self = reminder.lock();
        if (!self)
            return;
        self->join(event);
        if (const auto toasts = self->toastDispatcher())
            toasts->closeAction()();
    };
}

std::function<void()> MeetingReminder::autoJoinClicked(const AnyEventPtr& event) {
    std::weak_ptr<MeetingReminder> reminder = weak_from_this();
    return [reminder, event, log = d_.logEvent] {
        if (log)
            log(QStringLiteral("autoJoinClickedCustomNotification"), {});
        auto self = reminder.lock();
        if (!self)
            return;
        self->autoJoin(event);
        // The toast closes at once, although the joining itself may wait until the start.
        if (const auto toasts = self->toastDispatcher())
            toasts->closeAction()();
    };
}

void MeetingReminder::autoJoin(const AnyEventPtr& event) {
    if (!event || !event->startDate())
        return;
    const qint64 untilStartMs = d_.clock->utcNow().msecsTo(*event->startDate());
    // A meeting that has started is joined right away; otherwise one timer waits for the start,
    // for example 120000 ms when it is two minutes off.
    if (untilStartMs <= 0) {
        join(event);
        return;
    }
    std::weak_ptr<MeetingReminder> weak = weak_from_this();
    autoJoinMeetingTimer_ = d_.clock->after(std::chrono::milliseconds(untilStartMs), [weak, event] {
        if (auto self = weak.lock())
            self->join(event);
    });
}

void MeetingReminder::join(const AnyEventPtr& event) {
    if (!event || !event->meetingLink())
        return;
    // Written before the router check, so the choice to join is recorded even when there is no
    // router to open the link.
    Preferences::set(PreferenceKeys::focusBelatedTourUserInteracted, true);
    if (!d_.meetingLinkRouter)
        return;
    const auto& link = *event->meetingLink();
    d_.meetingLinkRouter->openMeetingURL(link.service, link.url, std::nullopt);
    d_.meetingLinkRouter->silenceUntilMeetingEnds(event);
}

} // namespace kavri
