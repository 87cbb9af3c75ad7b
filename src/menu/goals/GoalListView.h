#pragma once

#include "design/buttons/StyledButton.h"
#include "menu/goals/GoalListViewModel.h"
#include "menu/goals/NewGoalView.h"
#include "platform/Clock.h"
#include "platform/Container.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class QVBoxLayout;

namespace kavri {

class ColorBox;
class GoalView;
class TextLine;

// The popover's daily goals: a titled box with a row per listed goal and, below three, an
// entry for one more (open at once without goals, behind the add-new-goal button otherwise).
// Each showing drops goals stored for an earlier day before they are drawn.
class GoalListView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int goalLimit = 3;

    explicit GoalListView(Container& container, QWidget* parent = nullptr);

    GoalListViewModel& viewModel() const { return *viewModel_; }
    bool showNewGoalField() const { return showNewGoalField_; }
    TextLine* title() const { return title_; }
    TextLine* count() const { return count_; }
    QList<GoalView*> rows() const;
    // The open entry, or null.
    NewGoalView* newGoalEntry() const { return entry_; }
    // The add-new-goal button, or null while it is not offered.
    StyledButton* addNewGoalButton() const { return addButton_; }

    void addNewGoalClicked();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void render();
    void renderRows();
    void renderEntry();
    static void discard(QWidget* widget);

    Container& container_;
    std::shared_ptr<GoalListViewModel> viewModel_;
    std::shared_ptr<Clock> clock_;
    bool showNewGoalField_ = false;
    TextLine* title_;
    TextLine* count_;
    ColorBox* box_;
    QVBoxLayout* boxColumn_;
    std::vector<QPointer<GoalView>> rows_;
    QPointer<NewGoalView> entry_;
    QPointer<StyledButton> addButton_;
};

// The goal list for the popover's slot.
QWidget* makeGoalListView(Container& container);

} // namespace kavri
