// The focus writes the repository sends (start, stop and pause, resume, goal changes and skipped
// breaks) and the read-back of a start with no answer; each answer goes to the session's life.

#include "focus/FocusSessionRepository.h"

#include "account/UserProfilePreference.h"
#include "core/PreferenceKeys.h"
#include "platform/Preferences.h"

namespace kavri {

namespace {

using E = FocusEventKind;
using W = FocusWrite;

NetworkingError noSessionToUpdate() {
    return NetworkingError(APIErrorCode::noActiveFocusSessionToUpdate, std::nullopt,
                           QStringLiteral("No active focus session to update."));
}

// An end is repeatable: one the back-end did not answer in time is sent again (a connection lost
// before the answer the transport already sent again). The user's stop or pause that failed
// otherwise is refused: the session runs on, and says so. An end owed for a run-out is sent again
// while the failure may go through later.
FocusEventKind endFailure(const NetworkingError& error, FocusWrite write) {
    if (answerLate(error))
        return E::endUnanswered;
    if (write == W::end && mayGoThroughLater(error))
        return E::endUnanswered;
    return E::endRefused;
}

} // namespace

void FocusSessionRepository::startFocusSession(const QString& goal, qint64 durationInMinutes,
                                               const std::vector<FocusTimeFrame>& timeFrames,
                                               std::function<void()> onSuccess) {
    if (Preferences::get(PreferenceKeys::focusBelatedFocusNeverUsed))
        Preferences::set(PreferenceKeys::focusBelatedFocusNeverUsed, false);
    // One start at a time: a start the life does not take leaves the pending one's request and
    // callback as they are.
    if (FocusSessionLife::next(life_, {E::startAsked}).state == life_)
        return;
    start_ = PendingStart{FocusStartRequest{goal, durationInMinutes * 60, slackSettings(goal)},
                          timeFrames,
                          std::move(onSuccess),
                          {}};
    handle({E::startAsked});
}

void FocusSessionRepository::writeLeaves() {
    ++focusWrites_;
    ++writesOnTheirWay_;
}

void FocusSessionRepository::writeAnswered() {
    ++focusWrites_;
    writesOnTheirWay_ = std::max(0, writesOnTheirWay_ - 1);
}

void FocusSessionRepository::sendStart() {
    start_->origin = startOrigin();
    writeLeaves();
    const auto self = weak();
    sinkUntilDone<ProfileActiveFocusSession, NetworkingError>(
        d_.focusService->startFocus(start_->request, start_->origin),
        [self](const ProfileActiveFocusSession& session) {
            const auto repository = self.lock();
            if (!repository)
                return;
            repository->writeAnswered();
            Context context{session, session.secondsLeft(repository->d_.clock->now())};
            context.timeFrames = repository->start_->timeFrames;
            repository->handle({E::startAnswered, session.id}, context);
        },
        [self](const Completion<NetworkingError>& completion) {
            const auto repository = self.lock();
            if (!repository || !completion.isFailure())
                return;
            repository->writeAnswered();
            repository->log("focusEventStartFailed");
            repository->handle({answerLate(completion.error()) ? E::startLate : E::startRefused});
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
    if (!life_.owedEndId.isEmpty() && !origin.knownSessionIds.contains(life_.owedEndId))
        origin.knownSessionIds << life_.owedEndId;
    return origin;
}

// A start not answered in time may yet be carried out: the profile is read a few times, later
// and later, and the session shows once the back-end holds it. Sent again, it could make a
// second session and a second calendar event.
void FocusSessionRepository::readBackLater() {
    const auto self = weak();
    readBack_ = d_.clock->after(readBackWaits_.next(), [self] {
        const auto repository = self.lock();
        if (!repository || repository->life_.phase != FocusPhase::startUnknown)
            return;
        const auto& start = *repository->start_;
        sinkUntilDone<std::optional<ProfileActiveFocusSession>, NetworkingError>(
            repository->d_.focusService->startedSession(start.request, start.origin),
            [self](const std::optional<ProfileActiveFocusSession>& found) {
                const auto repository = self.lock();
                if (!repository || repository->life_.phase != FocusPhase::startUnknown)
                    return;
                if (found) {
                    Context context{found, found->secondsLeft(repository->d_.clock->now())};
                    context.timeFrames = repository->start_->timeFrames;
                    repository->handle({E::readBackFound, found->id}, context);
                } else {
                    repository->readBackAgain();
                }
            },
            [self](const Completion<NetworkingError>& completion) {
                const auto repository = self.lock();
                if (repository && completion.isFailure() &&
                    repository->life_.phase == FocusPhase::startUnknown)
                    repository->readBackAgain();
            });
    });
}

void FocusSessionRepository::readBackAgain() {
    if (readBackWaits_.reachedLongest())
        handle({E::readBacksOver});
    else
        readBackLater();
}

void FocusSessionRepository::endFocusSession(bool completed, std::function<void()> onSuccess,
                                             std::function<void()> onFailure) {
    if (!currentFocusSession_.value())
        resetCountdown();
    Context context;
    context.done = std::move(onSuccess);
    context.failed = std::move(onFailure);
    handle({completed ? E::stopAsked : E::pauseAsked}, context);
}

void FocusSessionRepository::sendEnd() {
    endRetry_.cancel();
    // The caller's callbacks wait for the answer.
    const FocusWrite write = life_.inFlight;
    writeLeaves();
    const auto self = weak();
    sinkUntilDone<EmptyResponse, NetworkingError>(
        d_.focusService->endFocus(),
        [self](const EmptyResponse&) {
            const auto repository = self.lock();
            if (!repository)
                return;
            repository->writeAnswered();
            repository->endWaits_.reset();
            repository->log("focusEventEnded");
            repository->handle({E::endAnswered});
        },
        [self, write](const Completion<NetworkingError>& completion) {
            const auto repository = self.lock();
            if (!repository || !completion.isFailure())
                return;
            repository->writeAnswered();
            repository->log("focusEventEndFailed");
            repository->handle({endFailure(completion.error(), write)});
        });
}

void FocusSessionRepository::retryEndLater() {
    const auto self = weak();
    endRetry_ = d_.clock->after(endWaits_.next(), [self] {
        if (const auto repository = self.lock())
            repository->handle({E::endRetryDue});
    });
}

void FocusSessionRepository::resumeFocusSession() {
    handle({E::resumeAsked});
}

void FocusSessionRepository::sendResume() {
    const auto session = currentFocusSession_.value();
    FocusStartRequest request{session->goal, timeRemaining_, slackSettings(session->goal)};
    writeLeaves();
    const auto self = weak();
    sinkUntilDone<ProfileActiveFocusSession, NetworkingError>(
        d_.focusService->startFocus(request, startOrigin()),
        // The answer is not applied: the countdown goes on against the plan of the first start.
        // It is what the back-end holds now, and what a restart waits for.
        [self](const ProfileActiveFocusSession& resumed) {
            const auto repository = self.lock();
            if (!repository)
                return;
            repository->writeAnswered();
            repository->handle({E::resumeAnswered, resumed.id}, {resumed, 0});
        },
        [self](const Completion<NetworkingError>& completion) {
            const auto repository = self.lock();
            if (!repository || !completion.isFailure())
                return;
            repository->writeAnswered();
            repository->log("focusEventStartFailed");
            repository->handle({E::resumeFailed});
        });
}

Publisher<ProfileActiveFocusSession, NetworkingError>
FocusSessionRepository::updateFocusGoal(const QString& goal) {
    if (!currentFocusSession_.value()) {
        resetCountdown();
        return fail<ProfileActiveFocusSession, NetworkingError>(noSessionToUpdate());
    }
    updateLeaves();
    const auto self = weak();
    FocusUpdateRequest request;
    request.goal = goal;
    return d_.focusService->updateFocus(request).handleEvents(
        [self](const ProfileActiveFocusSession& session) {
            const auto repository = self.lock();
            if (!repository)
                return;
            repository->log("focusEventUpdated");
            repository->updateAnswered(session);
        },
        [self](const Completion<NetworkingError>& completion) {
            const auto repository = self.lock();
            if (!repository || !completion.isFailure())
                return;
            repository->log("focusEventUpdateFailed");
            repository->updateAnswered(std::nullopt);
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
    updateLeaves();
    FocusUpdateRequest request;
    request.extensionInSeconds = -skippedSeconds;
    const auto self = weak();
    sinkUntilDone<ProfileActiveFocusSession, NetworkingError>(
        d_.focusService->updateFocus(request),
        [self, index, elapsedSeconds, onSuccess](const ProfileActiveFocusSession& session) {
            const auto repository = self.lock();
            if (!repository)
                return;
            repository->log("focusEventUpdated");
            repository->updateAnswered(session);
            auto frames = repository->timeFrames_.value();
            if (index >= 0 && index < int(frames.size())) {
                frames[std::size_t(index)].duration = elapsedSeconds;
                repository->timeFrames_.send(frames);
                // What the user skipped stays skipped, also after a restart.
                repository->rememberPlan();
            }
            if (onSuccess)
                onSuccess();
        },
        [self, onFailure](const Completion<NetworkingError>& completion) {
            const auto repository = self.lock();
            if (!repository || !completion.isFailure())
                return;
            repository->log("focusEventUpdateFailed");
            repository->updateAnswered(std::nullopt);
            if (onFailure)
                onFailure(completion.error());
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
