#include "focus/GoalsRepository.h"

#include "core/PreferenceKeys.h"
#include "platform/Preferences.h"

#include <QStringList>

#include <algorithm>

namespace kavri {

namespace {

std::vector<GoalResponse> storedGoals() {
    return Preferences::get(PreferenceKeys::goalsOfTheDay).value_or(std::vector<GoalResponse>{});
}

void store(const std::vector<GoalResponse>& goals) {
    Preferences::set(PreferenceKeys::goalsOfTheDay, std::optional<std::vector<GoalResponse>>(goals));
}

void removeStored() {
    Preferences::remove(PreferenceKeys::goalsOfTheDay);
}

// The first stored goal of that id with that check.
void storeCheck(const QString& goalId, std::optional<bool> isCompleted, std::optional<QString> completedAt) {
    auto goals = storedGoals();
    const auto match =
        std::find_if(goals.begin(), goals.end(), [&](const GoalResponse& g) { return g.id == goalId; });
    if (match == goals.end())
        return;
    match->isCompleted = isCompleted;
    match->completedAt = std::move(completedAt);
    store(goals);
}

QString checkFailedValue(const NetworkingError& error) {
    return QStringLiteral("check off error: ") + error.message;
}

} // namespace

std::shared_ptr<GoalsRepository> GoalsRepository::make(Dependencies dependencies) {
    std::shared_ptr<GoalsRepository> repository(new GoalsRepository(std::move(dependencies)));
    repository->fetchGoals();
    std::weak_ptr<GoalsRepository> weak = repository;
    repository->stored_ = Preferences::publisher(PreferenceKeys::goalsOfTheDay)
                              .sink([weak](const std::optional<std::vector<GoalResponse>>& goals) {
                                  if (const auto self = weak.lock())
                                      self->goals_.send(goals.value_or(std::vector<GoalResponse>{}));
                              });
    if (const auto& ticks = repository->d_.dailyTicks) {
        // At midnight yesterday's list goes at once, also offline; today's comes with the network.
        ticks->dayStarted()
            .sink([weak](const std::monostate&) {
                if (const auto self = weak.lock())
                    self->resetGoalsIfDayChanged();
            })
            .store(repository->dailyTicks_);
        ticks->dailyRefresh()
            .sink([weak](const std::monostate&) {
                if (const auto self = weak.lock())
                    self->fetchGoalsUnlessFetchedToday();
            })
            .store(repository->dailyTicks_);
    }
    return repository;
}

GoalsRepository::GoalsRepository(Dependencies dependencies)
    : d_(std::move(dependencies))
    , lateAddReads_(d_.clock) {}

QString GoalsRepository::today() const {
    return d_.dateConverter->day(d_.clock->utcNow());
}

void GoalsRepository::fetchGoals() {
    const QString day = today();
    // The start, the reminder and the start's loads ask at once: one request answers them all.
    if (fetchingDay_ == day)
        return;
    fetchingDay_ = day;
    // This fetch stands for a retry still waiting.
    retry_.cancel();
    std::weak_ptr<GoalsRepository> weak = weak_from_this();
    fetchToday([weak, day](bool failed) {
        const auto self = weak.lock();
        if (!self)
            return;
        if (self->fetchingDay_ == day)
            self->fetchingDay_.clear();
        if (failed)
            self->fetchFailed(day);
    });
}

void GoalsRepository::fetchToday(std::function<void(bool failed)> ended) {
    const QString day = today();
    std::weak_ptr<GoalsRepository> weak = weak_from_this();
    sinkUntilDone<std::vector<GoalResponse>, NetworkingError>(
        d_.goalSettingService->fetchGoals(),
        [weak, day](const std::vector<GoalResponse>& goals) {
            const auto self = weak.lock();
            if (!self)
                return;
            self->fetchedDay_ = day;
            self->retryWaits_.reset();
            auto shown = goals;
            const auto endedChecks = self->settleLateChecks(shown);
            // Only the first goal's day counts: the back-end answers one day at a time.
            if (shown.empty() || shown.front().day != self->today())
                removeStored();
            else
                store(shown);
            for (const auto& [goalId, held] : endedChecks)
                self->endLateCheck(goalId, held, false);
            self->settleLateAdd();
            self->fetched_.send(day);
        },
        [ended = std::move(ended)](const Completion<NetworkingError>& completion) {
            ended(completion.isFailure());
        });
}

void GoalsRepository::fetchFailed(const QString& day) {
    removeStored();
    // Signed out, there is nothing to fetch until the next sign-in, which fetches anew.
    if (!Preferences::get(PreferenceKeys::loggedIn))
        return;
    std::weak_ptr<GoalsRepository> weak = weak_from_this();
    retry_ = d_.clock->after(retryWaits_.next(), [weak, day] {
        const auto self = weak.lock();
        // A new day has fetched, or will, for itself.
        if (self && self->today() == day)
            self->fetchGoalsUnlessFetchedToday();
    });
}

AnyCancellable GoalsRepository::whenTodayFetched(std::function<void()> then) {
    const QString day = today();
    if (fetchedDay_ == day) {
        then();
        return {};
    }
    fetchGoalsUnlessFetchedToday();
    return fetched_.publisher()
        .first([day](const QString& fetched) { return fetched == day; })
        .sink([then = std::move(then)](const QString&) { then(); });
}

void GoalsRepository::fetchGoalsUnlessFetchedToday() {
    const QString day = today();
    if (fetchedDay_ != day && fetchingDay_ != day)
        fetchGoals();
}

void GoalsRepository::resetGoalsIfDayChanged() {
    // The list held follows every write of the stored one: each opening of the menu asks.
    const auto& goals = goals_.value();
    if (!goals.empty() && goals.front().day != today())
        removeStored();
    fetchGoalsUnlessFetchedToday();
}

void GoalsRepository::storeReplacing(const GoalResponse& answer) {
    auto goals = storedGoals();
    // One goal only, even where the back-end gave two the same id: the one with the answer's
    // text, else the first.
    const auto withId = [&answer](const GoalResponse& g) { return g.id == answer.id; };
    auto replaced = std::find_if(goals.begin(), goals.end(),
                                 [&](const GoalResponse& g) { return withId(g) && g.goal == answer.goal; });
    if (replaced == goals.end())
        replaced = std::find_if(goals.begin(), goals.end(), withId);
    if (replaced != goals.end())
        *replaced = answer;
    store(goals);
}

void GoalsRepository::addGoal(const QString& goal, std::function<void()> success,
                              std::function<void()> failure) {
    // The same text again while the last add of it may still be carried out: sending it could
    // store it twice. The user hears the same as for that add.
    if (addUnconfirmed(goal)) {
        if (failure)
            failure();
        return;
    }
    // The goals of that text already held: one more after a lost answer is this one.
    QStringList heldBefore;
    for (const auto& held : storedGoals())
        if (held.goal == goal)
            heldBefore << held.id;
    sendGoal(goal, heldBefore, true, std::move(success), std::move(failure));
}

void GoalsRepository::sendGoal(const QString& goal, const QStringList& heldBefore, bool mayResend,
                               std::function<void()> success, std::function<void()> failure) {
    std::weak_ptr<GoalsRepository> weak = weak_from_this();
    const auto logEvent = d_.logEvent;
    sinkUntilDone<GoalResponse, NetworkingError>(
        d_.goalSettingService->setGoal(goal),
        [weak, logEvent, success](const GoalResponse& added) {
            if (const auto self = weak.lock()) {
                auto goals = storedGoals();
                // A fetch in between may have brought it already. Another goal under its id is
                // the back-end's fault: both stay in view, as the back-end holds both.
                const auto sameId = [&added](const GoalResponse& g) { return g.id == added.id; };
                if (std::none_of(goals.begin(), goals.end(), [&](const GoalResponse& g) {
                        return sameId(g) && g.goal == added.goal && g.day == added.day;
                    })) {
                    if (std::any_of(goals.begin(), goals.end(), sameId))
                        qWarning("goals: the new goal got the id of another goal; both are kept");
                    goals.push_back(added);
                    store(goals);
                }
            }
            logEvent(QStringLiteral("dailyGoalAdded"), {{QStringLiteral("dailyGoal"), added.goal}});
            if (success)
                success();
        },
        [weak, logEvent, goal, heldBefore, mayResend, success,
         failure](const Completion<NetworkingError>& completion) {
            const auto self = weak.lock();
            if (self)
                self->requestInProgress_.send(false);
            if (!completion.isFailure())
                return;
            const auto failed = [logEvent, failure, message = completion.error().message] {
                logEvent(QStringLiteral("dailyGoalAddedFailed"), {{QStringLiteral("value"), message}});
                if (failure)
                    failure();
            };
            if (self && answerLate(completion.error())) {
                self->lateAdd_ = LateAdd{goal, heldBefore, success};
                self->readAfterLateAdd();
            }
            if (!self || !answerMayBeLost(completion.error())) {
                failed();
                return;
            }
            // The goal may have been created all the same: the list is read again, so the menu
            // shows what the back-end holds and the same goal is not added twice. Found there, the
            // add is done; absent, it never reached the back-end and is sent once more. A read
            // that fails tells nothing new, and the stored list stays.
            self->fetchToday(
                [weak, goal, heldBefore, mayResend, logEvent, success, failure, failed](bool readFailed) {
                    if (addedSince(goal, heldBefore)) {
                        logEvent(QStringLiteral("dailyGoalAdded"), {{QStringLiteral("dailyGoal"), goal}});
                        if (success)
                            success();
                        return;
                    }
                    const auto self = weak.lock();
                    if (readFailed || !mayResend || !self) {
                        failed();
                        return;
                    }
                    self->sendGoal(goal, heldBefore, false, success, failure);
                });
        });
}

bool GoalsRepository::addedSince(const QString& goal, const QStringList& heldBefore) {
    const auto goals = storedGoals();
    return std::any_of(goals.begin(), goals.end(),
                       [&](const GoalResponse& g) { return g.goal == goal && !heldBefore.contains(g.id); });
}

bool GoalsRepository::addUnconfirmed(const QString& goal) const {
    return lateAdd_ && lateAdd_->goal == goal;
}

// An add not answered in time may yet be carried out: sent again it could be stored twice, so
// the list is read a few times, later and later, until it holds the goal. By the last read the
// back-end has carried the add out or never will: the same text may then be sent again. A read
// that fails is one of the reads.
void GoalsRepository::readAfterLateAdd() {
    std::weak_ptr<GoalsRepository> weak = weak_from_this();
    lateAddReads_.beginAfterWait(
        [weak](LateWriteFollowUp::Settled settled) {
            const auto self = weak.lock();
            if (!self)
                return;
            // A list that holds the goal settles the add as it comes (settleLateAdd).
            self->fetchToday([weak, settled](bool) {
                if (const auto self = weak.lock())
                    settled(!self->lateAdd_);
            });
        },
        [weak] {
            if (const auto self = weak.lock())
                self->lateAdd_.reset();
        });
}

// A list that holds the goal of a late add, whoever fetched it, ends the wait: the add succeeded.
void GoalsRepository::settleLateAdd() {
    if (!lateAdd_ || !addedSince(lateAdd_->goal, lateAdd_->heldBefore))
        return;
    const LateAdd added = *std::exchange(lateAdd_, std::nullopt);
    lateAddReads_.cancel();
    if (d_.logEvent)
        d_.logEvent(QStringLiteral("dailyGoalAdded"), {{QStringLiteral("dailyGoal"), added.goal}});
    if (added.found)
        added.found();
}

void GoalsRepository::saveChange(Publisher<GoalResponse, NetworkingError> request, const QString& succeeded,
                                 std::function<void()> success,
                                 std::function<void(const NetworkingError&)> failed) {
    std::weak_ptr<GoalsRepository> weak = weak_from_this();
    const auto logEvent = d_.logEvent;
    sinkUntilDone<GoalResponse, NetworkingError>(
        request,
        [weak, logEvent, succeeded, success](const GoalResponse& changed) {
            if (const auto self = weak.lock())
                self->storeReplacing(changed);
            logEvent(succeeded, {{QStringLiteral("dailyGoal"), changed.goal}});
            if (success)
                success();
        },
        [failed](const Completion<NetworkingError>& completion) {
            if (completion.isFailure())
                failed(completion.error());
        });
}

void GoalsRepository::updateGoal(const QString& goalId, const QString& goal, std::function<void()> success,
                                 std::function<void()> failure) {
    std::weak_ptr<GoalsRepository> weak = weak_from_this();
    const auto logEvent = d_.logEvent;
    saveChange(
        d_.goalSettingService->updateGoal(goalId, goal), QStringLiteral("dailyGoalUpdated"),
        [weak, success] {
            if (const auto self = weak.lock())
                self->requestInProgress_.send(false);
            if (success)
                success();
        },
        [weak, logEvent, failure](const NetworkingError& error) {
            if (const auto self = weak.lock())
                self->requestInProgress_.send(false);
            logEvent(QStringLiteral("dailyGoalUpdatedFailed"), {{QStringLiteral("value"), error.message}});
            if (failure)
                failure();
        });
}

void GoalsRepository::checkOffGoal(const QString& goalId, std::function<void()> success,
                                   std::function<void()> failure) {
    const auto& goals = goals_.value();
    const auto match =
        std::find_if(goals.begin(), goals.end(), [&](const auto& g) { return g.id == goalId; });
    if (match == goals.end() || requestInProgress_.value() || lateChecks_.count(goalId))
        return;
    auto check = std::make_shared<LateCheck>();
    check->wanted = !match->isCompleted.value_or(false);
    check->isCompletedBefore = match->isCompleted;
    check->completedAtBefore = match->completedAt;
    check->success = success;
    check->failure = failure;
    requestInProgress_.send(true);
    std::weak_ptr<GoalsRepository> weak = weak_from_this();
    const auto logEvent = d_.logEvent;
    saveChange(
        d_.goalSettingService->completeGoal(goalId, check->wanted), QStringLiteral("dailyGoalCheckedOff"),
        [weak, success] {
            if (const auto self = weak.lock())
                self->requestInProgress_.send(false);
            if (success)
                success();
        },
        [weak, logEvent, goalId, check](const NetworkingError& error) {
            const auto self = weak.lock();
            if (self)
                self->requestInProgress_.send(false);
            if (self && answerLate(error)) {
                self->checkLate(goalId, std::move(*check));
                return;
            }
            logEvent(QStringLiteral("dailyGoalUpdatedFailed"),
                     {{QStringLiteral("value"), checkFailedValue(error)}});
            if (check->failure)
                check->failure();
        });
}

// The back-end may still carry the check out, or may never have had it: it shows as asked and is
// sent again, as a second one sets the same. Meanwhile the goal takes no other check.
void GoalsRepository::checkLate(const QString& goalId, LateCheck check) {
    storeCheck(goalId, check.wanted, std::nullopt);
    auto& late = lateChecks_.insert_or_assign(goalId, std::move(check)).first->second;
    late.tries = std::make_unique<LateWriteFollowUp>(d_.clock);
    std::weak_ptr<GoalsRepository> weak = weak_from_this();
    late.tries->beginNow(
        [weak, goalId](LateWriteFollowUp::Settled settled) {
            if (const auto self = weak.lock())
                self->sendCheckAgain(goalId, std::move(settled));
        },
        [weak, goalId] {
            if (const auto self = weak.lock())
                self->readAfterLateCheck(goalId);
        });
}

void GoalsRepository::sendCheckAgain(const QString& goalId, LateWriteFollowUp::Settled settled) {
    const auto late = lateChecks_.find(goalId);
    if (late == lateChecks_.end())
        return;
    std::weak_ptr<GoalsRepository> weak = weak_from_this();
    saveChange(
        d_.goalSettingService->completeGoal(goalId, late->second.wanted),
        QStringLiteral("dailyGoalCheckedOff"),
        [weak, goalId, settled] {
            settled(true);
            if (const auto self = weak.lock())
                self->endLateCheck(goalId, true, false);
        },
        [weak, goalId, settled](const NetworkingError& error) {
            if (const auto self = weak.lock())
                settled(self->lateCheckFailed(goalId, error));
        });
}

// A refusal shows the check as the back-end last told it, and is told as a failure. No answer
// again: sent again later.
bool GoalsRepository::lateCheckFailed(const QString& goalId, const NetworkingError& error) {
    const auto found = lateChecks_.find(goalId);
    if (found == lateChecks_.end())
        return true;
    found->second.lastError = checkFailedValue(error);
    if (mayGoThroughLater(error))
        return false;
    endLateCheck(goalId, false, true);
    return true;
}

void GoalsRepository::readAfterLateCheck(const QString& goalId) {
    std::weak_ptr<GoalsRepository> weak = weak_from_this();
    fetchToday([weak, goalId](bool readFailed) {
        // Not read: shown as the back-end last told it.
        if (const auto self = weak.lock(); self && readFailed)
            self->endLateCheck(goalId, false, true);
    });
}

// A list read while checks wait for their answer: a goal held as asked ends its check; one held
// otherwise still shows as asked, unless its tries ended, when the list has the last word.
std::vector<std::pair<QString, bool>> GoalsRepository::settleLateChecks(std::vector<GoalResponse>& goals) {
    std::vector<std::pair<QString, bool>> ended;
    for (auto& entry : lateChecks_) {
        const QString& goalId = entry.first;
        const LateCheck& late = entry.second;
        const auto goal =
            std::find_if(goals.begin(), goals.end(), [&](const GoalResponse& g) { return g.id == goalId; });
        const bool held = goal != goals.end() && goal->isCompleted.value_or(false) == late.wanted;
        if (held || !late.tries->following()) {
            if (held && d_.logEvent)
                d_.logEvent(QStringLiteral("dailyGoalCheckedOff"),
                            {{QStringLiteral("dailyGoal"), goal->goal}});
            ended.emplace_back(goalId, held);
        } else if (goal != goals.end()) {
            goal->isCompleted = late.wanted;
            goal->completedAt.reset();
        }
    }
    return ended;
}

void GoalsRepository::endLateCheck(const QString& goalId, bool held, bool showAsBefore) {
    auto node = lateChecks_.extract(goalId);
    if (node.empty())
        return;
    const LateCheck& late = node.mapped();
    if (held) {
        if (late.success)
            late.success();
        return;
    }
    if (showAsBefore)
        storeCheck(goalId, late.isCompletedBefore, late.completedAtBefore);
    if (d_.logEvent)
        d_.logEvent(QStringLiteral("dailyGoalUpdatedFailed"), {{QStringLiteral("value"), late.lastError}});
    if (late.failure)
        late.failure();
}

} // namespace kavri
