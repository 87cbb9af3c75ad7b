/*
 * Shows the goals as rows in an outlined box, with their count in the header and at most one of an
 * entry field or an add button below. The goalsChanged signal drives render, which matches the
 * rows to the view model's goals and then lets renderEntry decide what goes underneath.
 * showNewGoalField_ records that the user asked for the entry; whoever changes it must call
 * renderEntry to bring the widgets in line. Widgets no longer needed go through discard, which
 * delays their deletion.
 */
#include "menu/goals/GoalListView.h"

#include "core/Analytics.h"
#include "core/Localization.h"
#include "design/buttons/StyledButton.h"
#include "design/buttons/TertiaryButtonStyle.h"
#include "design/drawing/DrawingBlocks.h"
#include "menu/goals/GoalView.h"
#include "menu/goals/NewGoalView.h"
#include "menu/goals/NewGoalViewModel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kavri {

// The container is kept by reference and used again whenever a row or the entry is built, so it
// must outlive this view. boxColumn_ is constructed on box_, so box_ has to be initialised first.
GoalListView::GoalListView(Container& container, QWidget* parent)
    : QWidget(parent)
    , container_(container)
    , viewModel_(container.resolve<GoalListViewModel>())
    , clock_(container.resolve<Clock>())
    , title_(new TextLine(localized(QStringLiteral("goal_list_view_daily_goals_title")),
                          Typography::captionEmphasized(), NamedColor::textPrimary))
    , count_(new TextLine(QString(), Typography::captionEmphasized(), NamedColor::textTertiary))
    , box_(new ColorBox(NamedColor::backgroundSecondary, NamedColor::strokeSecondary, 4))
    , boxColumn_(new QVBoxLayout(box_)) {
    setObjectName(QStringLiteral("goalListView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 4);
    column->setSpacing(6);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(3);
    header->addWidget(title_);
    header->addWidget(count_);
    header->addStretch(1);
    column->addLayout(header);
    // Inset by the outline's width, so the rows leave it visible.
    boxColumn_->setContentsMargins(1, 1, 1, 1);
    boxColumn_->setSpacing(0);
    column->addWidget(box_);
    connect(viewModel_.get(), &GoalListViewModel::goalsChanged, this, &GoalListView::render);
    // Fills the list once by hand; the signal covers later changes.
    render();
}

QList<GoalView*> GoalListView::rows() const {
    QList<GoalView*> result;
    // A row deleted elsewhere reads as null and is skipped, so the result can be shorter than
    // rows_.
    for (const auto& row : rows_)
        if (row)
            result << row;
    return result;
}

void GoalListView::addNewGoalClicked() {
    showNewGoalField_ = true;
    // At goalLimit no entry is made even though the flag is set, hence the null check that
    // follows.
    renderEntry();
    if (entry_)
        entry_->askedForByUser();
}

void GoalListView::showEvent(QShowEvent* event) {
    // About to appear: yesterday's goals go before they are drawn.
    viewModel_->goalsRepository()->resetGoalsIfDayChanged();
    QWidget::showEvent(event);
    // What was built while the panel was out of sight shows with it.
    for (const auto& row : rows_)
        if (row)
            row->show();
    for (QWidget* w : {static_cast<QWidget*>(entry_), static_cast<QWidget*>(addButton_)})
        if (w)
            w->show();
}

void GoalListView::hideEvent(QHideEvent* event) {
    // Taken out of the menu (the focus panel took its place), not just closed with it: the next
    // showing starts without the entry, as a new panel would.
    if (isHidden() && showNewGoalField_) {
        // isHidden() is true only if this widget itself was hidden. When just its window or an
        // ancestor goes, it is false and the entry stays.
        showNewGoalField_ = false;
        renderEntry();
    }
    QWidget::hideEvent(event);
}

void GoalListView::render() {
    const auto n = viewModel_->goals().size();
    count_->setText(n == 0 ? QString() : QString::number(n));
    count_->setVisible(n != 0);
    // Rows come first: they are inserted from index 0, and renderEntry then moves the entry or
    // button to the end.
    renderRows();
    renderEntry();
}

void GoalListView::discard(QWidget* widget) {
    // Rows may be asked to go from inside their own callbacks: they leave on the next turn.
    if (!widget)
        return;
    // Hidden at once, since deletion waits for the event loop and the widget would stay visible
    // until then.
    widget->hide();
    widget->deleteLater();
}

void GoalListView::renderRows() {
    // Rows are claimed from previous one by one, and what no goal claims is removed at the end. If
    // goals A and B become A and a changed B, the row of A is reused, B gets a new row and its old
    // one is discarded.
    std::vector<QPointer<GoalView>> previous = std::move(rows_);
    rows_.clear();
    for (const auto& goal : viewModel_->goals()) {
        // A row stands for one whole goal value: a changed goal gets a fresh row.
        auto reusable = std::find_if(previous.begin(), previous.end(), [&](const QPointer<GoalView>& row) {
            return row && row->viewModel().goalData() == goal;
        });
        if (reusable != previous.end()) {
            rows_.push_back(*reusable);
            // Taken out so that two equal goals cannot claim the same row.
            previous.erase(reusable);
            continue;
        }
        auto* row = new GoalView({container_.resolve<GoalViewModel>(goal), clock_,
                                  [](const QString& name, const AnalyticsProperties& properties) {
                                      logAnalyticsEvent(name, properties);
                                  }},
                                 true);
        rows_.push_back(row);
    }
    for (const auto& row : previous) {
        if (row)
            boxColumn_->removeWidget(row);
        discard(row);
    }
    for (int i = 0; i < int(rows_.size()); ++i) {
        // A reused row still in the layout is moved to this index, so the rows end up in the order
        // of the goals.
        boxColumn_->insertWidget(i, rows_[size_t(i)]);
        if (isVisible())
            rows_[size_t(i)]->show();
    }
}

void GoalListView::renderEntry() {
    const auto n = viewModel_->goals().size();
    // With no goals the entry shows whatever the flag says. From one goal up to just below
    // goalLimit the flag chooses between entry and button, and from goalLimit on neither shows.
    const bool entry = n == 0 || (n < goalLimit && showNewGoalField_);
    const bool button = n > 0 && n < goalLimit && !showNewGoalField_;
    if (!entry && entry_) {
        boxColumn_->removeWidget(entry_);
        discard(entry_);
        // Cleared because the widget lives on until the event loop deletes it, while the checks
        // below must already see it as gone.
        entry_ = nullptr;
    }
    if (!button && addButton_) {
        boxColumn_->removeWidget(addButton_);
        discard(addButton_);
        addButton_ = nullptr;
    }
    if (entry && !entry_) {
        QPointer<GoalListView> self(this);
        // The callback may come after the list is gone, hence the QPointer. With no goals the
        // entry shows without the flag, and the callback then leaves it in place.
        entry_ = new NewGoalView(container_.resolve<NewGoalViewModel>(), clock_, [self] {
            if (!self || !self->showNewGoalField_)
                return;
            self->showNewGoalField_ = false;
            // Usually discards the very entry whose callback is running, which works because
            // discard defers the deletion.
            self->renderEntry();
        });
        boxColumn_->addWidget(entry_);
    }
    if (button && !addButton_) {
        addButton_ = new StyledButton(
            localized(QStringLiteral("goal_list_view_add_new_goal")),
            std::make_shared<TertiaryButtonStyle>(ButtonStyleFont::minor, NamedColor::brandPrimaryPurple,
                                                  false, true, QMargins(10, 5, 0, 10)));
        addButton_->setObjectName(QStringLiteral("addNewGoalButton"));
        connect(addButton_, &QAbstractButton::clicked, this, &GoalListView::addNewGoalClicked);
        boxColumn_->addWidget(addButton_, 0, Qt::AlignLeft);
    }
    // The entry and the button sit below the rows.
    for (QWidget* w : {static_cast<QWidget*>(entry_), static_cast<QWidget*>(addButton_)})
        if (w) {
            boxColumn_->removeWidget(w);
            // The button keeps its own width at the left; the entry, without an alignment, fills
            // the row.
            boxColumn_->addWidget(w, 0, w == addButton_ ? Qt::AlignLeft : Qt::Alignment());
            if (isVisible())
                w->show();
        }
}

QWidget* makeGoalListView(Container& container) {
    // Created without a parent, so the caller has to take ownership.
    return new GoalListView(container);
}

} // namespace kavri
