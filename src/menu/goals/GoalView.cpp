/*
 * Shows one goal as a stack of three pages beside a check box: the text, the edit field and a
 * success message. User actions change the view model's state or call its save. The model's
 * changed signal then leads to refresh(), which derives the page, colours, outline and enabled
 * parts from that state. The typed text is kept in goal_, which can differ from the model's saved
 * text until a save succeeds or a failure has been shown.
 */
#include "menu/goals/GoalView.h"

#include "core/Localization.h"
#include "design/bridges/HTMLText.h"
#include "design/buttons/StyledButton.h"
#include "design/buttons/TertiaryButtonStyle.h"
#include "design/drawing/ElidingLabel.h"
#include "design/drawing/StrikeThroughBar.h"
#include "design/tokens/TextStyling.h"
#include "design/tokens/Typography.h"
#include "platform/PressKeys.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStackedLayout>

namespace kavri {

// Members initialise in the order the header declares them, and several depend on it: goal_ and
// checkBox_ read the model through d_ because the parameter has been moved from, and text_ and
// error_ need display_ as their parent. The check mark and the strike-through take the completed
// flag here; refresh() does not touch them.
GoalView::GoalView(Dependencies dependencies, bool showFocusButton, QWidget* parent)
    : GoalRowFrame(parent)
    , d_(std::move(dependencies))
    , showFocusButton_(showFocusButton)
    , goal_(d_.viewModel->goalData().goal)
    , checkBox_(makeGoalCheckBox(d_.viewModel->goalData().isCompleted.value_or(false)))
    , stack_(new QStackedLayout)
    , field_(new QLineEdit)
    , display_(new QWidget)
    , text_(new ElidingLabel(display_))
    , strike_(
          new StrikeThroughBarModifier(text_, d_.viewModel->goalData().isCompleted.value_or(false), 0.6, 0.7))
    , error_(makeGoalIcon(QStringLiteral("crossCircle"), display_))
    , success_(new QWidget)
    , successText_(new QLabel(localized(QStringLiteral("goal_view_your_goal_has_been_updated")), success_))
    , focusButton_(new StyledButton(localized(QStringLiteral("goal_view_start_focus")),
                                    std::make_shared<TertiaryButtonStyle>(ButtonStyleFont::minor,
                                                                          NamedColor::brandPrimaryPurple,
                                                                          false, true, QMargins()))) {
    setObjectName(QStringLiteral("GoalView"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(checkBox_);
    // The stack takes all the width the check box leaves, and the whole row while the box is
    // hidden.
    row->addLayout(stack_, 1);

    setUpGoalField(field_);
    field_->setText(goal_);
    stack_->addWidget(field_);

    auto* displayRow = new QHBoxLayout(display_);
    displayRow->setContentsMargins(0, 0, 8, 0);
    displayRow->setSpacing(8);
    // The goal is the user's text: shown as written, never as markup (the eliding label's plain
    // text), cut to the row's width.
    successText_->setTextFormat(Qt::PlainText);
    text_->setMaximumSize(302, 30);
    displayRow->addWidget(text_);
    displayRow->addWidget(error_);
    displayRow->addStretch(1);
    // The hidden button keeps its place where it shows on hover; elsewhere it takes none.
    QSizePolicy keep = focusButton_->sizePolicy();
    keep.setRetainSizeWhenHidden(showFocusButton_);
    focusButton_->setSizePolicy(keep);
    // The button fills its own rectangle with the Window colour that refresh() sets to the
    // highlighted row's background.
    focusButton_->setAutoFillBackground(true);
    displayRow->addWidget(focusButton_);
    displayRow->addSpacing(2);
    // The name is pressed to edit it: a Tab stop, which Return, Enter or Space presses too.
    display_->setObjectName(QStringLiteral("goalName"));
    display_->setFocusPolicy(Qt::TabFocus);
    // Both widgets are watched because a press can land on the text or on the space around it. A
    // release seen twice does no harm, as setViewState() ignores the state it already has.
    display_->installEventFilter(this);
    text_->installEventFilter(this);
    stack_->addWidget(display_);

    auto* successRow = new QHBoxLayout(success_);
    successRow->setContentsMargins(0, 0, 0, 0);
    successRow->setSpacing(8);
    successRow->addWidget(makeGoalIcon(QStringLiteral("checkCircle"), success_));
    styleText(successText_, Typography::bodyLarge(), NamedColor::textPrimary);
    successRow->addWidget(successText_);
    successRow->addStretch(1);
    stack_->addWidget(success_);

    // d_ holds a share of the model for as long as the view's members live, so the lambdas below
    // can do with a plain pointer.
    GoalViewModel* model = d_.viewModel.get();
    // textEdited reports the user's typing but not setText(), so putting a text back into the
    // field from code neither comes through here nor starts an auto-save.
    connect(field_, &QLineEdit::textEdited, this, [this](const QString& text) { goal_ = text; });
    connect(field_, &QLineEdit::returnPressed, this,
            [this, model] { model->updateGoal(goal_, model->goalData().id); });
    connect(model, &GoalViewModel::changed, this, &GoalView::refresh);
    connect(checkBox_, &QAbstractButton::clicked, this, [model] {
        if (model->viewState() != GoalViewState::idle)
            return;
        // The reply may come after the row and its model are gone; the guarded pointer then reads
        // as null and the outcome is dropped.
        QPointer<GoalViewModel> weak(model);
        model->goalsRepository()->checkOffGoal(
            model->goalData().id,
            [weak] {
                if (weak)
                    weak->updateSucceeded();
            },
            [weak] {
                if (weak)
                    weak->updateFailed();
            });
    });
    connect(focusButton_, &QAbstractButton::clicked, this, &GoalView::startFocus);
    model->listenTextFieldChanges(field_);
    // Brings the row in line with the model at once; without it the stack would stay on field_,
    // the first page added.
    refresh();
}

void GoalView::startFocus() {
    if (d_.logEvent)
        d_.logEvent(QStringLiteral("focusForGoalClicked"), {{QStringLiteral("currentGoal"), goal_}});
    d_.viewModel->focusOnGoal();
}

void GoalView::enterEvent(QEnterEvent* event) {
    GoalRowFrame::enterEvent(event);
    setHovering(true);
}

void GoalView::leaveEvent(QEvent* event) {
    GoalRowFrame::leaveEvent(event);
    setHovering(false);
}

// Hovering matters to the look just while the row is idle, but it is recorded in each state, so a
// row that becomes idle under the pointer is highlighted straight away.
void GoalView::setHovering(bool hovering) {
    if (hovering == hovering_)
        return;
    hovering_ = hovering;
    refresh();
}

bool GoalView::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == display_ || watched == text_) && event->type() == QEvent::MouseButtonRelease)
        d_.viewModel->setViewState(GoalViewState::editing);
    if (watched == display_ && event->type() == QEvent::KeyPress) {
        if (pressesControl(*static_cast<QKeyEvent*>(event))) {
            d_.viewModel->setViewState(GoalViewState::editing);
            // Consumes the key, so that it is not handled a second time as ordinary input. Mouse
            // releases are passed on instead.
            return true;
        }
    }
    return GoalRowFrame::eventFilter(watched, event);
}

// Qt sends this event for a hidden ancestor too, and isHidden() tells the cases apart: it is false
// when just an ancestor was hidden and true when hide() was called on the row itself.
void GoalView::hideEvent(QHideEvent* event) {
    GoalRowFrame::hideEvent(event);
    // The menu closed, or the list left it: a field left open would still be one at the next
    // showing. A row hidden itself is on its way out.
    if (!isHidden() && d_.viewModel->viewState() == GoalViewState::editing)
        endEditing();
}

void GoalView::endEditing() {
    // A field opened less than 200 ms ago still has its focus request waiting, which would
    // otherwise go to a field that is being closed.
    focusRequest_.cancel();
    GoalViewModel& model = *d_.viewModel;
    if (goal_.isEmpty()) {
        goal_ = model.goalData().goal;
        field_->setText(goal_);
        model.setViewState(GoalViewState::idle);
        return;
    }
    model.updateGoal(goal_, model.goalData().id);
}

// Can be called at any time and repeatedly. Two steps depend on the change of state rather than on
// the state alone, and they compare it with shownState_.
void GoalView::refresh() {
    const GoalViewState state = d_.viewModel->viewState();
    const bool idle = state == GoalViewState::idle;
    const bool highlighted = hovering_ && idle;
    setBackground(highlighted ? NamedColor::brandTertiaryPurple : NamedColor::backgroundSecondary);
    setOutlined(state == GoalViewState::failure);
    checkBox_->setVisible(state != GoalViewState::success);
    checkBox_->setEnabled(idle);
    // Idle and failure share the text page; failure adds the cross icon and the outline to it.
    QWidget* page = state == GoalViewState::editing   ? static_cast<QWidget*>(field_)
                    : state == GoalViewState::success ? success_
                                                      : display_;
    stack_->setCurrentWidget(page);
    // A change that did not save leaves the row as the back-end holds it.
    if (shownState_ == GoalViewState::failure && idle && goal_ != d_.viewModel->savedGoal()) {
        goal_ = d_.viewModel->savedGoal();
        field_->setText(goal_);
    }
    field_->setEnabled(!d_.viewModel->requestInProgress());
    // Runs on entering the editing state, not on later refreshes during it, so moving the pointer
    // over an open field does not ask for the focus again.
    if (state == GoalViewState::editing && state != shownState_) {
        QPointer<GoalView> self(this);
        focusRequest_ = d_.clock->after(focusDelay, [self] {
            if (self && self->d_.viewModel->goalTextField())
                self->d_.viewModel->goalTextField()->setFocus(Qt::OtherFocusReason);
        });
    }
    // Stored after both comparisons above; set earlier, it would equal the new state and neither
    // the text's return after a failure nor the focus request would happen.
    shownState_ = state;
    const QString shown = goal_.isEmpty() ? goalPlaceholder() : goal_;
    styleText(text_, Typography::body(), highlighted ? NamedColor::textLink : NamedColor::textTertiary);
    text_->setFullText(displayedLine(shown));
    error_->setVisible(state == GoalViewState::failure);
    focusButton_->setVisible(showFocusButton_ && highlighted);
    QPalette background = focusButton_->palette();
    background.setColor(QPalette::Window, namedColor(NamedColor::brandTertiaryPurple, this));
    focusButton_->setPalette(background);
}

} // namespace kavri
