#include "focus/FocusSessionRepository.h"

#include "account/UserProfilePreference.h"
#include "core/PreferenceKeys.h"
#include "focus/FocusSessionPlan.h"
#include "platform/Preferences.h"

#include <QLoggingCategory>

#include <algorithm>

namespace kavri {

namespace {

Q_LOGGING_CATEGORY(focusLife, "kavri.focus")

using A = FocusAction;
using E = FocusEventKind;
using W = FocusWrite;

constexpr std::chrono::milliseconds recentlyFinishedWindow{7000};

} // namespace

FocusSessionRepository::FocusSessionRepository(Dependencies dependencies)
    : d_(std::move(dependencies))
    , countdown_(
          d_.clock,
          [this] {
              return FocusCountdown::Plan{lastFocusSession_ ? lastFocusSession_->durationInSeconds : 0,
                                          timeFrames_.value()};
          },
          [this](qint64 secondsLeft) { runOut(secondsLeft); })
    , readBack_(d_.clock) {
    // The subjects live as long as the repository, so the combination needs no weak hold.
    combineLatest<Never>(currentFocusSession_.publisher(), isBreakActive_.publisher(),
                         countdown_.paused().publisher(), focusRecentlyFinished_.publisher())
        .sink([status = status_](const auto& values) {
            status.send({std::get<0>(values), std::get<1>(values), std::get<2>(values), std::get<3>(values)});
        })
        .store(cancellables_);
    // A coarse wait is timed to the frame under way: new frames (set after the start, or a
    // skipped break) time it anew.
    timeFrames_.publisher()
        .sink([this](const std::vector<FocusTimeFrame>&) { countdown_.planChanged(); })
        .store(cancellables_);
    restartWithStoredState();
}

// A process that ended during a session (a crash, a new log-in, a quit) may have left the desktop
// silenced or not, and may have left a start on its way. While the stored profile says the session
// still runs, it shows as this machine knew it, with its time left and its stop button, and the
// switch stays as it is until the back-end's word or the session's planned end: nothing is
// switched on the stored word alone. A start it left is read back as any start with no answer,
// unless it left too long ago for that by the back-end's clock: the profile alone then tells what
// became of it. This machine's clock alone may have been set forward since the start left: a start
// it calls old is read back, and the launch's profile, which tells the back-end's clock, judges it.
void FocusSessionRepository::restartWithStoredState() {
    const auto profile = Preferences::get(PreferenceKeys::userProfile);
    std::optional<ProfileActiveFocusSession> stored;
    if (profile && profile->focusMode && profile->focusMode->durationInSeconds > 0)
        stored = profile->focusMode;
    start_ = Preferences::get(PreferenceKeys::focusStartOnItsWay);
    if (start_ && outlivedItsReadBacks(*start_, d_.clock->now(), d_.clock->elapsed(), onBackendClock())) {
        Preferences::remove(PreferenceKeys::focusStartOnItsWay);
        start_.reset();
    }
    if (!stored && !start_)
        return;
    FocusEvent event{start_ ? E::restartedAfterStart : E::restarted};
    Context context;
    if (stored) {
        context = arriving(*stored);
        event.sessionId = stored->id;
        event.pastEnd = context.remainingSeconds <= 0;
    }
    handle(event, context);
}

std::optional<QDateTime> FocusSessionRepository::onBackendClock() const {
    return d_.backendClock ? d_.backendClock->onBackendClock(d_.clock->now()) : std::nullopt;
}

QDateTime FocusSessionRepository::backendNow() const {
    return onBackendClock().value_or(d_.clock->now());
}

FocusSessionRepository::Context
FocusSessionRepository::arriving(const ProfileActiveFocusSession& session) const {
    return Context(session, session.secondsLeft(backendNow()));
}

void FocusSessionRepository::handle(const FocusEvent& event, Context context) {
    // An action may complete a request at once (a failure before anything was sent): its event
    // waits for the step under way.
    queued_.emplace_back(event, std::move(context));
    if (handling_)
        return;
    handling_ = true;
    while (!queued_.empty()) {
        const auto [next, nextContext] = std::move(queued_.front());
        queued_.pop_front();
        const FocusLifeState before = life_;
        const FocusStep step = FocusSessionLife::next(life_, next);
        if (step.cannotHappen)
            qCWarning(focusLife, "focus event %d met phase %d: %s", int(next.kind), int(life_.phase),
                      step.cannotHappen);
        life_ = step.state;
        const bool asked = next.kind == E::startAsked || next.kind == E::resumeAsked;
        const bool startTaken =
            asked && life_.phase == FocusPhase::starting && before.phase != FocusPhase::starting;
        if (startTaken) {
            if (next.kind == E::startAsked)
                start_ = nextContext.start;
            startCaller_ = nextContext.startOutcome;
        }
        for (const auto action : step.actions)
            carryOut(action, nextContext, before);
        afterStep(before);
    }
    handling_ = false;
}

void FocusSessionRepository::afterStep(const FocusLifeState& before) {
    publishRequestState();
    // A start on the wire or unanswered is kept over a restart until its outcome is known.
    const bool keep =
        start_ && (FocusSessionLife::startOnTheWire(life_) || life_.phase == FocusPhase::startUnknown);
    const bool kept = FocusSessionLife::startOnTheWire(before) || before.phase == FocusPhase::startUnknown;
    if (keep && !kept)
        Preferences::set(PreferenceKeys::focusStartOnItsWay, start_);
    else if (!keep && kept)
        Preferences::remove(PreferenceKeys::focusStartOnItsWay);
}

void FocusSessionRepository::publishRequestState() {
    const auto phase = life_.phase;
    const FocusStartState start = phase == FocusPhase::starting       ? FocusStartState::onItsWay
                                  : phase == FocusPhase::startUnknown ? FocusStartState::unanswered
                                                                      : FocusStartState::none;
    if (startState_.value() != start)
        startState_.send(start);
    // An end owed for a run-out goes on its own: the menu stays usable meanwhile.
    const bool inProgress =
        life_.startWaits || (life_.inFlight != W::none && life_.inFlight != W::end) || life_.updates > 0;
    if (requestInProgress_.value() != inProgress)
        requestInProgress_.send(inProgress);
    const FocusSessionActs acts{.stop = takes(E::stopAsked),
                                .pause = takes(E::pauseAsked),
                                .resume = takes(E::resumeAsked),
                                .change = takes(E::goalAsked),
                                .skip = takes(E::updateAsked),
                                .stopOnItsWay = life_.inFlight == W::stop,
                                .pauseOnItsWay = life_.inFlight == W::pause};
    if (actsTaken_.value() != acts)
        actsTaken_.send(acts);
}

bool FocusSessionRepository::takes(FocusEventKind asked) const {
    const FocusStep step = FocusSessionLife::next(life_, {asked});
    const auto has = [&step](A action) {
        return std::find(step.actions.begin(), step.actions.end(), action) != step.actions.end();
    };
    return !step.cannotHappen && (step.state != life_ || has(A::endJoined) || has(A::keepGoal));
}

void FocusSessionRepository::carryOut(FocusAction action, const Context& context,
                                      const FocusLifeState& before) {
    const bool asked = context.done || context.failed;
    switch (action) {
    case A::showArrived:
    case A::showCopy:
        if (action == A::showArrived) {
            forgetGoals();
            showSession(*context.session, context.remainingSeconds, true);
        } else {
            // The goal kept here shows over a copy: the back-end gets it once it holds the session.
            auto copy = *context.session;
            if (keptGoal_)
                copy.goal = keptGoal_;
            showSession(copy, context.remainingSeconds, false);
        }
        if (context.timeFrames) {
            timeFrames_.send(*context.timeFrames);
            rememberPlan();
        }
        return;
    case A::takeCopy:
        takeCopy(*context.session);
        return;
    case A::keepGoal:
        keepGoal(context.update->goal.value_or(QString()));
        return;
    case A::sendKeptGoal: {
        FocusUpdateRequest request;
        request.goal = keptGoal_.value_or(QString());
        keptGoal_.reset();
        writeLeaves();
        // Nobody waits for it: the user heard "saved" when it was kept.
        sinkUntilDone<ProfileActiveFocusSession, NetworkingError>(
            sendUpdate(request), [](const ProfileActiveFocusSession&) {},
            [](const Completion<NetworkingError>&) {});
        return;
    }
    case A::changeNotTaken:
        return;
    case A::clear:
        forgetGoals();
        countdown_.reset();
        forgetKeptPlan();
        currentFocusSession_.send(std::nullopt);
        return;
    case A::finish:
        finishHere(context.onTime);
        return;
    case A::markPastEnd:
        lastFocusSession_ = context.session;
        markFocusRecentlyFinished();
        // A session found long after its end is not chimed for.
        if (Context::endedOnTime(context.remainingSeconds) && Preferences::get(PreferenceKeys::playsound))
            play(QStringLiteral("success_chime"));
        return;
    case A::holdCountdown:
        countdown_.hold();
        return;
    case A::releaseCountdown:
        countdown_.release();
        return;
    case A::pauseCountdown:
        countdown_.pause();
        return;
    case A::resumeCountdown:
        countdown_.start(context.session ? context.remainingSeconds : countdown_.remaining());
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
        rememberPlan();
        return;
    case A::storeNone:
        keepInStoredProfile(std::nullopt);
        return;
    case A::sendStart:
    case A::sendResume:
        sendStart(action == A::sendResume);
        return;
    case A::sendEnd:
        if (asked)
            endCallers_.push_back({context.done, context.failed});
        sendEnd();
        return;
    case A::endJoined:
        endCallers_.push_back({context.done, context.failed});
        return;
    case A::sendUpdate:
        writeLeaves();
        if (context.update) {
            // The newer goal goes: one kept before it is old.
            if (context.update->goal)
                keptGoal_.reset();
            changeAnswer_ = sendUpdate(*context.update);
        }
        return;
    case A::retryEndLater:
        retryEndLater();
        return;
    case A::cancelEndRetry:
        endRetry_.cancel();
        endWaits_.reset();
        return;
    case A::endedAtBackEnd:
        if (endedAtBackEnd_)
            endedAtBackEnd_();
        return;
    case A::readBackLater:
        readBackLater();
        return;
    case A::cancelReadBack:
        readBack_.cancel();
        return;
    case A::startDone:
        // Started at our request: it began now, whatever the two clocks make of its stamp. A resume
        // goes on counting from the first start, without a sound.
        if (!before.resuming) {
            if (startedHere_)
                startedHere_ = d_.clock->elapsed();
            if (Preferences::get(PreferenceKeys::playsound))
                play(QStringLiteral("startdong"));
        }
        tellStartCaller(FocusStartOutcome::started);
        return;
    case A::startFailed:
        tellStartCaller(FocusStartOutcome::failed);
        return;
    case A::startUnanswered:
        tellStartCaller(FocusStartOutcome::unanswered);
        return;
    case A::startNotTaken:
        if (context.startOutcome)
            context.startOutcome(!life_.sessionId.isEmpty()                ? FocusStartOutcome::sessionShows
                                 : life_.phase == FocusPhase::startUnknown ? FocusStartOutcome::unanswered
                                                                           : FocusStartOutcome::busy);
        return;
    case A::stopDone:
    case A::pauseDone:
        if (!asked)
            tellEndCallers(true);
        else if (context.done)
            context.done();
        return;
    case A::stopFailed:
    case A::pauseFailed:
        if (!asked)
            tellEndCallers(false);
        else if (context.failed)
            context.failed();
        return;
    }
}

void FocusSessionRepository::tellStartCaller(FocusStartOutcome outcome) {
    if (const auto caller = std::exchange(startCaller_, nullptr))
        caller(outcome);
}

void FocusSessionRepository::tellEndCallers(bool done) {
    for (const auto& [succeeded, failed] : std::exchange(endCallers_, {}))
        if (const auto& tell = done ? succeeded : failed)
            tell();
}

void FocusSessionRepository::resumeFocusSession(std::function<void(FocusStartOutcome)> outcome) {
    Context context;
    context.startOutcome = std::move(outcome);
    handle({E::resumeAsked}, std::move(context));
}

void FocusSessionRepository::setActiveFocusSession(const ProfileActiveFocusSession& session) {
    if (session.durationInSeconds <= 0) {
        handle({E::profileAnswered});
    } else {
        Context context = arriving(session);
        handle({E::profileAnswered, session.id, context.remainingSeconds <= 0}, context);
    }
    settleOutlivedStart();
}

void FocusSessionRepository::backEndHoldsNoSession() {
    // A paused session lives on here only; any other kept plan belongs to a session that ended
    // while nobody watched it.
    const auto plan = Preferences::get(PreferenceKeys::focusSessionPlan);
    if (plan && plan->sessionId != life_.sessionId)
        forgetKeptPlan();
    handle({E::profileAnswered});
    settleOutlivedStart();
}

// A start kept over a restart cannot be aged by this machine's clock alone, which may have been set
// since it left; the answer that brought the profile tells the back-end's. A start too old by that
// clock has had its outcome told by this profile: its read-backs end here.
void FocusSessionRepository::settleOutlivedStart() {
    if (life_.phase != FocusPhase::startUnknown || !start_ ||
        !outlivedItsReadBacks(*start_, d_.clock->now(), d_.clock->elapsed(), onBackendClock()))
        return;
    readBack_.cancel();
    handle({E::readBacksOver});
}

void FocusSessionRepository::showSession(const ProfileActiveFocusSession& session, qint64 remainingSeconds,
                                         bool arrived) {
    // A new copy of the same run (a goal change, a skipped break, a refreshed profile) keeps
    // the moment it began here. A start time that does not read measures nothing.
    const auto& previous = currentFocusSession_.value();
    if (!session.elapsedSeconds(backendNow()))
        startedHere_.reset();
    else if (arrived || !previous || previous->startTime != session.startTime)
        startedHere_ =
            d_.clock->elapsed() -
            std::chrono::seconds(std::max<qint64>(0, session.durationInSeconds - remainingSeconds));
    // A session restored after a restart goes on with the frames the user left it with; one that
    // replaces the session of the plan kept makes that plan old.
    if (arrived)
        timeFrames_.send(takeKeptPlan(session).value_or(std::vector<FocusTimeFrame>{}));
    lastFocusSession_ = session;
    countdown_.start(remainingSeconds);
    currentFocusSession_.send(session);
}

void FocusSessionRepository::rememberPlan() {
    const auto& shown = currentFocusSession_.value();
    if (!shown) {
        forgetKeptPlan();
        return;
    }
    // A restart restores the session the stored profile names. A resumed session is held there
    // under an id of its own, for the rest of the plan only, while the one shown goes on as it was.
    const auto profile = Preferences::get(PreferenceKeys::userProfile);
    const auto stored = profile ? profile->focusMode : std::nullopt;
    const auto& held = stored && stored->id == life_.sessionId ? *stored : *shown;
    keepPlan(held.id, planLeft(timeFrames_.value(), held.durationInSeconds));
}

// Ran out. The planned end is the end, whether or not the back-end can be told now: the session
// ends here and the desktop speaks again; the back-end hears of it when it answers.
void FocusSessionRepository::runOut(qint64 secondsLeft) {
    const auto session = currentFocusSession_.value();
    if (!session) {
        countdown_.reset();
        return;
    }
    Context context{session, secondsLeft};
    context.onTime = Context::endedOnTime(secondsLeft);
    handle({E::plannedEndPassed, session->id}, context);
}

void FocusSessionRepository::finishHere(bool onTime) {
    forgetGoals();
    if (lastFocusSession_) {
        lastFocusSession_->durationInSeconds = measuredLength();
        timeFrames_.send({});
    }
    countdown_.reset();
    markFocusRecentlyFinished();
    if (onTime && Preferences::get(PreferenceKeys::playsound))
        play(QStringLiteral("success_chime"));
    forgetKeptPlan();
    currentFocusSession_.send(std::nullopt);
}

qint64 FocusSessionRepository::measuredLength() const {
    if (!startedHere_)
        return 0;
    return std::max<qint64>(
        0, std::chrono::duration_cast<std::chrono::seconds>(d_.clock->elapsed() - *startedHere_).count());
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

} // namespace kavri
