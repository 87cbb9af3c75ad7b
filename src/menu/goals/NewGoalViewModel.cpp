/*
 * Turns the edits of one text field into saved goals, one request at a time. An edit arms a timer
 * whose autoSave ends, like a submit, in saveNewGoal; that raises requestInProgress_ and
 * savedAlready_, and clearSavedAlready later lowers savedAlready_ and runs an auto-save that had
 * to wait. The answers hold a QPointer, so one that comes after the model is gone does nothing.
 */
#include "menu/goals/NewGoalViewModel.h"

#include <QLineEdit>

namespace kavri {

NewGoalViewModel::NewGoalViewModel(std::shared_ptr<GoalsAggregating> goalsRepository,
                                   std::shared_ptr<Clock> clock, QObject* parent)
    : QObject(parent)
    , goalsRepository_(std::move(goalsRepository))
    , clock_(std::move(clock)) {}

void NewGoalViewModel::setGoal(const QString& goal) {
    if (goal == goal_)
        return;
    goal_ = goal;
    emit goalChanged();
}

void NewGoalViewModel::setRequestInProgress(bool value) {
    if (value == requestInProgress_)
        return;
    requestInProgress_ = value;
    emit requestInProgressChanged();
}

void NewGoalViewModel::listenTextFieldChangesForNew(QLineEdit* field, std::function<void()> autoSaved) {
    if (goalTextField_)
        disconnect(goalTextField_, nullptr, this, nullptr);
    goalTextField_ = field;
    autoSaved_ = std::move(autoSaved);
    if (field)
        connect(field, &QLineEdit::textEdited, this, [this] {
            // This edit gets a full wait of its own, so an older deferred save must not run ahead
            // of it.
            autoSaveDeferred_ = false;
            armAutoSave(autoSaveDelay);
        });
}

void NewGoalViewModel::armAutoSave(std::chrono::milliseconds delay) {
    QPointer<NewGoalViewModel> self(this);
    autoSaveTimer_ = clock_->after(delay, [self] {
        if (self)
            self->autoSave();
    });
}

void NewGoalViewModel::autoSave() {
    const QString text = goalTextField_ ? goalTextField_->text() : QString();
    if (text.isEmpty())
        return;
    // Example: a submit at 0 s is answered at 2 s, so its window ends at 5 s; an edit at 1 s gets
    // here at 4 s and is saved at 5 s.
    if (savedAlready_ || requestInProgress_) {
        autoSaveDeferred_ = true;
        return;
    }
    QPointer<NewGoalViewModel> self(this);
    saveNewGoal(
        text,
        [self] {
            if (!self)
                return;
            if (self->autoSaved_)
                self->autoSaved_();
            self->clearSavedAlready(std::chrono::milliseconds(0));
        },
        [self] {
            if (self)
                self->clearSavedAlready(std::chrono::milliseconds(0));
        });
}

void NewGoalViewModel::clearSavedAlready(std::chrono::milliseconds after) {
    QPointer<NewGoalViewModel> self(this);
    windows_.insert(clock_->after(after, [self] {
        if (!self)
            return;
        self->savedAlready_ = false;
        if (self->autoSaveDeferred_ && !self->requestInProgress_) {
            self->autoSaveDeferred_ = false;
            self->autoSave();
        }
    }));
}

void NewGoalViewModel::saveNewGoal(const QString& text, std::function<void()> success,
                                   std::function<void()> failure) {
    // Checks only the running request, not savedAlready_: within the window a submit goes through
    // while an auto-save waits.
    if (requestInProgress_)
        return;
    setRequestInProgress(true);
    // Otherwise the pending auto-save could send the same text again after a failed submit.
    autoSaveTimer_.cancel();
    savedAlready_ = true;
    QPointer<NewGoalViewModel> self(this);
    goalsRepository_->addGoal(
        text,
        [self, success, text] {
            if (!self)
                return;
            // An add confirmed late finds the field free again: only its own text is cleared.
            if (self->goal_ == text)
                self->setGoal(QString());
            if (success)
                success();
            // Lowered after the callback, so a save started from inside it is dropped.
            self->setRequestInProgress(false);
            self->clearSavedAlready(outcomeWindow);
        },
        [self, failure] {
            if (!self)
                return;
            if (failure)
                failure();
            self->setRequestInProgress(false);
            self->clearSavedAlready(outcomeWindow);
        });
}

// A failed add leaves goal_ as it was, so the lookup still asks about the text that failed.
bool NewGoalViewModel::saveUnconfirmed() const {
    return goalsRepository_->addUnconfirmed(goal_);
}

} // namespace kavri
