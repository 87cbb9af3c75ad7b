/*
 * Lists today's and tomorrow's events, with today's completed goals among them, in a scrolling
 * column that also holds a header for each day and the reflection card. Signals from the view
 * model and changed preferences lead to a render method, which rebuilds a section or updates the
 * part concerned. Long sections begin with a batch of rows and one blank widget standing in for
 * the rest; scrolling, resizing or looking up an event makes more. A clicked row only publishes
 * its event's ID, and the detail popover opens, moves or closes as that ID changes.
 */
#include "menu/day/list/DayView.h"

#include "calendar/contracts/ReflectionReminding.h"
#include "calendar/workday/WorkDayOperating.h"
#include "core/Analytics.h"
#include "core/Localization.h"
#include "core/PreferenceKeys.h"
#include "design/bridges/ActivityIndicator.h"
#include "design/buttons/StyledButton.h"
#include "design/buttons/TertiaryButtonStyle.h"
#include "design/controls/FocusRing.h"
#include "design/controls/KeyButton.h"
#include "design/drawing/DrawingBlocks.h"
#include "design/drawing/HoverShortcutTooltip.h"
#include "menu/day/detail/EventDetailView.h"
#include "menu/day/list/CompletedGoalRow.h"
#include "menu/day/list/EventView.h"
#include "menu/shell/ChildPopover.h"
#include "menu/shell/MenuRouting.h"
#include "menu/shell/MenuServices.h"
#include "platform/Preferences.h"
#include "review/ReviewCards.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace kavri {

// Builds the whole column first, then connects the signals, then renders. The render methods need
// both headers, both boxes with their layouts and the reflection card in place, so that order has
// to hold.
DayView::DayView(Container& container, QWidget* parent)
    : QScrollArea(parent)
    , container_(container)
    , viewModel_(container.resolve<DayViewModel>())
    , clock_(container.resolve<Clock>())
    , dateConverter_(container.resolve<DateConverting>())
    , timeFormat_(Preferences::get(PreferenceKeys::timeFormat)) {
    setFrameShape(QFrame::NoFrame);
    // A scroll area takes the focus by default: a Tab stop nothing can press. Tabbing to a row
    // scrolls it into view.
    setFocusPolicy(Qt::NoFocus);
    // The bars are hidden but still carry the scroll position, which renew resets and
    // makeRowsNearView reads.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    auto* content = new ColorBox(NamedColor::backgroundPrimary);
    content->setObjectName(QStringLiteral("dayContent"));
    column_ = new QVBoxLayout(content);
    // Room for the focus ring of a control at the list's top or bottom: the list clips it.
    const int ringReach = FocusRing::gap + FocusRing::width;
    column_->setContentsMargins(0, ringReach, 0, ringReach);
    column_->setSpacing(10);
    column_->addWidget(makeHeader(false));
    todayBox_ = new ColorBox(NamedColor::backgroundSecondary, NamedColor::strokeSecondary, 4);
    new QVBoxLayout(todayBox_);
    column_->addWidget(todayBox_);
    reflectionReminder_ = resolveIfRegistered<ReflectionReminding>(container);
    workDayOperator_ = resolveIfRegistered<WorkDayOperating>(container);
    reflectCard_ =
        new ReflectYourDayView(reflectionReminder_, workDayOperator_, [this] { reflectionEntryTapped(); });
    reflectCard_->setFixedHeight(32);
    column_->addWidget(reflectCard_);
    auto* tomorrowHeader = makeHeader(true);
    tomorrowHeader->setContentsMargins(0, 6, 0, 0);
    column_->addWidget(tomorrowHeader);
    tomorrowBox_ = new ColorBox(NamedColor::backgroundSecondary, NamedColor::strokeSecondary, 4);
    new QVBoxLayout(tomorrowBox_);
    column_->addWidget(tomorrowBox_);
    column_->addStretch(1);
    for (auto* box : {todayBox_, tomorrowBox_}) {
        box->layout()->setContentsMargins(0, 0, 0, 0);
        box->layout()->setSpacing(0);
    }
    setWidget(content);
    viewport()->setAutoFillBackground(false);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &DayView::makeRowsNearView);

    connect(viewModel_.get(), &DayViewModel::todayEventsChanged, this, [this] { renderSection(false); });
    connect(viewModel_.get(), &DayViewModel::completedGoalsChanged, this, [this] { renderSection(false); });
    connect(viewModel_.get(), &DayViewModel::tomorrowEventsChanged, this, [this] { renderSection(true); });
    // Only the header depends on this flag, so the rows stay and the count comes from the items
    // already held for tomorrow.
    connect(viewModel_.get(), &DayViewModel::showTomorrowEventsChanged, this,
            [this] { renderHeader(true, laterRows_[1].items.size()); });
    connect(viewModel_.get(), &DayViewModel::requestInProgressChanged, this, &DayView::renderRefreshState);
    connect(viewModel_.get(), &DayViewModel::refreshFailedChanged, this, &DayView::renderRefreshState);
    connect(viewModel_.get(), &DayViewModel::eventDetailIDChanged, this, &DayView::followEventDetail);
    // An ended event's row fades.
    connect(viewModel_.get(), &DayViewModel::timeMoved, this, [this] {
        for (EventView* row : eventRows())
            row->update();
    });
    // Both sections are rebuilt because each row receives the format when it is made. A value
    // equal to the one already drawn is ignored, which avoids a needless rebuild.
    cancellables_.insert(
        Preferences::publisher(PreferenceKeys::timeFormat).sink([this](const TimeFormat& format) {
            if (format == timeFormat_)
                return;
            timeFormat_ = format;
            renderSection(false);
            renderSection(true);
        }));
    if (reflectionReminder_)
        cancellables_.insert(reflectionReminder_->reflectingPublisher().dropFirst().sink(
            [this](const bool&) { renderReflectionCard(); }));
    // The first value is dropped here, as for the reflecting state above, because the first
    // renderSection call below draws the card anyway.
    cancellables_.insert(Preferences::publisher(PreferenceKeys::summaryViewReflectedLastTime)
                             .dropFirst()
                             .sink([this](const std::optional<QDateTime>&) { renderReflectionCard(); }));
    renderSection(false);
    renderSection(true);
    renderRefreshState();
}

// The popover is created with the menu's window and not with this view, so it is closed explicitly
// here.
DayView::~DayView() {
    if (detailPopover_)
        detailPopover_->closeQuietly();
}

// Brings a reused view back to its starting state: fresh model data, scrolled to the top, and the
// card placed anew, since the working day may have ended meanwhile.
void DayView::renew() {
    viewModel_->renew();
    verticalScrollBar()->setValue(0);
    renderReflectionCard();
    // The key may have been recorded anew in the settings while the menu was closed.
    renderAdhocTooltip();
}

// Needs adhocTooltip_, which makeHeader sets just before its own call. Without a shortcut the
// tooltip gets none and sits at x offset -54 instead of -104.
void DayView::renderAdhocTooltip() {
    const QString shortcut = createMeetingShortcutText(container_);
    adhocTooltip_->setShortcut(shortcut.isEmpty() ? std::nullopt : std::optional<QString>(shortcut),
                               QPointF(shortcut.isEmpty() ? -54 : -104, 20));
}

void DayView::showEvent(QShowEvent* event) {
    QScrollArea::showEvent(event);
    viewModel_->followTheClock(true);
    // A detail opened while the menu was closed (a reply's card coming back) shows with the
    // menu, once the rows have their places on screen.
    if (const auto& id = viewModel_->eventDetailID(); id && !id->isEmpty())
        QMetaObject::invokeMethod(this, &DayView::followEventDetail, Qt::QueuedConnection);
}

void DayView::hideEvent(QHideEvent* event) {
    // Closed, nothing is drawn: the next opening looks at the day anew.
    viewModel_->followTheClock(false);
    // The menu closed: its detail goes with it, and the next opening starts without one.
    if (detailPopover_) {
        // Clearing the shared ID as well keeps showEvent from opening the same detail again. An ID
        // that has no popover yet is left alone, so it can still open with the next showing.
        detailPopover_->closeQuietly();
        viewModel_->menuStateObserver()->eventDetailIDPipeline().send(std::nullopt);
    }
    QScrollArea::hideEvent(event);
}

// Makes the title and count for either day. The refresh button, spinner, failure note and meeting
// button are made for today only, so the method must run once with false before anything renders
// the refresh state.
QWidget* DayView::makeHeader(bool tomorrow) {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(3);
    const QString titleKey =
        tomorrow ? QStringLiteral("status_bar_section_tomorrow") : QStringLiteral("status_bar_section_today");
    auto* title =
        new TextLine(localized(titleKey).toUpper(), Typography::captionEmphasized(), NamedColor::textPrimary);
    auto* count = new TextLine(QString(), Typography::captionEmphasized(), NamedColor::textTertiary);
    row->addWidget(title);
    row->addWidget(count);
    if (tomorrow) {
        tomorrowTitle_ = title;
        tomorrowCount_ = count;
        row->addStretch(1);
        return header;
    }
    todayTitle_ = title;
    todayCount_ = count;
    // Gives the R key the same action as a click on the refresh button.
    new KeyButton(
        KeyEquivalentChar::r, [this] { refreshClicked(); }, header);
    refreshButton_ = new StyledButton(
        QString(), std::make_shared<TertiaryButtonStyle>(
                       ButtonStyleFont::minor, NamedColor::brandPrimaryPurple, false, true, QMargins()));
    refreshButton_->setObjectName(QStringLiteral("refreshButton"));
    refreshButton_->setIcon(menuIcon(QStringLiteral("refresh"), QSize(16, 16)));
    refreshButton_->setIconSize(QSize(16, 16));
    refreshButton_->setFixedSize(16, 16);
    setHoverShortcutTooltip(refreshButton_,
                            localized(QStringLiteral("refresh_calendar_hover_tooltip_description")),
                            keyEquivalentDisplayName(KeyEquivalentChar::r), QPointF(-30, 35), Qt::AlignLeft);
    connect(refreshButton_, &QAbstractButton::clicked, this, &DayView::refreshClicked);
    spinner_ = new ActivityIndicator(ActivityIndicator::Style::spinning);
    spinner_->setFixedSize(16, 16);
    // Says that the rows are the ones kept from before a fetch that failed.
    refreshFailedNote_ = new TextLine(localized(QStringLiteral("menu_daily_view_refresh_failed")),
                                      Typography::caption(), NamedColor::accentWarning);
    refreshFailedNote_->setObjectName(QStringLiteral("refreshFailedNote"));
    row->addWidget(refreshButton_);
    row->addWidget(spinner_);
    row->addSpacing(4);
    row->addWidget(refreshFailedNote_);
    row->addStretch(1);
    adhocButton_ = new StyledButton(
        QStringLiteral("+ ") + localized(QStringLiteral("menu_daily_view_create_adhoc_meeting")),
        std::make_shared<TertiaryButtonStyle>(ButtonStyleFont::minor, NamedColor::brandPrimaryPurple, false,
                                              true, QMargins()));
    adhocButton_->setObjectName(QStringLiteral("adhocButton"));
    adhocTooltip_ = setHoverShortcutTooltip(
        adhocButton_, localized(QStringLiteral("menu_adhoc_meeting_hover_tooltip_description")), QString(),
        QPointF(-54, 20), Qt::AlignTop);
    renderAdhocTooltip();
    connect(adhocButton_, &QAbstractButton::clicked, this, &DayView::adhocMeetingClicked);
    row->addWidget(adhocButton_);
    return header;
}

// Goals belong to today only. One reading of the clock serves both the goals' items and the
// ordering, so the two cannot disagree about the current moment.
std::vector<TimelineItemPtr> DayView::timelineItems(bool tomorrow) const {
    std::vector<TimelineItemPtr> items;
    const QDateTime now = clock_->now();
    for (const auto& event : tomorrow ? viewModel_->tomorrowEvents() : viewModel_->todayEvents())
        items.push_back(std::make_shared<TimelineItem>(event));
    if (!tomorrow)
        for (const auto& goal : viewModel_->completedGoals())
            items.push_back(std::make_shared<TimelineItem>(goal, dateConverter_, now));
    return orderedOnDay(std::move(items), now);
}

// Throws away the section's rows and builds them again from the model. Row widgets and layout
// positions from before the call are invalid afterwards; rowFor finds the new ones.
void DayView::renderSection(bool tomorrow) {
    ColorBox* box = tomorrow ? tomorrowBox_ : todayBox_;
    const auto items = timelineItems(tomorrow);
    renderHeader(tomorrow, items.size());

    // Holds back painting while the box is emptied and refilled, so no half-built list appears.
    box->setUpdatesEnabled(false);
    QLayoutItem* child;
    // This also deletes the blank widget for later rows, since it sits in the same layout. The
    // pointer to it is therefore reset below, before madeRows looks at it.
    while ((child = box->layout()->takeAt(0)) != nullptr) {
        delete child->widget();
        delete child;
    }
    LaterRows& later = laterRows_[tomorrow ? 1 : 0];
    later.items = items;
    later.space = nullptr;
    if (items.size() > std::size_t(rowsPerBatch)) {
        // Every row has the same height, so the list is as long as it will be.
        later.space = new QWidget;
        later.space->setObjectName(QStringLiteral("laterRows"));
        box->layout()->addWidget(later.space);
    }
    makeRows(tomorrow, rowsPerBatch);
    box->setVisible(!items.empty());
    box->setUpdatesEnabled(true);
    if (!tomorrow)
        renderReflectionCard();
    // A row that was open may have been rebuilt: follow the open detail again.
    if (detailPopover_ && !tomorrow)
        followEventDetail();
}

// Tomorrow's title and count hide together when the model does not want tomorrow shown; today's
// are always visible. The count covers all items of the day, including those without a row yet.
void DayView::renderHeader(bool tomorrow, std::size_t rows) {
    const bool showCount = !tomorrow || viewModel_->showTomorrowEvents();
    TextLine* title = tomorrow ? tomorrowTitle_ : todayTitle_;
    TextLine* count = tomorrow ? tomorrowCount_ : todayCount_;
    title->setVisible(showCount);
    count->setVisible(showCount);
    count->setText(QString::number(rows));
}

// The index is the item's place in the section's list, and inserting there keeps the blank widget
// last. The cast holds because the constructor gives both boxes a QVBoxLayout.
void DayView::addRow(ColorBox* box, const TimelineItemPtr& item, int index) {
    QWidget* row = nullptr;
    if (const auto* event = std::get_if<AnyEventPtr>(&item->timelineItemType())) {
        auto* eventRow = new EventView(cellHeight, *event, timeFormat_);
        eventRow->setObjectName(item->calendarItemIdentifier());
        // The handler captures its own copy, because `event` merely points into the timeline item.
        const AnyEventPtr rowEvent = *event;
        connect(eventRow, &EventView::clicked, this, [this, rowEvent] { openEventDetail(rowEvent); });
        row = eventRow;
    } else {
        row = new CompletedGoalRow(container_, cellHeight, std::get<GoalResponse>(item->timelineItemType()),
                                   timeFormat_);
    }
    static_cast<QVBoxLayout*>(box->layout())->insertWidget(index, row);
    // Shown now, not with the layout's later pass, so it has its place when it is scrolled to.
    if (box->isVisible())
        row->show();
}

// Counts what the layout holds, less the blank widget if there is one: 20 rows and the blank make
// 21 entries and give 20.
std::size_t DayView::madeRows(bool tomorrow) const {
    const ColorBox* box = tomorrow ? tomorrowBox_ : todayBox_;
    return std::size_t(box->layout()->count()) - (laterRows_[tomorrow ? 1 : 0].space ? 1 : 0);
}

// Takes the total number of rows wanted, not how many to add, and caps it at the number of items.
void DayView::makeRows(bool tomorrow, std::size_t upTo) {
    LaterRows& later = laterRows_[tomorrow ? 1 : 0];
    ColorBox* box = tomorrow ? tomorrowBox_ : todayBox_;
    const std::size_t end = std::min(later.items.size(), upTo);
    // Starts after the rows already made, so a target they already reach adds none.
    for (std::size_t index = madeRows(tomorrow); index < end; ++index)
        addRow(box, later.items[index], int(index));
    if (!later.space)
        return;
    // Every item has its row now, so the blank widget goes; a null pointer marks the section as
    // complete for madeRows and makeRowsNearView.
    if (end == later.items.size()) {
        box->layout()->removeWidget(later.space);
        delete later.space;
        later.space = nullptr;
        return;
    }
    later.space->setFixedHeight(int(later.items.size() - end) * cellHeight);
}

// Runs on each scroll and resize. Scrolled to 100 in a viewport 400 high, the reach is 900; if a
// section's blank began at 700 and rows were 40 high, 200 / 40 + 1 = 6 more rows would be made.
void DayView::makeRowsNearView() {
    // Rows down to a screenful below the visible part.
    const int reach = verticalScrollBar()->value() + 2 * viewport()->height();
    for (const bool tomorrow : {false, true}) {
        const LaterRows& later = laterRows_[tomorrow ? 1 : 0];
        // A complete section has nothing to add, and a hidden blank has no useful position.
        if (!later.space || !later.space->isVisible())
            continue;
        // Measured in the content widget's coordinates, the same ones the scroll position counts
        // in.
        const int top = later.space->mapTo(widget(), QPoint()).y();
        if (top < reach)
            makeRows(tomorrow, madeRows(tomorrow) + std::size_t((reach - top) / cellHeight + 1));
    }
}

// Completes both sections at once, regardless of the scroll position.
void DayView::makeAllRows() {
    for (const bool tomorrow : {false, true})
        makeRows(tomorrow, laterRows_[tomorrow ? 1 : 0].items.size());
}

// Finds an event's row by ID, making rows as far as needed. Today is searched first, so an ID
// present on both days gives today's row. The result is null for an unknown ID, and also for a
// completed goal, whose row is not an EventView.
EventView* DayView::rowFor(const QString& id) {
    for (const bool tomorrow : {false, true}) {
        const auto& items = laterRows_[tomorrow ? 1 : 0].items;
        const auto at = std::find_if(items.begin(), items.end(), [&id](const TimelineItemPtr& item) {
            return item->calendarItemIdentifier() == id;
        });
        if (at == items.end())
            continue;
        // Rows not made yet are made down to it, and placed before it is scrolled to.
        const auto index = std::size_t(at - items.begin());
        makeRows(tomorrow, index + 1);
        // The column is laid out before the box's rows, because the rows are placed within the
        // size the box receives. The item's index is also its layout index, as the blank widget
        // comes last.
        QLayout* rows = (tomorrow ? tomorrowBox_ : todayBox_)->layout();
        widget()->layout()->activate();
        rows->activate();
        return qobject_cast<EventView*>(rows->itemAt(int(index))->widget());
    }
    return nullptr;
}

void DayView::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    makeRowsNearView();
}

// The button and the spinner take turns in the same spot. The failure note waits until no request
// runs, so a retry hides it at once.
void DayView::renderRefreshState() {
    const bool busy = viewModel_->requestInProgress();
    refreshButton_->setVisible(!busy);
    refreshButton_->setEnabled(!busy);
    spinner_->setVisible(busy);
    spinner_->setAnimating(busy);
    refreshFailedNote_->setVisible(viewModel_->refreshFailed() && !busy);
}

namespace {
void logRefreshClicked() {
    logAnalyticsEvent(QStringLiteral("refreshGoogleCalendarsClicked"));
}
} // namespace

void DayView::refreshClicked() {
    logRefreshClicked();
    viewModel_->forceRefreshEvents();
}

// Refreshes through the given events without touching a member, so it needs no view model; the
// click is logged just as for the button.
void DayView::refreshUnbuilt(EventsAggregating& events) {
    logRefreshClicked();
    DayViewModel::forceRefreshEvents(events);
}

// The click is logged even when there is no launcher to create the meeting.
void DayView::adhocMeetingClicked() {
    logAnalyticsEvent(QStringLiteral("menuAdHocMeetingClicked"));
    if (const auto launcher = viewModel_->adhocMeetingLauncher())
        launcher->createMeeting();
}

// Reads the card's side from the column itself, so no separate flag can fall out of step with the
// layout.
bool DayView::reflectCardAboveToday() const {
    return column_->indexOf(reflectCard_) < column_->indexOf(todayBox_);
}

void DayView::renderReflectionCard() {
    // Above today's rows once the working day is over and not yet reflected on, else below them.
    const bool reflectedToday = reflectionReminder_ && reflectionReminder_->reflectedToday();
    // Without a work day operator the card stays below. Without a reminder the day counts as not
    // reflected on, so the end of work alone moves the card up.
    const bool above = workDayOperator_ && workDayOperator_->isWorkDayOver() && !reflectedToday;
    if (above != reflectCardAboveToday()) {
        // Today's index is read after the removal, since taking the card out can shift it. With
        // the header at 0 and today's box at 1, the card goes in at 1 to stand above the box and
        // at 2 to stand below it.
        column_->removeWidget(reflectCard_);
        column_->insertWidget(column_->indexOf(todayBox_) + (above ? 0 : 1), reflectCard_);
    }
    reflectCard_->refresh();
}

// The day's state only decides which event is logged; either way the tap asks the reminder, if
// there is one, to start reflecting.
void DayView::reflectionEntryTapped() {
    const bool reflectedToday = reflectionReminder_ && reflectionReminder_->reflectedToday();
    logAnalyticsEvent(reflectedToday ? QStringLiteral("editReflectionClicked")
                                     : QStringLiteral("reflectOnYourDayClicked"));
    if (reflectionReminder_)
        reflectionReminder_->setReflecting(true);
}

// Returns just the rows made so far, today's before tomorrow's. Completed goals are left out by
// their type.
QList<EventView*> DayView::eventRows() const {
    QList<EventView*> rows = todayBox_->findChildren<EventView*>(QString(), Qt::FindDirectChildrenOnly);
    rows += tomorrowBox_->findChildren<EventView*>(QString(), Qt::FindDirectChildrenOnly);
    return rows;
}

// Publishes the ID and opens nothing itself; followEventDetail reacts once the view model reports
// the change. A row click and an ID set elsewhere thus take the same path.
void DayView::openEventDetail(const AnyEventPtr& event) {
    viewModel_->menuStateObserver()->eventDetailIDPipeline().send(event->calendarItemIdentifier());
}

// Brings the popover in line with the model's detail ID: closes it when there is none, keeps it
// when it already shows that event, and otherwise replaces it. A hidden view or an event without a
// row ends with no popover opened.
void DayView::followEventDetail() {
    const auto& id = viewModel_->eventDetailID();
    if (!id) {
        if (detailPopover_)
            detailPopover_->closeQuietly();
        detailRowId_.clear();
        return;
    }
    // renderSection calls this after each rebuild of today's rows; the open detail then stays as
    // it is instead of closing and opening again.
    if (detailPopover_ && detailPopover_->isVisible() && detailRowId_ == *id)
        return;
    if (detailPopover_)
        detailPopover_->closeQuietly();
    // Nothing can be placed beside a row that is not on screen; showEvent calls this again once
    // the view appears.
    if (!isVisible())
        return;
    EventView* row = rowFor(*id);
    if (!row)
        return;
    // Scrolling comes before the row's global position is read below, or the popover would point
    // at where the row used to be.
    ensureWidgetVisible(row, 0, 0);
    detailRowId_ = *id;
    const auto router = resolveIfRegistered<MenuRouting>(container_);
    detailPopover_ =
        new ChildPopover(new EventDetailView(container_, row->event()), Qt::LeftEdge,
                         NamedColor::backgroundPrimary, router ? router->menuWindow() : window());
    const auto pipeline = viewModel_->menuStateObserver();
    // A dismissed popover clears the shared ID, so the model does not go on naming a detail that
    // is no longer open.
    connect(detailPopover_, &ChildPopover::dismissed, this,
            [pipeline] { pipeline->eventDetailIDPipeline().send(std::nullopt); });
    detailPopover_->showBeside(QRect(row->mapToGlobal(QPoint(0, 0)), row->size()));
}

} // namespace kavri
