/*
 * Runs the saving of one goal's text as a small state machine. Edits start a delayed save, a
 * submit calls updateGoal() directly, and both meet there, where one request runs at a time. Its
 * outcome sets the view state for a fixed window, after which the row is idle again and a waiting
 * text is sent. Listeners hear of both the state and the request flag through changed.
 */
#include "menu/goals/GoalViewModel.h"

#include <QLineEdit>

namespace kavri {

// savedGoal_ copies from the member, as the parameter has been moved from by then.
GoalViewModel::GoalViewModel(Dependencies dependencies, GoalResponse goalData, QObject* parent)
    : QObject(parent)
    , d_(std::move(dependencies))
    , goalData_(std::move(goalData))
    , savedGoal_(goalData_.goal) {}

void GoalViewModel::setViewState(GoalViewState state) {
    if (state == viewState_)
        return;
    viewState_ = state;
    emit changed();
}

void GoalViewModel::setRequestInProgress(bool value) {
    if (value == requestInProgress_)
        return;
    requestInProgress_ = value;
    emit changed();
}

void GoalViewModel::listenTextFieldChanges(QLineEdit* field) {
    if (goalTextField_)
        disconnect(goalTextField_, nullptr, this, nullptr);
    goalTextField_ = field;
    if (!field)
        return;
    connect(field, &QLineEdit::textEdited, this, [this] {
        QPointer<GoalViewModel> self(this);
        // Each edit replaces the timer: with edits at 0 s and 2 s, the save comes at 5 s. The text
        // is read when the timer fires.
        autoSaveTimer_ = d_.clock->after(autoSaveDelay, [self] {
            if (self && self->goalTextField_)
                self->updateGoal(self->goalTextField_->text(), self->goalData_.id);
        });
    });
}

void GoalViewModel::updateGoal(const QString& text, const QString& goalId) {
    if (text.isEmpty()) {
        setViewState(GoalViewState::editing);
        return;
    }
    if (text == goalData_.goal) {
        setViewState(GoalViewState::idle);
        return;
    }
    if (requestInProgress_) {
        deferredText_ = text;
        return;
    }
    setRequestInProgress(true);
    // After a submit 1 s past the last edit, the auto-save would still fire 2 s later and ask for
    // the same text again.
    autoSaveTimer_.cancel();
    QPointer<GoalViewModel> self(this);
    const auto outcome = [self, goalId, text](GoalViewState state) {
        if (!self)
            return;
        if (state == GoalViewState::success)
            self->savedGoal_ = text;
        self->setViewState(state);
        self->windows_.insert(self->d_.clock->after(outcomeWindow, [self, goalId] {
            if (!self)
                return;
            self->setViewState(GoalViewState::idle);
            // The flag must drop before the waiting text is sent, or updateGoal() would just defer
            // it again.
            self->setRequestInProgress(false);
            if (const auto text = std::exchange(self->deferredText_, std::nullopt))
                self->updateGoal(*text, goalId);
        }));
    };
    d_.goalsRepository->updateGoal(
        goalId, text, [outcome] { outcome(GoalViewState::success); },
        [outcome] { outcome(GoalViewState::failure); });
}

void GoalViewModel::focusOnGoal() {
    if (d_.showFocusPanel)
        d_.showFocusPanel(goalData_.goal);
}

void GoalViewModel::updateSucceeded() {
    setViewState(GoalViewState::idle);
    setRequestInProgress(false);
}

void GoalViewModel::updateFailed() {
    setViewState(GoalViewState::failure);
    setRequestInProgress(false);
    // Told for a moment; the row then shows the goal as the back-end holds it.
    QPointer<GoalViewModel> self(this);
    windows_.insert(d_.clock->after(outcomeWindow, [self] {
        // The user may have opened the field during the window; such a row is left in editing.
        if (self && self->viewState_ == GoalViewState::failure)
            self->setViewState(GoalViewState::idle);
    }));
}

} // namespace kavri
