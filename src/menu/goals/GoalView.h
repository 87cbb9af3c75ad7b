#pragma once

#include "core/Analytics.h"
#include "design/drawing/ElidingLabel.h"
#include "menu/goals/GoalRowParts.h"
#include "menu/goals/GoalViewModel.h"
#include "platform/Clock.h"

#include <functional>
#include <memory>

class QLabel;
class QStackedLayout;

namespace kavri {

class StrikeThroughBarModifier;

// One of today's goals: a check box, the text (struck through once done) edited in place after
// a click, and on hover, where asked for, a start-focus button.
class GoalView final : public GoalRowFrame {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds focusDelay{200};

    struct Dependencies {
        std::shared_ptr<GoalViewModel> viewModel;
        std::shared_ptr<Clock> clock;
        std::function<void(const QString& event, const AnalyticsProperties& properties)> logEvent;
    };

    GoalView(Dependencies dependencies, bool showFocusButton, QWidget* parent = nullptr);

    GoalViewModel& viewModel() const { return *d_.viewModel; }
    bool isHovering() const { return hovering_; }
    QString goal() const { return goal_; }
    StyledButton* checkBox() const { return checkBox_; }
    QLineEdit* textField() const { return field_; }
    QLabel* goalText() const { return text_; }
    QWidget* errorIcon() const { return error_; }
    QLabel* successText() const { return successText_; }
    StyledButton* focusButton() const { return focusButton_; }
    StrikeThroughBarModifier* strike() const { return strike_; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Closes an open field as Return does; a text Return would keep open goes back to the saved
    // goal.
    void endEditing();
    void setHovering(bool hovering);
    void refresh();
    void startFocus();

    Dependencies d_;
    bool showFocusButton_;
    bool hovering_ = false;
    QString goal_;
    GoalViewState shownState_ = GoalViewState::idle;
    StyledButton* checkBox_;
    QStackedLayout* stack_;
    QLineEdit* field_;
    QWidget* display_;
    ElidingLabel* text_;
    StrikeThroughBarModifier* strike_;
    QWidget* error_;
    QWidget* success_;
    QLabel* successText_;
    StyledButton* focusButton_;
    AnyCancellable focusRequest_;
};

} // namespace kavri
