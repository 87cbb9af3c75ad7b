#pragma once

#include "menu/goals/GoalRowParts.h"
#include "menu/goals/GoalViewState.h"
#include "platform/Clock.h"
#include "platform/Reactive.h"

#include <QPointer>

#include <functional>
#include <memory>

class QKeyEvent;
class QLabel;
#include <QLineEdit>
class QStackedLayout;

namespace kavri {

class NewGoalViewModel;
class StyledButton;

// The entry in which a new goal for today is typed. Opens editing with the keyboard focus
// (0.1 s after it is shown), saves on Return or by the model's auto-save, and asks its list
// to hide it after a save.
class NewGoalView final : public GoalRowFrame {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds focusDelay{100};
    static constexpr std::chrono::milliseconds outcomeShown{3000};

    NewGoalView(std::shared_ptr<NewGoalViewModel> viewModel, std::shared_ptr<Clock> clock,
                std::function<void()> hideEntry, QWidget* parent = nullptr);

    GoalViewState viewState() const { return viewState_; }
    QLineEdit* textField() const { return field_; }
    QLabel* goalText() const { return text_; }
    StyledButton* checkBox() const { return checkBox_; }
    QWidget* errorIcon() const { return error_; }
    // The user asked for the entry ("+ Add new goal"): what is typed next is for it.
    void askedForByUser() { askedFor_ = true; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool yieldsKey(const QKeyEvent& key) const;
    void submit();
    void setViewState(GoalViewState state);
    // Unless another field that takes text holds the keys.
    void giveKeysTo(QLineEdit* field);
    void refresh();

    std::shared_ptr<NewGoalViewModel> model_;
    std::shared_ptr<Clock> clock_;
    std::function<void()> hideEntry_;
    GoalViewState viewState_ = GoalViewState::editing;
    // Asked for or clicked since the menu opened: its letters are never handed to the menu's keys.
    bool askedFor_ = false;
    StyledButton* checkBox_;
    QStackedLayout* stack_;
    QLineEdit* field_;
    QWidget* display_;
    QLabel* text_;
    QWidget* error_;
    AnyCancellable focusRequest_;
    CancellableSet resets_;
};

} // namespace kavri
