#include "menu/MenuWrapperView.h"

#include "calendar/EventsAggregating.h"
#include "core/PreferenceKeys.h"
#include "design/controls/ViewExtensions.h"
#include "focus/GoalsAggregating.h"
#include "menu/MenuFooterView.h"
#include "menu/day/action/ActionWrapperView.h"
#include "menu/day/list/DayView.h"
#include "menu/focus/FocusPanelMotion.h"
#include "menu/focus/MenuFocusViewModel.h"
#include "menu/shell/MenuNeighbourViews.h"
#include "menu/shell/MenuServices.h"
#include "menu/shell/MenuWidgets.h"
#include "platform/Preferences.h"

#include <QVBoxLayout>

namespace kavri {

MenuWrapperView::MenuWrapperView(Container& container, QWidget* parent)
    : QWidget(parent)
    , container_(container) {
    setObjectName(QStringLiteral("menuWrapperView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

MenuWrapperView::~MenuWrapperView() = default;

void MenuWrapperView::resolve() {
    if (resolved_)
        return;
    resolved_ = true;
    actionWrapperViewModel_ = container_.resolve<ActionWrapperViewModel>();
    menuFocusViewModel_ = container_.resolve<MenuFocusViewModel>();
    goalsRepository_ = resolveOptional<GoalsAggregating>(container_);
    eventsRepository_ = container_.resolve<EventsAggregating>();
    neighbours_ = container_.resolve<MenuNeighbourViews>();
    loggedIn_ = Preferences::get(PreferenceKeys::loggedIn);
    cancellables_.insert(Preferences::publisher(PreferenceKeys::loggedIn).sink([this](const bool& loggedIn) {
        if (loggedIn == loggedIn_)
            return;
        loggedIn_ = loggedIn;
        render();
    }));
    const auto layoutChanged = [this] {
        if (loggedIn_ && column_)
            renderDayOrSetup();
    };
    connect(actionWrapperViewModel_.get(), &ActionWrapperViewModel::accountIntegratedChanged, this,
            layoutChanged);
    connect(actionWrapperViewModel_.get(), &ActionWrapperViewModel::hasSubscribedCalendarChanged, this,
            layoutChanged);
    connect(menuFocusViewModel_.get(), &MenuFocusViewModel::changed, this,
            &MenuWrapperView::renderFocusPanel);
    render();
}

void MenuWrapperView::showEvent(QShowEvent* event) {
    // The pop-up's showing is the menu's "will appear".
    if (!resolved_) {
        resolve();
        if (loggedIn_ && actionWrapperViewModel_->accountIntegrated())
            eventsRepository_->reevaluateEvents();
    } else {
        onAppear();
    }
    QWidget::showEvent(event);
}

void MenuWrapperView::onAppear() {
    if (!loggedIn_ || !column_)
        return;
    rebuildFooter();
    if (!actionWrapperViewModel_->accountIntegrated())
        return;
    renderDayOrSetup();
    eventsRepository_->reevaluateEvents();
}

void MenuWrapperView::discard(QWidget* widget) {
    // Views are rebuilt while the pop-up is being shown, when Qt walks the window's children:
    // the old ones (and their hover cards in the window) go once that is over.
    if (!widget)
        return;
    if (widget->parentWidget() && widget->parentWidget()->layout())
        widget->parentWidget()->layout()->removeWidget(widget);
    widget->hide();
    widget->deleteLater();
}

void MenuWrapperView::clear() {
    discard(page_);
    page_ = nullptr;
    column_ = nullptr;
}

void MenuWrapperView::render() {
    clear();
    if (!loggedIn_) {
        signedOut_ = neighbours_->makeEmbeddedLogin();
        page_ = signedOut_;
        layout()->addWidget(page_);
        page_->show();
        return;
    }
    renderSignedIn();
}

void MenuWrapperView::renderSignedIn() {
    page_ = new ColorBox(NamedColor::backgroundPrimary);
    page_->setObjectName(QStringLiteral("signedInMenu"));
    column_ = new QVBoxLayout(page_);
    column_->setContentsMargins(24, 16, 24, 0);
    column_->setSpacing(8);
    actionCard_ = new ActionWrapperView(container_);
    column_->addWidget(actionCard_);
    goalList_ = neighbours_->makeGoalList();
    column_->addWidget(goalList_);
    rebuildFooter();
    layout()->addWidget(page_);
    renderDayOrSetup();
    focusPanel_ = neighbours_->makeFocusPanel();
    focusPanel_->setParent(page_);
    focusMotion_ = new FocusPanelMotion(focusPanel_);
    renderFocusPanel();
    page_->show();
}

void MenuWrapperView::rebuildFooter() {
    if (!column_)
        return;
    discard(footer_);
    footer_ = new MenuFooterView(container_);
    column_->addWidget(footer_);
    if (page_ && page_->isVisible())
        footer_->show();
}

void MenuWrapperView::renderDayOrSetup() {
    discard(dayView_);
    discard(calendarSetup_);
    dayView_ = nullptr;
    calendarSetup_ = nullptr;
    QWidget* middle = nullptr;
    if (actionWrapperViewModel_->accountIntegrated() && actionWrapperViewModel_->hasSubscribedCalendar())
        middle = dayView_ = new DayView(container_);
    else
        middle = calendarSetup_ = neighbours_->makeCalendarSetup();
    // Between the goal list and the footer.
    column_->insertWidget(column_->indexOf(goalList_) + 1, middle, 1,
                          dayView_ ? Qt::Alignment() : Qt::AlignTop);
    if (page_ && page_->isVisible())
        middle->show();
}

void MenuWrapperView::renderFocusPanel() {
    if (!focusPanel_ || !column_)
        return;
    const bool shown = menuFocusViewModel_->focusViewState().shown;
    if (goalList_)
        goalList_->setVisible(!shown);
    resizeEvent(nullptr);
    focusMotion_->setShown(shown);
}

void MenuWrapperView::resizeEvent(QResizeEvent* event) {
    if (event)
        QWidget::resizeEvent(event);
    if (focusPanel_ && focusMotion_ && page_) {
        // Over the column, along its bottom edge.
        const int width = qMin(page_->width(), focusPanel_->maximumWidth());
        const int height = focusPanel_->maximumHeight();
        focusMotion_->setTarget(QRect(page_->width() - width, page_->height() - height, width, height));
    }
}

} // namespace kavri
