#include "menu/goals/NewGoalView.h"

#include "core/Localization.h"

#include "design/buttons/StyledButton.h"
#include "design/controls/KeyButton.h"
#include "design/tokens/TextStyling.h"
#include "design/tokens/Typography.h"
#include "menu/goals/NewGoalViewModel.h"
#include "platform/popover/PopupKeyboard.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStackedLayout>

#include <algorithm>

namespace kavri {

NewGoalView::NewGoalView(std::shared_ptr<NewGoalViewModel> viewModel, std::shared_ptr<Clock> clock,
                         std::function<void()> hideEntry, QWidget* parent)
    : GoalRowFrame(parent)
    , model_(std::move(viewModel))
    , clock_(std::move(clock))
    , hideEntry_(std::move(hideEntry))
    , checkBox_(makeGoalCheckBox(false))
    , stack_(new QStackedLayout)
    , field_(new QLineEdit)
    , display_(new QWidget)
    , text_(new QLabel(display_))
    , error_(makeGoalIcon(QStringLiteral("crossCircle"), display_)) {
    setObjectName(QStringLiteral("NewGoalView"));
    setBackground(NamedColor::backgroundPrimary);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(checkBox_);
    row->addLayout(stack_, 1);

    setUpGoalField(field_);
    stack_->addWidget(field_);

    auto* displayRow = new QHBoxLayout(display_);
    displayRow->setContentsMargins(0, 0, 8, 0);
    displayRow->setSpacing(8);
    // What the user typed, shown as written.
    text_->setTextFormat(Qt::PlainText);
    styleText(text_, Typography::body(), NamedColor::textTertiary);
    text_->setMaximumSize(302, 30);
    displayRow->addWidget(text_);
    displayRow->addWidget(error_);
    displayRow->addStretch(1);
    display_->installEventFilter(this);
    text_->installEventFilter(this);
    field_->installEventFilter(this);
    stack_->addWidget(display_);

    field_->setText(model_->goal());
    connect(field_, &QLineEdit::textEdited, model_.get(), &NewGoalViewModel::setGoal);
    connect(model_.get(), &NewGoalViewModel::goalChanged, this, [this] {
        if (field_->text() != model_->goal())
            field_->setText(model_->goal());
        refresh();
    });
    connect(model_.get(), &NewGoalViewModel::requestInProgressChanged, this, &NewGoalView::refresh);
    connect(field_, &QLineEdit::returnPressed, this, &NewGoalView::submit);
    QPointer<NewGoalView> self(this);
    model_->listenTextFieldChangesForNew(field_, [self] {
        if (self && self->hideEntry_)
            self->hideEntry_();
    });
    refresh();
}

void NewGoalView::showEvent(QShowEvent* event) {
    GoalRowFrame::showEvent(event);
    QPointer<NewGoalView> self(this);
    focusRequest_ = clock_->after(focusDelay, [self] {
        // Another field the opening asked for (the reflection box after "Reflect") keeps the keys.
        if (self)
            self->giveKeysTo(self->model_->goalTextField());
    });
}

void NewGoalView::giveKeysTo(QLineEdit* field) {
    if (!field)
        return;
    const QWidget* focus = window()->focusWidget();
    if (focus && focus != field && PopupKeyboard::takesText(focus))
        return;
    field->setFocus(Qt::OtherFocusReason);
}

// The field takes the focus when the menu opens: until the user has typed into it, a letter
// that a key of its window answers (the running card's pause or stop) goes to that key.
void NewGoalView::hideEvent(QHideEvent* event) {
    askedFor_ = false;
    GoalRowFrame::hideEvent(event);
}

bool NewGoalView::yieldsKey(const QKeyEvent& key) const {
    if (askedFor_ || !field_->text().isEmpty() || (key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier ||
        key.text().size() != 1)
        return false;
    const QString letter = key.text().toLower();
    const auto buttons = window()->findChildren<KeyButton*>();
    return std::any_of(buttons.begin(), buttons.end(), [&](const KeyButton* button) {
        return button->isVisible() && button->keyEquivalent() && toRaw(*button->keyEquivalent()) == letter;
    });
}

bool NewGoalView::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == display_ || watched == text_) && event->type() == QEvent::MouseButtonRelease)
        setViewState(GoalViewState::editing);
    if (watched == field_ && event->type() == QEvent::MouseButtonPress)
        askedFor_ = true;
    if (watched == field_ && event->type() == QEvent::ShortcutOverride &&
        yieldsKey(*static_cast<QKeyEvent*>(event))) {
        // Not taken here: the shortcut runs, with the field no longer holding the focus.
        field_->clearFocus();
        event->ignore();
        return true;
    }
    return GoalRowFrame::eventFilter(watched, event);
}

void NewGoalView::submit() {
    const QString text = model_->goal();
    if (text.isEmpty()) {
        setViewState(GoalViewState::editing);
        return;
    }
    QPointer<NewGoalView> self(this);
    const auto outcome = [self](GoalViewState state) {
        if (!self)
            return;
        self->setViewState(state);
        if (state == GoalViewState::success && self->hideEntry_)
            self->hideEntry_();
        // Not cancelled by later outcomes or a reopen. A goal that was not added stays as text
        // in the field, never shown as a row of its own.
        self->resets_.insert(self->clock_->after(outcomeShown, [self, state] {
            if (self)
                self->setViewState(state == GoalViewState::failure ? GoalViewState::editing
                                                                   : GoalViewState::idle);
        }));
    };
    model_->saveNewGoal(
        text, [outcome] { outcome(GoalViewState::success); }, [outcome] { outcome(GoalViewState::failure); });
}

void NewGoalView::setViewState(GoalViewState state) {
    if (state == viewState_)
        return;
    viewState_ = state;
    refresh();
    // Back to the field (a click on the text, the end of a failed save's cross): it takes the keys
    // again, so Return saves what it shows; the save had taken them from it.
    if (state == GoalViewState::editing && isVisible())
        giveKeysTo(field_);
}

void NewGoalView::refresh() {
    const bool editing = viewState_ == GoalViewState::editing;
    stack_->setCurrentWidget(editing ? static_cast<QWidget*>(field_) : display_);
    field_->setEnabled(!model_->requestInProgress());
    const QString goal = model_->goal();
    QString shown = goal.isEmpty() ? goalPlaceholder() : goal;
    if (viewState_ == GoalViewState::failure && model_->saveUnconfirmed())
        shown = localized(QStringLiteral("goal_view_add_unconfirmed"));
    text_->setText(text_->fontMetrics().elidedText(shown, Qt::ElideRight, 302));
    error_->setVisible(viewState_ == GoalViewState::failure);
    setOutlined(viewState_ == GoalViewState::failure);
}

} // namespace kavri
