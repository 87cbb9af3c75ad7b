#include "focus/FocusSessionRepository.h"

#include "account/UserProfilePreference.h"
#include "core/Iso8601.h"
#include "core/PreferenceKeys.h"
#include "focus/FocusSessionPlan.h"
#include "platform/Preferences.h"

#include <algorithm>

namespace kavri {

namespace {

constexpr std::chrono::milliseconds recentlyFinishedWindow{7000};

NetworkingError noSessionToUpdate() {
    return NetworkingError(APIErrorCode::noActiveFocusSessionToUpdate, std::nullopt,
                           QStringLiteral("No active focus session to update."));
}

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
    // It lives and answers only as long as this repository, which it may therefore hold plainly.
    owedEnd_ = std::make_shared<OwedFocusEnd>(
        OwedFocusEnd::Dependencies{d_.clock, d_.focusService, [this](const char* event) { log(event); },
                                   [this] {
                                       keepInStoredProfile(std::nullopt);
                                       if (endedAtBackEnd_)
                                           endedAtBackEnd_();
                                   }});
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
    keepSwitchForStoredSession();
}

// A process that ended during a session (a crash, a new log-in, a quit) may have left the desktop
// silenced or not. While the stored profile says the session still runs, the switch stays as it
// is until the back-end answers or the session's planned end, whichever comes first: the restore
// of a session the back-end still holds switches on; a fresh profile without one, or the planned
// end reached with no answer (the back-end out of reach), undoes a silence left on. Nothing is
// switched on the stored word alone. Meanwhile the session shows as this machine knew it, with
// its time left, so that a silence the user sees has its stop button; a fresh profile without it
// takes it away.
void FocusSessionRepository::keepSwitchForStoredSession() {
    const auto profile = Preferences::get(PreferenceKeys::userProfile);
    if (!profile || !profile->focusMode)
        return;
    const auto& session = *profile->focusMode;
    const qint64 remaining = session.durationInSeconds - session.elapsedSeconds(d_.clock->now()).value_or(0);
    if (remaining <= 0)
        return;
    showSession(session, remaining, true);
    storedSessionUnconfirmed_ = true;
    // The countdown's wakes hold this object weakly, which the constructor cannot give yet.
    d_.clock
        ->after(std::chrono::milliseconds(0),
                [this] {
                    if (countedAt_)
                        scheduleTick();
                })
        .store(cancellables_);
    if (d_.dndHelper)
        d_.dndHelper->keepUntilDecided(DNDFeatureType::focus);
    // Made in the constructor, before any owner exists: the subscriptions, members, end with
    // this object, so they hold `this` plainly. A session that arrives, or an end or a pause the
    // back-end answered, ends the wait itself. Unconfirmed at its planned end, the session is not
    // ended at the back-end from here: a later profile that still holds it brings it back, ended
    // then as any session past its end.
    const auto letGo = [this] {
        // Ending the watch or the timer may destroy this closure: only the copy is used after.
        auto* const self = this;
        if (self->d_.dndHelper)
            self->d_.dndHelper->turnOff(DNDFeatureType::focus);
        self->stopWaitingForStoredSession();
        self->resetCountdown();
        self->currentFocusSession_.send(std::nullopt);
    };
    auto first = std::make_shared<bool>(true);
    storedProfileWatch_ = Preferences::publisher(PreferenceKeys::userProfile)
                              .sink([letGo, first](const std::optional<UserProfile>& fresh) {
                                  if (!std::exchange(*first, false) && !(fresh && fresh->focusMode))
                                      letGo();
                              });
    storedSessionEnd_ = d_.clock->at(d_.clock->now().addSecs(remaining), letGo);
}

void FocusSessionRepository::stopWaitingForStoredSession() {
    storedSessionUnconfirmed_ = false;
    storedSessionEnd_.cancel();
    storedProfileWatch_.cancel();
}

// The back-end's answer to a start or a change made here.
void FocusSessionRepository::setActiveFocusSession(const ProfileActiveFocusSession& session) {
    if (endedSessions_.contains(session.id))
        return;
    restoreFocusSession(session,
                        session.durationInSeconds - session.elapsedSeconds(d_.clock->now()).value_or(0));
    keepInStoredProfile(session);
}

void FocusSessionRepository::restoreFocusSession(const ProfileActiveFocusSession& session,
                                                 qint64 remainingSeconds) {
    // A copy of a profile fetched before the end still carries the session: it stays ended.
    if (endedSessions_.contains(session.id))
        return;
    // A session new here (started, restored after a restart, or the back-end's word on the one
    // shown from the stored profile) silences the desktop at once.
    const auto& previous = currentFocusSession_.value();
    const bool arrived = !previous || previous->id != session.id;
    const bool confirmed = storedSessionUnconfirmed_;
    if (arrived || confirmed)
        stopWaitingForStoredSession();
    // The back-end holds another session now: an end sent for the old one would end this one.
    if (arrived)
        owedEnd_->drop();
    showSession(session, remainingSeconds, arrived);
    if ((arrived || confirmed) && d_.dndHelper)
        d_.dndHelper->turnOn(DNDFeatureType::focus);
}

void FocusSessionRepository::showSession(const ProfileActiveFocusSession& session, qint64 remainingSeconds,
                                         bool arrived) {
    // A new copy of the same run (a goal change, a skipped break, a refreshed profile) keeps
    // the moment it began here. A start time that does not read measures nothing.
    const auto& previous = currentFocusSession_.value();
    if (!session.elapsedSeconds(d_.clock->now()))
        startedHere_ = QDateTime();
    else if (arrived || previous->startTime != session.startTime)
        startedHere_ =
            d_.clock->now().addSecs(-std::max<qint64>(0, session.durationInSeconds - remainingSeconds));
    // A session restored after a restart goes on with the frames the user left it with; one that
    // replaces the session of the plan kept makes that plan old.
    if (arrived)
        takeStoredPlan(session);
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

void FocusSessionRepository::backEndHoldsNoSession() {
    // A paused session lives on here only; any other kept plan belongs to a session that ended
    // while nobody watched it.
    const auto plan = Preferences::get(PreferenceKeys::focusSessionPlan);
    const auto& current = currentFocusSession_.value();
    if (plan && !(current && current->id == plan->sessionId))
        forgetPlan();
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
    // A session restored long after its end is not chimed for.
    const bool announced = r >= -9;
    if (announced) {
        markFocusRecentlyFinished();
        if (Preferences::get(PreferenceKeys::playsound))
            play(QStringLiteral("success_chime"));
    }
    finishHere(session->id, announced);
    owedEnd_->owe(session->id);
}

void FocusSessionRepository::finishHere(const QString& sessionId, bool announced) {
    if (lastFocusSession_) {
        lastFocusSession_->durationInSeconds = measuredLength();
        timeFrames_.send({});
    }
    resetCountdown();
    if (!announced)
        markFocusRecentlyFinished();
    endedSessions_.insert(sessionId);
    forgetPlan();
    currentFocusSession_.send(std::nullopt);
    keepInStoredProfile(std::nullopt);
    if (d_.dndHelper)
        d_.dndHelper->turnOff(DNDFeatureType::focus);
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

void FocusSessionRepository::startFocusSession(const QString& goal, qint64 durationInMinutes,
                                               const std::vector<FocusTimeFrame>& timeFrames,
                                               std::function<void()> onSuccess) {
    if (Preferences::get(PreferenceKeys::focusBelatedFocusNeverUsed))
        Preferences::set(PreferenceKeys::focusBelatedFocusNeverUsed, false);
    requestInProgress_.send(true);
    lateStartRead_.cancel();
    lastStartLate_ = false;
    const auto self = weak();
    owedEnd_->beforeStart([self, goal, durationInMinutes, timeFrames, onSuccess] {
        if (const auto repository = self.lock())
            repository->sendStart(goal, durationInMinutes, timeFrames, onSuccess);
    });
}

void FocusSessionRepository::sendStart(const QString& goal, qint64 durationInMinutes,
                                       const std::vector<FocusTimeFrame>& timeFrames,
                                       std::function<void()> onSuccess) {
    FocusStartRequest request{goal, durationInMinutes * 60, slackSettings(goal)};
    const auto self = weak();
    const FocusStartOrigin origin = startOrigin();
    sinkUntilDone<ProfileActiveFocusSession, NetworkingError>(
        d_.focusService->startFocus(request, origin),
        [self, timeFrames, onSuccess](const ProfileActiveFocusSession& session) {
            const auto repository = self.lock();
            if (!repository)
                return;
            repository->requestInProgress_.send(false);
            repository->takeStart(session, timeFrames);
            // Started at our request: it began now, whatever the two clocks make of its stamp.
            if (repository->startedHere_.isValid())
                repository->startedHere_ = repository->d_.clock->now();
            if (Preferences::get(PreferenceKeys::playsound))
                repository->play(QStringLiteral("startdong"));
            if (onSuccess)
                onSuccess();
        },
        [self, request, origin, timeFrames](const Completion<NetworkingError>& completion) {
            const auto repository = self.lock();
            if (!repository || !completion.isFailure())
                return;
            repository->log("focusEventStartFailed");
            repository->owedEnd_->startFailed();
            repository->lastStartLate_ = answerLate(completion.error());
            if (repository->lastStartLate_) {
                repository->lateStartWaits_.reset();
                repository->readLateStart(request, origin, timeFrames);
            }
            repository->requestInProgress_.send(false);
        });
}

FocusStartOrigin FocusSessionRepository::startOrigin() const {
    FocusStartOrigin origin;
    origin.sentAt = d_.clock->now();
    if (const auto& running = currentFocusSession_.value())
        origin.knownSessionIds << running->id;
    // A session the last profile named, which may be another device's that this one never showed.
    const auto profile = Preferences::get(PreferenceKeys::userProfile);
    if (profile && profile->focusMode && !origin.knownSessionIds.contains(profile->focusMode->id))
        origin.knownSessionIds << profile->focusMode->id;
    // A session ended here whose end the back-end has not taken yet may still run there.
    if (const auto& owed = owedEnd_->sessionId(); owed && !origin.knownSessionIds.contains(*owed))
        origin.knownSessionIds << *owed;
    return origin;
}

void FocusSessionRepository::takeStart(const ProfileActiveFocusSession& session,
                                       const std::vector<FocusTimeFrame>& timeFrames) {
    ++writesAnswered_;
    setActiveFocusSession(session);
    timeFrames_.send(timeFrames);
    rememberPlan();
}

// A start not answered in time may yet be carried out: the profile is read a few times, later
// and later, and the session shows once the back-end holds it. Sent again, it could make a
// second session and a second calendar event.
void FocusSessionRepository::readLateStart(const FocusStartRequest& request, const FocusStartOrigin& origin,
                                           const std::vector<FocusTimeFrame>& timeFrames) {
    if (lateStartWaits_.reachedLongest())
        return;
    const auto self = weak();
    lateStartRead_ = d_.clock->after(lateStartWaits_.next(), [self, request, origin, timeFrames] {
        const auto repository = self.lock();
        // A session that runs here now (started again, or brought by a profile) ends the wait.
        if (!repository || repository->currentFocusSession_.value())
            return;
        sinkUntilDone<std::optional<ProfileActiveFocusSession>, NetworkingError>(
            repository->d_.focusService->startedSession(request, origin),
            [self, request, origin, timeFrames](const std::optional<ProfileActiveFocusSession>& found) {
                const auto repository = self.lock();
                if (!repository || repository->currentFocusSession_.value())
                    return;
                if (found)
                    repository->takeStart(*found, timeFrames);
                else
                    repository->readLateStart(request, origin, timeFrames);
            },
            [self, request, origin, timeFrames](const Completion<NetworkingError>& completion) {
                const auto repository = self.lock();
                if (repository && completion.isFailure())
                    repository->readLateStart(request, origin, timeFrames);
            });
    });
}

void FocusSessionRepository::endFocusSession(bool completed, std::function<void()> onSuccess,
                                             std::function<void()> onFailure) {
    if (!currentFocusSession_.value()) {
        resetCountdown();
        if (onSuccess)
            onSuccess();
        return;
    }
    requestInProgress_.send(true);
    const auto self = weak();
    const QString sessionId = currentFocusSession_.value()->id;
    sinkUntilDone<EmptyResponse, NetworkingError>(
        d_.focusService->endFocus(),
        [self, completed, onSuccess, sessionId](const EmptyResponse&) {
            const auto repository = self.lock();
            if (!repository)
                return;
            ++repository->writesAnswered_;
            repository->stopWaitingForStoredSession();
            repository->log("focusEventEnded");
            if (completed) {
                // Unless its run-out finished it here meanwhile.
                const auto& current = repository->currentFocusSession_.value();
                if (current && current->id == sessionId)
                    repository->finishHere(sessionId, false);
            } else {
                repository->stopTimer();
                repository->timerPaused_.send(true);
                // The back-end holds no session while it is paused.
                keepInStoredProfile(std::nullopt);
                if (repository->d_.dndHelper)
                    repository->d_.dndHelper->turnOff(DNDFeatureType::focus);
            }
            if (repository->endedAtBackEnd_)
                repository->endedAtBackEnd_();
            if (onSuccess)
                onSuccess();
            repository->requestInProgress_.send(false);
        },
        [self, onFailure](const Completion<NetworkingError>& completion) {
            const auto repository = self.lock();
            if (!repository || !completion.isFailure())
                return;
            repository->log("focusEventEndFailed");
            if (onFailure)
                onFailure();
            repository->requestInProgress_.send(false);
        });
}

void FocusSessionRepository::resumeFocusSession() {
    const auto session = currentFocusSession_.value();
    if (!session)
        return;
    FocusStartRequest request{session->goal, timeRemaining_, slackSettings(session->goal)};
    requestInProgress_.send(true);
    const auto self = weak();
    sinkUntilDone<ProfileActiveFocusSession, NetworkingError>(
        d_.focusService->startFocus(request, startOrigin()),
        // The answer is not applied: the countdown goes on against the plan of the first start.
        // It is what the back-end holds now, and what a restart waits for.
        [self](const ProfileActiveFocusSession& resumed) {
            const auto repository = self.lock();
            if (!repository)
                return;
            ++repository->writesAnswered_;
            keepInStoredProfile(resumed);
            repository->startTimer();
            repository->requestInProgress_.send(false);
            if (repository->d_.dndHelper)
                repository->d_.dndHelper->turnOn(DNDFeatureType::focus);
        },
        [self](const Completion<NetworkingError>& completion) {
            const auto repository = self.lock();
            if (!repository || !completion.isFailure())
                return;
            repository->log("focusEventStartFailed");
            repository->requestInProgress_.send(false);
        });
}

Publisher<ProfileActiveFocusSession, NetworkingError>
FocusSessionRepository::updateFocusGoal(const QString& goal) {
    if (!currentFocusSession_.value()) {
        resetCountdown();
        return fail<ProfileActiveFocusSession, NetworkingError>(noSessionToUpdate());
    }
    requestInProgress_.send(true);
    stopTimer();
    const auto self = weak();
    FocusUpdateRequest request;
    request.goal = goal;
    return d_.focusService->updateFocus(request).handleEvents(
        [self](const ProfileActiveFocusSession& session) {
            const auto repository = self.lock();
            if (!repository)
                return;
            ++repository->writesAnswered_;
            repository->log("focusEventUpdated");
            repository->setActiveFocusSession(session);
            repository->requestInProgress_.send(false);
        },
        [self](const Completion<NetworkingError>& completion) {
            const auto repository = self.lock();
            if (!repository)
                return;
            if (completion.isFailure()) {
                repository->log("focusEventUpdateFailed");
                // The countdown goes on from the seconds it kept.
                if (repository->currentFocusSession_.value())
                    repository->startTimer();
            }
            repository->requestInProgress_.send(false);
        });
}

void FocusSessionRepository::updateTimeFrame(int index, qint64 skippedSeconds, qint64 elapsedSeconds,
                                             std::function<void()> onSuccess,
                                             std::function<void(const NetworkingError&)> onFailure) {
    if (!currentFocusSession_.value()) {
        resetCountdown();
        if (onSuccess)
            onSuccess();
        return;
    }
    requestInProgress_.send(true);
    stopTimer();
    FocusUpdateRequest request;
    request.extensionInSeconds = -skippedSeconds;
    const auto self = weak();
    sinkUntilDone<ProfileActiveFocusSession, NetworkingError>(
        d_.focusService->updateFocus(request),
        [self, index, elapsedSeconds, onSuccess](const ProfileActiveFocusSession& session) {
            const auto repository = self.lock();
            if (!repository)
                return;
            ++repository->writesAnswered_;
            repository->log("focusEventUpdated");
            repository->setActiveFocusSession(session);
            auto frames = repository->timeFrames_.value();
            if (index >= 0 && index < int(frames.size())) {
                frames[std::size_t(index)].duration = elapsedSeconds;
                repository->timeFrames_.send(frames);
                // What the user skipped stays skipped, also after a restart.
                repository->rememberPlan();
            }
            if (onSuccess)
                onSuccess();
            repository->requestInProgress_.send(false);
        },
        [self, onFailure](const Completion<NetworkingError>& completion) {
            const auto repository = self.lock();
            if (!repository || !completion.isFailure())
                return;
            repository->log("focusEventUpdateFailed");
            if (repository->currentFocusSession_.value())
                repository->startTimer();
            if (onFailure)
                onFailure(completion.error());
            repository->requestInProgress_.send(false);
        });
}

void FocusSessionRepository::toggleDoNotDisturbForFocusSession(
    const std::optional<ProfileActiveFocusSession>& session) {
    if (!d_.dndHelper)
        return;
    if (session)
        d_.dndHelper->turnOn(DNDFeatureType::focus);
    else
        d_.dndHelper->turnOff(DNDFeatureType::focus);
}

} // namespace kavri
