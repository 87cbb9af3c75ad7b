#pragma once

#include "focus/GoalsAggregating.h"
#include "menu/goals/GoalViewState.h"
#include "platform/Clock.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

#include <QLineEdit>

namespace kavri {

// One existing goal's row: saves an edited text 3 s after the last edit or on submit, shows
// the outcome for 3 s, and opens the focus set-up panel for the goal. A save asked for while
// another runs or its outcome shows is made when that window ends, with the latest text.
class GoalViewModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool requestInProgress READ requestInProgress NOTIFY changed)
public:
    static constexpr std::chrono::milliseconds autoSaveDelay{3000};
    static constexpr std::chrono::milliseconds outcomeWindow{3000};

    struct Dependencies {
        std::shared_ptr<GoalsAggregating> goalsRepository;
        std::shared_ptr<Clock> clock;
        // Shows the focus set-up panel with this goal.
        std::function<void(const QString& goal)> showFocusPanel;
    };

    GoalViewModel(Dependencies dependencies, GoalResponse goalData, QObject* parent = nullptr);

    GoalViewState viewState() const { return viewState_; }
    void setViewState(GoalViewState state);
    const GoalResponse& goalData() const { return goalData_; }
    // The text as the back-end holds it: the row's, or the last one saved from it.
    const QString& savedGoal() const { return savedGoal_; }
    bool requestInProgress() const { return requestInProgress_; }
    const std::shared_ptr<GoalsAggregating>& goalsRepository() const { return d_.goalsRepository; }
    QLineEdit* goalTextField() const { return goalTextField_; }

    void listenTextFieldChanges(QLineEdit* field);
    void updateGoal(const QString& text, const QString& goalId);
    void focusOnGoal();
    // The check-off's outcomes.
    void updateSucceeded();
    void updateFailed();

signals:
    void changed();

private:
    void setRequestInProgress(bool value);

    Dependencies d_;
    GoalResponse goalData_;
    QString savedGoal_;
    GoalViewState viewState_ = GoalViewState::idle;
    bool requestInProgress_ = false;
    std::optional<QString> deferredText_;
    QPointer<QLineEdit> goalTextField_;
    AnyCancellable autoSaveTimer_;
    CancellableSet windows_;
};

// The completed-goal rows' one request flag.
class CompletedGoalViewModel final : public QObject {
    Q_OBJECT
public:
    explicit CompletedGoalViewModel(std::shared_ptr<GoalsAggregating> goalsRepository,
                                    QObject* parent = nullptr)
        : QObject(parent)
        , goalsRepository_(std::move(goalsRepository)) {}

    const std::shared_ptr<GoalsAggregating>& goalsRepository() const { return goalsRepository_; }
    bool requestInProgress() const { return requestInProgress_; }
    void clearRequestInProgress() { requestInProgress_ = false; }

private:
    std::shared_ptr<GoalsAggregating> goalsRepository_;
    bool requestInProgress_ = false;
};

} // namespace kavri
