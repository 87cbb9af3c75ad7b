/*
 * Drives the two suggestion cards: a common base starts sessions and tracks their outcome, and
 * each card settles the duration and what a dismissal stores. start() passes the request to the
 * session repository, whose answer comes back in a callback that clears the progress flag and
 * records failure; the repository's start state arrives separately by subscription. Changes reach
 * the view through one signal, changed(). Rescheduling and dismissal go to stored preferences,
 * which the suggestion repository watches.
 */
#include "focus/FocusSuggestionViewModels.h"

#include "account/FocusPlan.h"
#include "calendar/events/AnyEvent.h"
#include "core/PreferenceKeys.h"
#include "core/ReshowDelay.h"
#include "focus/FocusSuggestionRepository.h"
#include "platform/Preferences.h"

#include <QPointer>

namespace kavri {

namespace {

double secondsNow(const Clock& clock) {
    return double(clock.utcNow().toMSecsSinceEpoch()) / 1000.0;
}

} // namespace

FocusSuggestionCardModel::FocusSuggestionCardModel(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , b_(std::move(dependencies)) {
    // The guarded pointer turns null when the object is destroyed, so a late delivery is dropped.
    QPointer<FocusSuggestionCardModel> self(this);
    startStateSubscription_ = b_.focusRepository->startStateSubject().sink([self](FocusStartState state) {
        if (!self || self->startState_ == state)
            return;
        self->startState_ = state;
        emit self->changed();
    });
}

void FocusSuggestionCardModel::setRequestInProgress(bool value) {
    if (value == requestInProgress_)
        return;
    requestInProgress_ = value;
    emit changed();
}

void FocusSuggestionCardModel::start(const QString& goal, double seconds, const QString& event,
                                     std::function<void()> alreadyRunning, std::function<void()> started) {
    if (requestInProgress_ || startOnItsWay())
        return;
    // Rounds down: 1799 seconds make 29 minutes, and 119 make 1, which is refused. A negative
    // length, from an end already past, is refused the same way.
    const qint64 minutes = qint64(seconds / 60);
    if (minutes < 2)
        return;
    const FocusCycle cycle = bestFocusCycle(minutes, Preferences::get(PreferenceKeys::focusWithBreaks));
    if (b_.logEvent)
        b_.logEvent(event, {{QStringLiteral("currentGoal"), goal},
                            {QStringLiteral("totalDuration"), QString::number(minutes)},
                            {QStringLiteral("focusDuration"), QString::number(cycle.focusMinutes)},
                            {QStringLiteral("breakDuration"), QString::number(cycle.breakMinutes)},
                            {QStringLiteral("focusCycle"), QString::number(cycle.cycles)}});
    const auto frames =
        makeFocusTimeFrames(cycle.cycles, cycle.focusMinutes, cycle.breakMinutes, cycle.breakMinutes > 0);
    // Set before the request goes out, so that an answer that comes at once can clear it again.
    setRequestInProgress(true);
    if (startFailed_) {
        startFailed_ = false;
        emit changed();
    }
    // Another start on its way (the hot key's, the panel's) takes this one's place; one with no
    // answer yet says so here too.
    QPointer<FocusSuggestionCardModel> self(this);
    b_.focusRepository->startFocusSession(
        goal, minutes, frames, [self, started, alreadyRunning](FocusStartOutcome outcome) {
            // Both callbacks run before the check of self, so the schedule is still written when
            // the card went away while waiting.
            if (outcome == FocusStartOutcome::started && started)
                started();
            if (outcome == FocusStartOutcome::sessionShows && alreadyRunning)
                alreadyRunning();
            if (!self)
                return;
            // Set before the progress flag falls, as that already emits changed() and its
            // listeners must see the result.
            self->startFailed_ =
                outcome == FocusStartOutcome::failed || outcome == FocusStartOutcome::unanswered;
            self->setRequestInProgress(false);
            emit self->changed();
        });
}

bool FocusSuggestionCardModel::startUnconfirmed() const {
    // Both must hold: once the repository's state moves on from unanswered, the failure no longer
    // reads as unconfirmed.
    return startFailed_ && b_.focusRepository->startStateSubject().value() == FocusStartState::unanswered;
}

void FocusSuggestionViewModel::startFocus(const QString& goal, const std::optional<QDateTime>& end) {
    // No end gives 0 seconds, which start() refuses as shorter than two minutes.
    const double seconds = end ? double(base().clock->utcNow().msecsTo(*end)) / 1000.0 : 0;
    start(goal, seconds, QStringLiteral("focusSuggestionFocusStarted"), nullptr, nullptr);
}

void FocusSuggestionViewModel::dismissSuggestion() {
    if (base().logEvent)
        base().logEvent(QStringLiteral("focusSuggestionDismissClicked"), {});
    // The delay uses the count before this dismissal; the raised count applies to the next one.
    // What is stored is the moment from which suggestions may return, not a remaining length.
    const qint64 count = Preferences::get(PreferenceKeys::suggestFocusPostponedCount);
    Preferences::set(PreferenceKeys::focusSuggestionRemainingTime,
                     secondsNow(*base().clock) + double(reshowDelaySeconds(count)));
    Preferences::set(PreferenceKeys::suggestFocusPostponedCount, count + 1);
}

FocusDailySuggestionViewModel::FocusDailySuggestionViewModel(Dependencies dependencies, Sources sources,
                                                             QObject* parent)
    : FocusSuggestionCardModel(std::move(dependencies), parent)
    , s_(std::move(sources)) {
    QPointer<FocusDailySuggestionViewModel> self(this);
    suggestion_ = s_.focusSuggestionRepository->focusSuggestionSubject().publisher().sink(
        [self](const FocusSuggestion& suggestion) {
            if (!self)
                return;
            self->calendarColor_ = suggestion.focusCalendarColor;
            self->nextEvent_ = suggestion.nextEvent;
            emit self->changed();
        });
}

double FocusDailySuggestionViewModel::suggestedFocusDuration() const {
    // With an event 90 minutes away this is 5400; at 5 hours the 18000 is cut to 14400. It is
    // worked out anew at each call, so it shrinks as the event nears.
    if (nextEvent_ && nextEvent_->startDate())
        return std::min(FocusSuggestionRepository::maximumWindow,
                        double(base().clock->utcNow().msecsTo(*nextEvent_->startDate())) / 1000.0);
    return std::min(FocusSuggestionRepository::maximumWindow, s_.workDayOperator->workDayTimeLeft());
}

void FocusDailySuggestionViewModel::startDailyFocus() {
    const auto clock = base().clock;
    // Captures the clock and not the card, since it may run after the card is gone. It serves both
    // outcomes: a session already showing puts off the suggestion just as a started one does.
    const auto reschedule = [clock] {
        FocusSuggestionRepository::rescheduleDailyFocusSuggestion(secondsNow(*clock));
    };
    start(QString(), suggestedFocusDuration(), QStringLiteral("focusSuggestionDailyFocusStarted"), reschedule,
          reschedule);
}

void FocusDailySuggestionViewModel::willAppear() {
    if (s_.openDailySuggestionWindow)
        s_.openDailySuggestionWindow();
}

void FocusDailySuggestionViewModel::dismiss() {
    if (base().logEvent)
        base().logEvent(QStringLiteral("focusSuggestionDailyDismissClicked"), {});
    FocusSuggestionRepository::dismissDailyFocusSuggestion(secondsNow(*base().clock));
}

} // namespace kavri
