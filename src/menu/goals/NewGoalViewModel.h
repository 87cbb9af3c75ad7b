#pragma once

#include "focus/GoalsAggregating.h"
#include "platform/Clock.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

#include <QLineEdit>

namespace kavri {

// The text of the new-goal entry. Saves 3 s after the last edit, or at once on submit; one text
// is saved once. An edit whose auto-save comes while a save runs, or within the 3 s after a
// submit ended, is saved when that window ends rather than dropped.
class NewGoalViewModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString goal READ goal WRITE setGoal NOTIFY goalChanged)
    Q_PROPERTY(bool requestInProgress READ requestInProgress NOTIFY requestInProgressChanged)
public:
    static constexpr std::chrono::milliseconds autoSaveDelay{3000};
    static constexpr std::chrono::milliseconds outcomeWindow{3000};

    NewGoalViewModel(std::shared_ptr<GoalsAggregating> goalsRepository, std::shared_ptr<Clock> clock,
                     QObject* parent = nullptr);

    QString goal() const { return goal_; }
    void setGoal(const QString& goal);
    bool requestInProgress() const { return requestInProgress_; }
    bool savedAlready() const { return savedAlready_; }
    QLineEdit* goalTextField() const { return goalTextField_; }
    // The text shown failed for want of an answer and may have been stored all the same.
    bool saveUnconfirmed() const;

    // Follows the user's edits of `field`; `autoSaved` runs after a successful auto-save.
    void listenTextFieldChangesForNew(QLineEdit* field, std::function<void()> autoSaved = nullptr);
    // Dropped (no closure runs) while a save is outstanding.
    void saveNewGoal(const QString& text, std::function<void()> success, std::function<void()> failure);

signals:
    void goalChanged();
    void requestInProgressChanged();

private:
    void setRequestInProgress(bool value);
    void armAutoSave(std::chrono::milliseconds delay);
    void autoSave();
    void clearSavedAlready(std::chrono::milliseconds after);

    std::shared_ptr<GoalsAggregating> goalsRepository_;
    std::shared_ptr<Clock> clock_;
    QString goal_;
    bool requestInProgress_ = false;
    bool savedAlready_ = false;
    // An auto-save came while saving was blocked.
    bool autoSaveDeferred_ = false;
    QPointer<QLineEdit> goalTextField_;
    std::function<void()> autoSaved_;
    AnyCancellable autoSaveTimer_;
    CancellableSet windows_;
};

} // namespace kavri
