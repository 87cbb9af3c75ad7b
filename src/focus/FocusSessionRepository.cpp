#include "focus/FocusSessionRepository.h"

#include "account/UserProfilePreference.h"
#include "core/Iso8601.h"
#include "core/PreferenceKeys.h"
#include "focus/FocusSessionPlan.h"
#include "platform/Preferences.h"

#include <algorithm>

namespace kavri {

namespace {

using A = FocusAction;
using E = FocusEventKind;
using W = FocusWrite;

constexpr std::chrono::milliseconds recentlyFinishedWindow{7000};

// The stored profile names the session the back-end holds as far as this process knows: a run
// that follows a crash finds there a session started here after the last fetch of the profile,
// and not one ended here.
void keepInStoredProfile(const std::optional<ProfileActiveFocusSession>& session) {
    auto profile = Preferences::get(PreferenceKeys::userProfile);
    if (!profile || profile->focusMode == session)
        return;
    profile->focusMode = session;
    Preferences::set(PreferenceKeys::userProfile, profile);
}

} // namespace

FocusSessionRepository::FocusSessionRepository(Dependencies dependencies)
    : d_(std::move(dependencies)) {
    // The subjects live as long as the repository, so the combination needs no weak hold.
    combineLatest<Never>(currentFocusSession_.publisher(), isBreakActive_.publisher(),
                         timerPaused_.publisher(), focusRecentlyFinished_.publisher())
        .sink([status = status_](const auto& values) {
            status.send({std::get<0>(values), std::get<1>(values), std::get<2>(values), std::get<3>(values)});
        })
        .store(cancellables_);
    // A coarse wait is timed to the frame under way: new frames (set after the start, or a
    // skipped break) time it anew.
    timeFrames_.publisher()
        .sink([this](const std::vector<FocusTimeFrame>&) {
            if (countedAt_)
                scheduleTick();
        })
        .store(cancellables_);
    restartWithStoredSession();
}

// A process that ended during a session (a crash, a new log-in, a quit) may have left the desktop
// silenced or not. While the stored profile says the session still runs, it shows as this machine
// knew it, with its time left and its stop button, and the switch stays as it is until the
// back-end's word or the session's planned end: nothing is switched on the stored word alone.
void FocusSessionRepository::restartWithStoredSession() {
    const auto profile = Preferences::get(PreferenceKeys::userProfile);
    if (!profile || !profile->focusMode || profile->focusMode->durationInSeconds <= 0)
        return;
    const auto& session = *profile->focusMode;
    const qint64 remaining = session.secondsLeft(d_.clock->now());
    handle({E::restarted, session.id, remaining <= 0}, {session, remaining});
    // The countdown's wakes hold this object weakly, which the constructor cannot give yet.
    if (countedAt_)
        d_.clock
            ->after(std::chrono::milliseconds(0),
                    [this] {
                        if (countedAt_)
                            scheduleTick();
                    })
            .store(cancellables_);
}

void FocusSessionRepository::handle(const FocusEvent& event) {
    handle(event, Context());
}

void FocusSessionRepository::handle(const FocusEvent& event, const Context& context) {
    // An action may complete a request at once (a failure before anything was sent): its event
    // waits for the step under way.
    queued_.push_back({event, context});
    if (handling_)
        return;
    handling_ = true;
    while (!queued_.empty()) {
        const auto [next, nextContext] = queued_.front();
        queued_.pop_front();
        const FocusStep step = FocusSessionLife::next(life_, next);
        life_ = step.state;
        for (const auto action : step.actions)
            carryOut(action, nextContext);
        publishRequestState();
    }
    handling_ = false;
}

void FocusSessionRepository::publishRequestState() {
    const auto phase = life_.phase;
    const FocusStartState start = phase == FocusPhase::starting       ? FocusStartState::onItsWay
                                  : phase == FocusPhase::startUnknown ? FocusStartState::unanswered
                                                                      : FocusStartState::none;
    if (startState_.value() != start)
        startState_.send(start);
    // An end owed for a run-out goes on its own: the menu stays usable meanwhile.
    const bool userWrite = life_.startWaits || (life_.inFlight != W::none && life_.inFlight != W::end);
    const bool inProgress = userWrite || updatesOnTheirWay_ > 0;
    if (requestInProgress_.value() != inProgress)
        requestInProgress_.send(inProgress);
}

void FocusSessionRepository::carryOut(FocusAction action, const Context& context) {
    switch (action) {
    case A::showArrived:
    case A::showCopy:
        showSession(*context.session, context.remainingSeconds, action == A::showArrived);
        if (context.timeFrames) {
            timeFrames_.send(*context.timeFrames);
            rememberPlan();
        }
        return;
    case A::clear:
        resetCountdown();
        forgetPlan();
        currentFocusSession_.send(std::nullopt);
        return;
    case A::finish:
        finishHere(context.onTime);
        return;
    case A::markPastEnd:
        lastFocusSession_ = context.session;
        endedSessions_.insert(context.session->id);
        markFocusRecentlyFinished();
        // A session restored long after its end is not chimed for.
        if (context.remainingSeconds >= -9 && Preferences::get(PreferenceKeys::playsound))
            play(QStringLiteral("success_chime"));
        return;
    case A::pauseCountdown:
        stopTimer();
        timerPaused_.send(true);
        return;
    case A::resumeCountdown:
        startTimer();
        return;
    case A::switchOn:
        if (d_.dndHelper)
            d_.dndHelper->turnOn(DNDFeatureType::focus);
        return;
    case A::switchOff:
        if (d_.dndHelper)
            d_.dndHelper->turnOff(DNDFeatureType::focus);
        return;
    case A::keepSwitch:
        if (d_.dndHelper)
            d_.dndHelper->keepUntilDecided(DNDFeatureType::focus);
        return;
    case A::storeSession:
        keepInStoredProfile(context.session);
        return;
    case A::storeNone:
        keepInStoredProfile(std::nullopt);
        return;
    case A::sendStart:
        sendStart();
        return;
    case A::sendEnd:
        // The stop or pause asked now: its callbacks wait for the answer.
        if (context.done || context.failed) {
            endDone_ = context.done;
            endFailed_ = context.failed;
        }
        sendEnd();
        return;
    case A::sendResume:
        sendResume();
        return;
    case A::retryEndLater:
        retryEndLater();
        return;
    case A::endedAtBackEnd:
        if (endedAtBackEnd_)
            endedAtBackEnd_();
        return;
    case A::cancelEndRetry:
        endRetry_.cancel();
        endWaits_.reset();
        return;
    case A::readBackLater:
        readBackWaits_.reset();
        readBackLater();
        return;
    case A::cancelReadBack:
        readBack_.cancel();
        return;
    case A::stopDone:
    case A::pauseDone:
        endFailed_ = nullptr;
        if (const auto done = context.done ? context.done : std::exchange(endDone_, nullptr))
            done();
        return;
    case A::stopFailed:
    case A::pauseFailed:
        endDone_ = nullptr;
        if (const auto failed = context.failed ? context.failed : std::exchange(endFailed_, nullptr))
            failed();
        return;
    case A::startDone:
        // Started at our request: it began now, whatever the two clocks make of its stamp.
        if (startedHere_.isValid())
            startedHere_ = d_.clock->now();
        if (Preferences::get(PreferenceKeys::playsound))
            play(QStringLiteral("startdong"));
        if (start_ && start_->onSuccess)
            std::exchange(start_->onSuccess, nullptr)();
        return;
    }
}

void FocusSessionRepository::backEndHolds(const std::optional<ProfileActiveFocusSession>& session,
                                          qint64 remainingSeconds) {
    // A session ended here stays ended, whatever copy of the profile still names it.
    if (session && endedSessions_.contains(session->id))
        return;
    const bool held = session && session->durationInSeconds > 0;
    handle({E::profileAnswered, held ? session->id : QString(), held && remainingSeconds <= 0},
           {held ? session : std::nullopt, remainingSeconds});
}

void FocusSessionRepository::setActiveFocusSession(const ProfileActiveFocusSession& session) {
    backEndHolds(session, session.secondsLeft(d_.clock->now()));
}

void FocusSessionRepository::restoreFocusSession(const ProfileActiveFocusSession& session,
                                                 qint64 remainingSeconds) {
    backEndHolds(session, remainingSeconds);
}

void FocusSessionRepository::backEndHoldsNoSession() {
    // A paused session lives on here only; any other kept plan belongs to a session that ended
    // while nobody watched it.
    const auto plan = Preferences::get(PreferenceKeys::focusSessionPlan);
    const auto& current = currentFocusSession_.value();
    if (plan && !(current && current->id == plan->sessionId))
        forgetPlan();
    backEndHolds(std::nullopt, 0);
}

void FocusSessionRepository::showSession(const ProfileActiveFocusSession& session, qint64 remainingSeconds,
                                         bool arrived) {
    // A new copy of the same run (a goal change, a skipped break, a refreshed profile) keeps
    // the moment it began here. A start time that does not read measures nothing.
    const auto& previous = currentFocusSession_.value();
    if (!session.elapsedSeconds(d_.clock->now()))
        startedHere_ = QDateTime();
    else if (arrived || !previous || previous->startTime != session.startTime)
        startedHere_ =
            d_.clock->now().addSecs(-std::max<qint64>(0, session.durationInSeconds - remainingSeconds));
    // A session restored after a restart goes on with the frames the user left it with; one that
    // replaces the session of the plan kept makes that plan old.
    if (arrived) {
        timeFrames_.send({});
        takeStoredPlan(session);
    }
    timeRemaining_ = remainingSeconds;
    timePipeline_.send(timeRemaining_);
    lastFocusSession_ = session;
    currentFocusSession_.send(session);
    startTimer();
}

void FocusSessionRepository::takeStoredPlan(const ProfileActiveFocusSession& session) {
    const auto plan = Preferences::get(PreferenceKeys::focusSessionPlan);
    if (!plan)
        return;
    if (plan->sessionId != session.id) {
        forgetPlan();
        return;
    }
    // Frames that do not add up to the session's length are not the ones it runs by (a skip the
    // back-end carried out after the plan was kept, a change made on another device).
    qint64 length = 0;
    for (const auto& frame : plan->frames)
        length += frame.duration;
    if (timeFrames_.value().empty() && length == session.durationInSeconds)
        timeFrames_.send(plan->frames);
}

void FocusSessionRepository::rememberPlan() {
    const auto& session = currentFocusSession_.value();
    if (!session || timeFrames_.value().empty()) {
        forgetPlan();
        return;
    }
    Preferences::set(PreferenceKeys::focusSessionPlan,
                     std::optional<FocusSessionPlan>(FocusSessionPlan{session->id, timeFrames_.value()}));
}

void FocusSessionRepository::forgetPlan() {
    if (Preferences::get(PreferenceKeys::focusSessionPlan))
        Preferences::remove(PreferenceKeys::focusSessionPlan);
}

qint64 FocusSessionRepository::timeRemaining() const {
    // Between the countdown's wakes, the seconds that passed since it last counted.
    if (!countedAt_ || timeRemaining_ < 1)
        return timeRemaining_;
    const qint64 passed = std::max<qint64>(0, countedAt_->msecsTo(d_.clock->now()) / 1000);
    return std::max<qint64>(0, timeRemaining_ - passed);
}

void FocusSessionRepository::setSecondsShown(bool shown) {
    secondsShown_ = std::max(0, secondsShown_ + (shown ? 1 : -1));
    if (!countedAt_)
        return;
    // A view coming on screen shows the seconds a coarse wait let pass at once.
    if (const qint64 passed = countedAt_->msecsTo(d_.clock->now()) / 1000;
        shown && passed >= 1 && timeRemaining_ >= 1) {
        countedAt_ = countedAt_->addSecs(passed);
        timeRemaining_ = std::max<qint64>(0, timeRemaining_ - passed);
        timePipeline_.send(timeRemaining_);
    }
    scheduleTick();
}

void FocusSessionRepository::startTimer() {
    // Counts down from the seconds the caller set: what the last countdown counted is not folded in.
    timer_.cancel();
    countedAt_ = d_.clock->now();
    scheduleTick();
    timerPaused_.send(false);
}

void FocusSessionRepository::stopTimer() {
    timeRemaining_ = timeRemaining();
    countedAt_.reset();
    ++timerGeneration_;
    timer_.cancel();
}

qint64 FocusSessionRepository::secondsToCount() const {
    return std::max<qint64>(1, countedAt_->msecsTo(d_.clock->now()) / 1000);
}

qint64 FocusSessionRepository::secondsToNextWake() const {
    const qint64 r = timeRemaining_;
    if (secondsShown_ > 0 || r < 1)
        return 1;
    // Nothing on screen counts: the status item's title works its minutes out from the clock at
    // its own refresh, so the countdown wakes only for the end and the current time frame's end.
    qint64 next = r;
    const qint64 elapsed = (lastFocusSession_ ? lastFocusSession_->durationInSeconds : 0) - r;
    qint64 frameEnd = 0;
    for (const auto& frame : timeFrames_.value()) {
        frameEnd += frame.duration;
        if (const qint64 left = frameEnd - elapsed; left > 0) {
            next = std::min(next, left);
            break;
        }
    }
    return std::max<qint64>(next, 1);
}

void FocusSessionRepository::scheduleTick() {
    const auto self = weak();
    const quint64 generation = ++timerGeneration_;
    const qint64 due = secondsToNextWake() * 1000 - countedAt_->msecsTo(d_.clock->now());
    timer_ = d_.clock->after(std::chrono::milliseconds(std::max<qint64>(due, 0)), [self, generation] {
        const auto repository = self.lock();
        if (!repository || generation != repository->timerGeneration_ || !repository->countedAt_)
            return;
        const qint64 seconds = repository->secondsToCount();
        repository->countedAt_ = repository->countedAt_->addSecs(seconds);
        repository->tick(seconds);
        // Unless the tick ended or replaced the countdown.
        if (generation == repository->timerGeneration_ && repository->countedAt_)
            repository->scheduleTick();
    });
}

void FocusSessionRepository::tick(qint64 seconds) {
    const qint64 r = timeRemaining_;
    if (r >= 1) {
        timeRemaining_ = std::max<qint64>(0, r - seconds);
        timePipeline_.send(timeRemaining_);
        return;
    }
    // Ran out. The planned end is the end, whether or not the back-end can be told now: the
    // session ends here and the desktop speaks again; the back-end hears of it when it answers.
    const auto session = currentFocusSession_.value();
    if (!session) {
        resetCountdown();
        return;
    }
    Context context{session, r};
    // A session restored long after its end is not chimed for.
    context.onTime = r >= -9;
    handle({E::plannedEndPassed, session->id}, context);
}

void FocusSessionRepository::finishHere(bool onTime) {
    if (lastFocusSession_) {
        lastFocusSession_->durationInSeconds = measuredLength();
        timeFrames_.send({});
    }
    resetCountdown();
    markFocusRecentlyFinished();
    if (onTime && Preferences::get(PreferenceKeys::playsound))
        play(QStringLiteral("success_chime"));
    if (const auto& session = currentFocusSession_.value())
        endedSessions_.insert(session->id);
    forgetPlan();
    currentFocusSession_.send(std::nullopt);
}

void FocusSessionRepository::resetCountdown() {
    stopTimer();
    timeRemaining_ = 0;
    timePipeline_.send(0);
    timerPaused_.send(false);
}

qint64 FocusSessionRepository::measuredLength() const {
    if (!startedHere_.isValid())
        return 0;
    return std::max<qint64>(0, startedHere_.secsTo(d_.clock->now()));
}

void FocusSessionRepository::markFocusRecentlyFinished() {
    if (!lastFocusSession_ || lastFocusSession_->durationInSeconds < 60)
        return;
    focusRecentlyFinished_.send(true);
    // Each window keeps its own reset, as the window is short and the flag only a mark.
    const auto self = weak();
    d_.clock
        ->after(recentlyFinishedWindow,
                [self] {
                    if (const auto repository = self.lock())
                        repository->focusRecentlyFinished_.send(false);
                })
        .store(cancellables_);
}

void FocusSessionRepository::play(const QString& name) {
    if (!d_.sound)
        return;
    d_.clock->post([sound = d_.sound, name] { sound->play(name); });
}

void FocusSessionRepository::log(const char* event) {
    if (d_.logEvent)
        d_.logEvent(QString::fromLatin1(event));
}

FocusModeSlackStatusSettings FocusSessionRepository::slackSettings(const std::optional<QString>& goal) const {
    const auto profile = Preferences::get(PreferenceKeys::userProfile);
    const auto& settings = profile ? profile->settings : std::nullopt;
    FocusModeSlackStatusSettings slack;
    slack.snoozeNotifications = settings && settings->slack_pauseNotificationsInFocus
                                    ? *settings->slack_pauseNotificationsInFocus
                                    : true;
    const bool shareGoal = settings && settings->slack_shareFocusGoalInStatus.value_or(false);
    const QString via = QStringLiteral(" (via ") + d_.webSiteDomain + QLatin1Char(')');
    slack.status = goal && !goal->isEmpty() && shareGoal ? QStringLiteral("Focusing on: ") + *goal + via
                                                         : QStringLiteral("in focus mode") + via;
    slack.emoji = QStringLiteral(":umbrella:");
    return slack;
}

// A goal change or a skipped break: a new copy of the session shown, which the back-end answers.
void FocusSessionRepository::updateLeaves() {
    writeLeaves();
    ++updatesOnTheirWay_;
    stopTimer();
    publishRequestState();
}

void FocusSessionRepository::updateAnswered(const std::optional<ProfileActiveFocusSession>& session) {
    writeAnswered();
    --updatesOnTheirWay_;
    const bool shown =
        session && currentFocusSession_.value() && currentFocusSession_.value()->id == session->id;
    if (shown) {
        showSession(*session, session->secondsLeft(d_.clock->now()), false);
        keepInStoredProfile(session);
    } else if (currentFocusSession_.value() && !timerPaused_.value()) {
        // The countdown goes on from the seconds it kept.
        startTimer();
    }
    publishRequestState();
}

} // namespace kavri
