// The focus writes the repository sends (start, stop and pause, resume, goal changes and skipped
// breaks) and the read-back of a start with no answer; each answer goes to the session's life.

#include "focus/FocusSessionRepository.h"

#include "account/UserProfileManagement.h"
#include "account/UserProfilePreference.h"
#include "core/PreferenceKeys.h"
#include "focus/FocusService.h"
#include "platform/Preferences.h"

namespace kavri {

namespace {

using E = FocusEventKind;
using W = FocusWrite;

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
                                               std::function<void(FocusStartOutcome)> outcome) {
    if (Preferences::get(PreferenceKeys::focusBelatedFocusNeverUsed))
        Preferences::set(PreferenceKeys::focusBelatedFocusNeverUsed, false);
    Context context;
    context.start = PendingFocusStart{
        FocusStartRequest{goal, durationInMinutes * 60, focusChatStatus(goal, d_.webSiteDomain)},
        timeFrames,
        {}};
    context.startOutcome = std::move(outcome);
    handle({E::startAsked}, std::move(context));
}

// A start, or the resume of the paused session: a start with the seconds that were left. The
// answer to a resume is not applied: the countdown goes on against the plan of the first start.
// It is what the back-end holds now, and what a restart waits for.
void FocusSessionRepository::sendStart(bool resume) {
    if (resume) {
        auto session = currentFocusSession_.value();
        // A goal change still on its way was asked after the goal shown: the resume takes it to the
        // back-end's new session, and the session here shows it.
        if (session && askedGoal_ && session->goal != askedGoal_) {
            session->goal = askedGoal_;
            lastFocusSession_ = session;
            currentFocusSession_.send(session);
        }
        const auto goal = session ? session->goal : std::nullopt;
        start_ = PendingFocusStart{
            FocusStartRequest{goal, countdown_.remaining(), focusChatStatus(goal, d_.webSiteDomain)},
            timeFrames_.value(),
            {}};
    }
    start_->origin = startOrigin();
    writeLeaves();
    const auto self = weak();
    sinkUntilDone<StartReadBack, NetworkingError>(
        d_.focusService->startFocus(start_->request, start_->origin),
        [self, resume](const StartReadBack& answer) {
            const auto repository = self.lock();
            if (!repository)
                return;
            repository->writeAnswered();
            if (!answer.thisStart) {
                repository->startOvertaken(answer);
                return;
            }
            Context context = repository->arriving(*answer.session);
            if (resume)
                context.remainingSeconds = repository->countdown_.remaining();
            else
                context.timeFrames = repository->start_->frames;
            repository->handle({E::startAnswered, answer.session->id}, context);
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

// The start's answer was lost, and the profile read since names another session begun after the
// start left: another device's start overtook it. As for a start with no answer, that session is
// the back-end's word and the start is not sent again; its caller hears that a session shows.
void FocusSessionRepository::startOvertaken(const StartReadBack& read) {
    const auto caller = std::exchange(startCaller_, nullptr);
    handle({E::startLate});
    readBackAnswered(read, true);
    if (caller)
        caller(life_.sessionId.isEmpty() ? FocusStartOutcome::unanswered : FocusStartOutcome::sessionShows);
}

FocusStartOrigin FocusSessionRepository::startOrigin() const {
    FocusStartOrigin origin;
    origin.sentAt = d_.clock->now();
    origin.leftAt = d_.clock->elapsed();
    if (const auto& running = currentFocusSession_.value())
        origin.knownSessionIds << running->id;
    // A session the last profile named, which may be another device's that this one never showed.
    const auto profile = Preferences::get(PreferenceKeys::userProfile);
    if (profile && profile->focusMode && !origin.knownSessionIds.contains(profile->focusMode->id))
        origin.knownSessionIds << profile->focusMode->id;
    // Sessions ended here whose end the back-end may not have taken yet may still run there.
    for (const auto& id : {life_.owedEndId, life_.endedId})
        if (!id.isEmpty() && !origin.knownSessionIds.contains(id))
            origin.knownSessionIds << id;
    return origin;
}

// A start not answered in time may yet be carried out: the profile is read a few times, later
// and later, and the session shows once the back-end holds it. Sent again, it could make a
// second session and a second calendar event. Each read is the back-end's word too, as any profile
// asked for while no focus write crossed it: another device's session, or one ended elsewhere,
// is taken as such, and ends the reads when the start's outcome is known by it.
void FocusSessionRepository::readBackLater() {
    readBack_.beginAfterWait(
        [this](const LateWriteFollowUp::Settled& settled) {
            const auto self = weak();
            const ProfileRequestMark sentAt{focusWrites(), focusWriteOnItsWay()};
            sinkUntilDone<StartReadBack, NetworkingError>(
                d_.focusService->readBackStart(start_->request, start_->origin),
                [self, settled, sentAt](const StartReadBack& read) {
                    const auto repository = self.lock();
                    if (!repository || !repository->readBack_.following())
                        return;
                    repository->readBackAnswered(
                        read,
                        sentAt.backEndsWordAt({repository->focusWrites(), repository->focusWriteOnItsWay()}));
                    settled(repository->life_.phase != FocusPhase::startUnknown);
                },
                [settled](const Completion<NetworkingError>& completion) {
                    if (completion.isFailure())
                        settled(false);
                });
        },
        [this] { handle({E::readBacksOver}); });
}

void FocusSessionRepository::readBackAnswered(const StartReadBack& read, bool backEndsWord) {
    if (read.thisStart) {
        Context context = arriving(*read.session);
        if (life_.resuming)
            context.remainingSeconds = std::min(context.remainingSeconds, countdown_.remaining());
        else
            context.timeFrames = start_->frames;
        handle({E::readBackFound, read.session->id}, context);
        return;
    }
    if (!backEndsWord)
        return;
    if (read.session)
        setActiveFocusSession(*read.session);
    else
        backEndHoldsNoSession();
}

void FocusSessionRepository::endFocusSession(bool completed, std::function<void()> onSuccess,
                                             std::function<void()> onFailure) {
    if (!currentFocusSession_.value())
        countdown_.reset();
    Context context;
    context.done = onSuccess ? std::move(onSuccess) : [] {};
    context.failed = std::move(onFailure);
    handle({completed ? E::stopAsked : E::pauseAsked}, std::move(context));
}

void FocusSessionRepository::sendEnd() {
    endRetry_.cancel();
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
        [self](const Completion<NetworkingError>& completion) {
            const auto repository = self.lock();
            if (!repository || !completion.isFailure())
                return;
            repository->writeAnswered();
            repository->log("focusEventEndFailed");
            repository->handle({endFailure(completion.error(), repository->life_.inFlight)});
        });
}

void FocusSessionRepository::retryEndLater() {
    const auto self = weak();
    endRetry_ = d_.clock->after(endWaits_.next(), [self] {
        if (const auto repository = self.lock())
            repository->handle({E::endRetryDue});
    });
}

// A goal change or a skipped break: the countdown stands still until the back-end answers with the
// session as it holds it now.
Publisher<ProfileActiveFocusSession, NetworkingError>
FocusSessionRepository::sendUpdate(const FocusUpdateRequest& request) {
    const auto self = weak();
    return d_.focusService->updateFocus(request).handleEvents(
        [self](const ProfileActiveFocusSession& session) {
            if (const auto repository = self.lock()) {
                repository->writeAnswered();
                repository->log("focusEventUpdated");
                // A copy past its planned end runs out at its answer.
                Context context = repository->arriving(session);
                context.onTime = Context::endedOnTime(context.remainingSeconds);
                repository->handle({E::updateAnswered, session.id, context.remainingSeconds <= 0}, context);
            }
        },
        [self, goal = request.goal](const Completion<NetworkingError>& completion) {
            if (const auto repository = self.lock(); repository && completion.isFailure()) {
                repository->writeAnswered();
                repository->log("focusEventUpdateFailed");
                if (goal && repository->askedGoal_ == goal)
                    repository->askedGoal_.reset();
                repository->handle({E::updateFailed});
            }
        });
}

Publisher<ProfileActiveFocusSession, NetworkingError>
FocusSessionRepository::askChange(FocusEventKind asked, const FocusUpdateRequest& request) {
    const auto notTaken = [] {
        return fail<ProfileActiveFocusSession, NetworkingError>(NetworkingError(
            APIErrorCode::unspecified, std::nullopt, QStringLiteral("Another change is on its way.")));
    };
    // Asked from inside a step, it would be decided after this call returns.
    if (handling_)
        return notTaken();
    Context context;
    context.update = request;
    handle({asked}, std::move(context));
    auto answer = std::exchange(changeAnswer_, std::nullopt);
    if (!answer)
        return notTaken();
    if (request.goal)
        askedGoal_ = request.goal;
    return *answer;
}

void FocusSessionRepository::keepGoal(const QString& goal) {
    auto session = *currentFocusSession_.value();
    session.goal = goal;
    keptGoal_ = goal;
    lastFocusSession_ = session;
    currentFocusSession_.send(session);
    changeAnswer_ = just<ProfileActiveFocusSession, NetworkingError>(session);
}

void FocusSessionRepository::takeCopy(const ProfileActiveFocusSession& copy) {
    const auto& shown = currentFocusSession_.value();
    if (!shown)
        return;
    ProfileActiveFocusSession taken = copy;
    if (keptGoal_)
        taken.goal = keptGoal_;
    countdown_.moveStanding(taken.durationInSeconds - shown->durationInSeconds);
    lastFocusSession_ = taken;
    currentFocusSession_.send(taken);
}

Publisher<ProfileActiveFocusSession, NetworkingError>
FocusSessionRepository::updateFocusGoal(const QString& goal) {
    if (!currentFocusSession_.value()) {
        countdown_.reset();
        return fail<ProfileActiveFocusSession, NetworkingError>(
            NetworkingError(APIErrorCode::noActiveFocusSessionToUpdate, std::nullopt,
                            QStringLiteral("No active focus session to update.")));
    }
    FocusUpdateRequest request;
    request.goal = goal;
    return askChange(E::goalAsked, request);
}

void FocusSessionRepository::updateTimeFrame(int index, qint64 skippedSeconds, qint64 elapsedSeconds,
                                             std::function<void()> onSuccess,
                                             std::function<void(const NetworkingError&)> onFailure) {
    if (!currentFocusSession_.value()) {
        countdown_.reset();
        if (onSuccess)
            onSuccess();
        return;
    }
    FocusUpdateRequest request;
    request.extensionInSeconds = -skippedSeconds;
    const auto self = weak();
    sinkUntilDone<ProfileActiveFocusSession, NetworkingError>(
        askChange(E::updateAsked, request),
        [self, index, elapsedSeconds, onSuccess](const ProfileActiveFocusSession&) {
            const auto repository = self.lock();
            if (!repository)
                return;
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
        [onFailure](const Completion<NetworkingError>& completion) {
            if (completion.isFailure() && onFailure)
                onFailure(completion.error());
        });
}

} // namespace kavri
