#include "focus/FocusActionViewModel.h"

#include "calendar/events/AnyEvent.h"
#include "core/Localization.h"
#include "core/PreferenceKeys.h"
#include "focus/FocusSessionPlan.h"
#include "platform/Preferences.h"

#include <QPointer>
#include <QTextBoundaryFinder>

#include <cmath>

namespace kavri {

namespace {

// User-perceived characters: an emoji with its variation selector counts as one.
qint64 graphemeCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qint64 count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

// One of each at a time: a later break's notice replaces the earlier one.
const QString breakStartNotice = QStringLiteral("focus-break-start");
const QString breakEndNotice = QStringLiteral("focus-break-end");

QString firstGraphemes(const QString& text, qint64 count) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (qint64 i = 0; i < count; ++i) {
        const qsizetype next = finder.toNextBoundary();
        if (next == -1)
            break;
        end = next;
    }
    return text.left(end);
}

} // namespace

FocusActionViewModel::FocusActionViewModel(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , d_(std::move(dependencies))
    , meetingConflict_{localized(QStringLiteral("menu_focus_view_calendar_conflict_warning_title")),
                       localized(QStringLiteral("menu_focus_view_calendar_conflict_warning_ongoing_event"))} {
    const auto& repository = *d_.focusRepository;
    QPointer<FocusActionViewModel> weak(this);
    repository.actsTakenSubject()
        .sink([weak](const FocusSessionActs& acts) {
            if (weak && weak->acts_ != acts) {
                weak->acts_ = acts;
                emit weak->changed();
            }
        })
        .store(cancellables_);
    repository.startStateSubject()
        .sink([weak](FocusStartState state) {
            if (weak && weak->startState_ != state) {
                weak->startState_ = state;
                emit weak->changed();
            }
        })
        .store(cancellables_);
    repository.currentFocusSessionSubject()
        .publisher()
        .removeDuplicates()
        .sink([weak](const std::optional<ProfileActiveFocusSession>& session) {
            if (weak)
                weak->applySession(session);
        })
        .store(cancellables_);
    repository.timerPausedSubject()
        .sink([weak](bool paused) {
            if (weak) {
                weak->timerIsPaused_ = paused;
                emit weak->changed();
            }
        })
        .store(cancellables_);
    repository.focusTimeFramesSubject()
        .sink([weak](const std::vector<FocusTimeFrame>& frames) {
            if (weak) {
                weak->timeFrames_ = frames;
                emit weak->changed();
            }
        })
        .store(cancellables_);

    // Break notices of a session whose plan is gone no longer apply: the session ended (maybe
    // while no process of ours ran, its notices left on a server that keeps them).
    Preferences::publisher(PreferenceKeys::focusSessionPlan)
        .filter([](const std::optional<FocusSessionPlan>& plan) { return !plan.has_value(); })
        .sink([weak](const std::optional<FocusSessionPlan>&) {
            if (weak)
                weak->withdrawBreakNotices({breakStartNotice, breakEndNotice});
        })
        .store(cancellables_);

    auto remaining = merge(just<qint64>(repository.timeRemaining()), repository.timePipeline().publisher());
    // The countdown runs before the first events list (offline, no calendar): until one comes
    // there is no conflict to report.
    Publisher<EventsValue> events = just<EventsValue>(std::nullopt);
    if (d_.eventsRepository)
        events = merge(events, d_.eventsRepository->events().map(
                                   [](const std::vector<AnyEventPtr>& list) { return EventsValue(list); }));
    combineLatest<Never>(remaining, events)
        .sink([weak](const std::tuple<qint64, EventsValue>& pair) {
            if (weak)
                weak->timeFrameTick(std::get<0>(pair), std::get<1>(pair));
        })
        .store(cancellables_);
}

void FocusActionViewModel::setErrorToolTipShown(bool shown) {
    isErrorToolTipShown_ = shown;
    emit changed();
}

void FocusActionViewModel::setFocusGoalString(const QString& goal) {
    focusGoalString_ = goal;
    emit changed();
}

void FocusActionViewModel::setEditMode(FocusGoalEditMode mode) {
    editMode_ = mode;
    emit changed();
}

void FocusActionViewModel::applySession(const std::optional<ProfileActiveFocusSession>& session) {
    // The session is over: its break notices are news of nothing. A server that held them back
    // (paused dunst, mako's do-not-disturb) would show them when we let it speak again.
    if (!session && focusSession_)
        withdrawBreakNotices({breakStartNotice, breakEndNotice});
    const bool arrived = session && (!focusSession_ || focusSession_->id != session->id);
    if (arrived || !session)
        actionError_.clear();
    focusSession_ = session;
    totalTime_ = session ? session->durationInSeconds : 0;
    // A session restored after a restart may be in a break already: that break was announced, or
    // skipped, before; only the frames that begin from now on are.
    if (arrived)
        takeCurrentFrameQuietly();
    const QString goal = session ? session->goal.value_or(QString()) : QString();
    focusGoal_ = goal.isEmpty() ? QStringLiteral("☂️ Focus Time") : QStringLiteral("☂️ ") + goal;
    focusGoalString_ = goal;
    editMode_ = FocusGoalEditMode::idle;
    emit changed();
}

void FocusActionViewModel::takeCurrentFrameQuietly() {
    const qint64 remaining = d_.focusRepository->timeRemaining();
    if (totalTime_ <= 0 || remaining >= totalTime_)
        return;
    progressValue_ = float(totalTime_ - remaining) / float(totalTime_);
    const auto index = currentTimeFrameIndex();
    const bool inBreak = index && timeFrames_[std::size_t(*index)].isBreak;
    if (inBreak == currentlyInBreakSession_)
        return;
    currentlyInBreakSession_ = inBreak;
    d_.focusRepository->isBreakActive().send(inBreak);
}

std::optional<int> FocusActionViewModel::currentTimeFrameIndex() const {
    float sum = 0;
    for (std::size_t i = 0; i < timeFrames_.size(); ++i) {
        sum += float(timeFrames_[i].duration) / float(totalTime_);
        if (sum > progressValue_)
            return int(i);
    }
    return std::nullopt;
}

std::optional<std::pair<int, float>> FocusActionViewModel::currentFrameProgress() const {
    const auto index = currentTimeFrameIndex();
    if (!index)
        return std::nullopt;
    float before = 0;
    for (int i = 0; i < *index; ++i)
        before += float(timeFrames_[std::size_t(i)].duration);
    const float passed = before / float(totalTime_);
    const float share = float(timeFrames_[std::size_t(*index)].duration) / float(totalTime_);
    return std::make_pair(*index, (progressValue_ - passed) / share);
}

void FocusActionViewModel::timeFrameTick(qint64 remaining, const EventsValue& events) {
    tickedRemaining_ = remaining;
    if (d_.focusRepository->timeRemaining() < totalTime_)
        progressValue_ = float(totalTime_ - remaining) / float(totalTime_);
    const auto index = currentTimeFrameIndex();
    if (!index) {
        setBreakActive(false);
        currentTimeRemaining_ = remaining;
    } else {
        const auto i = std::size_t(*index);
        const FocusTimeFrame& frame = timeFrames_[i];
        if (frame.isBreak) {
            qint64 before = 0;
            for (std::size_t j = 0; j < i; ++j)
                before += timeFrames_[j].duration;
            currentTimeRemaining_ = frame.duration - ((totalTime_ - remaining) - before);
        } else {
            currentTimeRemaining_ = remaining;
        }
        if (!currentlyInBreakSession_ && frame.isBreak) {
            if (Preferences::get(PreferenceKeys::playsound))
                play(QStringLiteral("break_chime"));
            if (Preferences::get(PreferenceKeys::shownotifications))
                sendBreakNotification(true);
        }
        if (currentlyInBreakSession_ && !frame.isBreak && i + 1 != timeFrames_.size()) {
            if (Preferences::get(PreferenceKeys::shownotifications))
                sendBreakNotification(false);
            if (Preferences::get(PreferenceKeys::playsound))
                play(QStringLiteral("startdong"));
        }
        setBreakActive(frame.isBreak);
    }
    noMeetingConflict_ = checkNoMeetingConflict(events);
    emit changed();
}

void FocusActionViewModel::setBreakActive(bool value) {
    if (value == currentlyInBreakSession_)
        return;
    currentlyInBreakSession_ = value;
    d_.focusRepository->isBreakActive().send(value);
    // A break that began makes the last one's end old news; one that ended, its own start.
    withdrawBreakNotices({value ? breakEndNotice : breakStartNotice});
}

bool FocusActionViewModel::checkNoMeetingConflict(const EventsValue& events) const {
    if (!events || !d_.eventUtilities)
        return true;
    const QDateTime now = d_.clock->now();
    const auto upcoming = d_.eventUtilities->upcomingEvents(*events);
    if (!upcoming.empty() && upcoming.front()->startDate() && now.secsTo(*upcoming.front()->startDate()) <= 0)
        return false;
    const auto next = d_.eventUtilities->nextEvent(*events);
    if (!next)
        return true;
    const double secondsToIt = next->startDate() ? double(now.msecsTo(*next->startDate())) / 1000.0 : -1.0;
    return !(double(currentTimeRemaining_) > secondsToIt);
}

void FocusActionViewModel::sendBreakNotification(bool start) {
    // Without a notification layer, or with no server answering, the break shows in the menu
    // instead (never as an alert box).
    if (!d_.userNotificationsHandler) {
        showMenuSoon();
        return;
    }
    QPointer<FocusActionViewModel> weak(this);
    d_.userNotificationsHandler->getNotificationSettings([weak, start](bool allowed) {
        if (!weak)
            return;
        if (!allowed) {
            weak->showMenuSoon();
            return;
        }
        // Our own do-not-disturb keeps the desktop's banners away during the session. Where the
        // desktop shows critical notices through it, the break notice is one; elsewhere it stays
        // in the server's list, and the menu shows the break now.
        const bool silenced = sessionSilencesDesktop();
        const bool critical =
            silenced && weak->d_.doNotDisturb && weak->d_.doNotDisturb->showsCriticalWhileSilenced();
        weak->deliverBreakNotice(start, critical);
        if (silenced && !critical)
            weak->showMenuSoon();
    });
}

bool FocusActionViewModel::sessionSilencesDesktop() {
    const auto state = Preferences::get(PreferenceKeys::macDNDAutomationState);
    return state.focusEnabled && state.meetingEnabled && state.installed;
}

void FocusActionViewModel::deliverBreakNotice(bool start, bool critical) {
    if (start) {
        auto metadata = focusNotificationMetadata();
        metadata.identifier = breakStartNotice;
        metadata.critical = critical;
        // The session's own break chime plays at this moment: one sound, not two.
        if (Preferences::get(PreferenceKeys::playsound))
            metadata.sound = UserNotificationSound::none;
        // The session's last break ends it: nothing goes on after it.
        const auto index = currentTimeFrameIndex();
        const bool last = index && std::size_t(*index) + 1 == timeFrames_.size();
        d_.userNotificationsHandler->send(
            localized(QStringLiteral("focus_break_start_notification_title")),
            localized(last ? QStringLiteral("focus_last_break_start_notification_description")
                           : QStringLiteral("focus_break_start_notification_description")),
            metadata, [] {});
    } else {
        UserNotificationMetadata metadata;
        metadata.identifier = breakEndNotice;
        metadata.critical = critical;
        d_.userNotificationsHandler->send(
            localized(QStringLiteral("focus_break_end_notification_title")),
            localized(QStringLiteral("focus_break_end_notification_description")), metadata, [] {});
    }
}

void FocusActionViewModel::withdrawBreakNotices(const QStringList& identifiers) {
    if (d_.userNotificationsHandler)
        d_.userNotificationsHandler->removeNotifications(identifiers);
}

void FocusActionViewModel::showMenuSoon() {
    QPointer<FocusActionViewModel> weak(this);
    d_.clock->post([weak] {
        if (weak && weak->d_.showMenu)
            weak->d_.showMenu();
    });
}

void FocusActionViewModel::play(const QString& name) {
    if (d_.sound)
        d_.clock->post([sound = d_.sound, name] { sound->play(name); });
}

namespace {

// The state is one word the limit never cuts: the goal after it is cut first, then left out.
QString pausedTitle(const QString& statusText, qint64 room) {
    const QString state = QStringLiteral("\u2602\uFE0F Paused");
    const QString prefix = state + QStringLiteral(" - ");
    const qint64 goalRoom = room - graphemeCount(prefix);
    if (goalRoom < 4)
        return state;
    return prefix + firstGraphemes(statusText.mid(prefix.size()), goalRoom - 3) + QStringLiteral("...");
}

} // namespace

QString FocusActionViewModel::statusBarTitle(qint64 length) const {
    // The session and its pause come from the repository itself: the title is asked for while
    // the repository announces a change, before this model has heard of it, and a copy a step
    // behind would leave a new session untitled (or a paused one running) until the next refresh.
    const auto& repository = *d_.focusRepository;
    const auto& session = repository.currentFocusSessionSubject().value();
    if (!session)
        return QString();
    const bool paused = repository.timerPausedSubject().value();
    // The countdown may not have woken since it last counted (nothing shows its seconds): what
    // passed since then comes off the session and its frame alike.
    const qint64 passed = std::max<qint64>(0, tickedRemaining_ - repository.timeRemaining());
    const QString time = timeLeftText(double(std::max<qint64>(0, currentTimeRemaining_ - passed)));
    if (currentlyInBreakSession_)
        return QStringLiteral("☕️ ") + time;
    QString goal = session->statusText(paused);
    const qint64 room = length - graphemeCount(time) - 1;
    if (graphemeCount(goal) > room)
        goal = paused ? pausedTitle(goal, room)
                      : firstGraphemes(goal, std::max<qint64>(room - 3, 1)) + QStringLiteral("...");
    return goal + QLatin1Char(' ') + time;
}

void FocusActionViewModel::skipBreakOrEndSession() {
    const auto index = currentTimeFrameIndex();
    if (!index)
        return;
    if (std::size_t(*index) + 1 == timeFrames_.size())
        endSession(true);
    else
        skipBreak();
}

QString FocusActionViewModel::actionError() const {
    // A resume with no answer in time may have been carried out: it is not asked again meanwhile.
    if (startState_ == FocusStartState::unanswered && timerIsPaused_)
        return localized(QStringLiteral("menu_focus_view_start_unconfirmed"));
    return actionError_;
}

void FocusActionViewModel::endSession(bool completed) {
    if (!actionError_.isEmpty()) {
        actionError_.clear();
        emit changed();
    }
    QPointer<FocusActionViewModel> weak(this);
    d_.focusRepository->endFocusSession(
        completed, [] {},
        [weak, completed] {
            if (!weak)
                return;
            weak->actionError_ = localized(completed ? QStringLiteral("focus_action_view_stop_failed")
                                                     : QStringLiteral("focus_action_view_pause_failed"));
            emit weak->changed();
        });
}

void FocusActionViewModel::resume() {
    if (!actionError_.isEmpty()) {
        actionError_.clear();
        emit changed();
    }
    QPointer<FocusActionViewModel> weak(this);
    d_.focusRepository->resumeFocusSession([weak](FocusStartOutcome outcome) {
        if (!weak || outcome != FocusStartOutcome::failed)
            return;
        weak->actionError_ = localized(QStringLiteral("focus_action_view_resume_failed"));
        emit weak->changed();
    });
}

void FocusActionViewModel::skipBreak() {
    const auto index = currentTimeFrameIndex();
    if (!index || !timeFrames_[std::size_t(*index)].isBreak)
        return;
    // Whole seconds, so the frames add up to the session's new length.
    qint64 before = 0;
    for (int i = 0; i < *index; ++i)
        before += timeFrames_[std::size_t(i)].duration;
    const qint64 duration = timeFrames_[std::size_t(*index)].duration;
    const qint64 spent = totalTime_ - d_.focusRepository->timeRemaining() - before;
    const qint64 elapsed = std::clamp<qint64>(spent, 0, duration);
    d_.focusRepository->updateTimeFrame(
        *index, duration - elapsed, elapsed, [] {}, [](const NetworkingError&) {});
}

void FocusActionViewModel::updateGoal() {
    QPointer<FocusActionViewModel> weak(this);
    d_.focusRepository->updateFocusGoal(focusGoalString_)
        .sink(
            [weak](const ProfileActiveFocusSession&) {
                if (weak)
                    weak->setEditMode(FocusGoalEditMode::idle);
            },
            [weak](const Completion<NetworkingError>& completion) {
                if (weak && completion.isFailure())
                    weak->setEditMode(FocusGoalEditMode::editing);
            })
        .store(cancellables_);
}

QString FocusActionViewModel::timerText(double seconds) {
    const auto minutes = qint64(std::fmod(seconds / 60.0, 60.0));
    const auto secs = qint64(std::fmod(seconds, 60.0));
    const QString text =
        QStringLiteral("%1:%2").arg(minutes, 2, 10, QLatin1Char('0')).arg(secs, 2, 10, QLatin1Char('0'));
    const auto hours = qint64(seconds / 3600.0);
    return hours > 0 ? QStringLiteral("%1:%2").arg(hours, 2, 10, QLatin1Char('0')).arg(text) : text;
}

QString FocusActionViewModel::timeLeftText(double seconds) {
    if (!std::isnormal(seconds))
        return QString();
    const double hours = std::floor(seconds / 3600.0);
    const double minutes = std::floor(std::fmod(seconds / 60.0, 60.0));
    if (hours <= 0 && minutes <= 0)
        return QStringLiteral("(<1m left)");
    if (hours <= 0)
        return QStringLiteral("(%1m left)").arg(qint64(minutes));
    if (minutes <= 0)
        return QStringLiteral("(%1h left)").arg(qint64(hours));
    return QStringLiteral("(%1h %2m left)").arg(qint64(hours)).arg(qint64(minutes));
}

} // namespace kavri
