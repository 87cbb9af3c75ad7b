#include "menu/MenuWrapperView.h"

#include "account/FocusSessionRegistering.h"
#include "calendar/EventsAggregating.h"
#include "calendar/contracts/ReflectionReminding.h"
#include "core/DateConverting.h"
#include "core/PreferenceKeys.h"
#include "design/controls/KeyButton.h"
#include "design/controls/ReadingOrder.h"
#include "design/controls/ViewExtensions.h"
#include "design/drawing/DefaultAnimation.h"
#include "design/drawing/DrawingBlocks.h"
#include "design/drawing/HoverShortcutTooltip.h"
#include "focus/GoalsAggregating.h"
#include "menu/MenuFooterView.h"
#include "menu/day/action/ActionWrapperView.h"
#include "menu/day/list/DayView.h"
#include "menu/focus/FocusPanelMotion.h"
#include "menu/focus/MenuFocusViewModel.h"
#include "menu/shell/MenuNeighbourViews.h"
#include "menu/shell/MenuServices.h"
#include "platform/Clock.h"
#include "platform/Preferences.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QPropertyAnimation>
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
    goalsRepository_ = resolveIfRegistered<GoalsAggregating>(container_);
    eventsRepository_ = container_.resolve<EventsAggregating>();
    neighbours_ = container_.resolve<MenuNeighbourViews>();
    clock_ = resolveIfRegistered<Clock>(container_);
    dateConverter_ = resolveIfRegistered<DateConverting>(container_);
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
    resolveSummaryRule();
    render();
}

void MenuWrapperView::resolveSummaryRule() {
    reflectionReminder_ = resolveIfRegistered<ReflectionReminding>(container_);
    // The rule follows the reflecting flag and the marks of today's reflection and closing; the
    // card is built anew when the flag changes. A decision of the action card or a new variation
    // builds it only when it comes or changes variation, so a card being typed in stays.
    if (reflectionReminder_)
        cancellables_.insert(reflectionReminder_->reflectingPublisher().dropFirst().sink(
            [this](const bool&) { renderSummary(SummaryRender::rebuild); }));
    cancellables_.insert(
        Preferences::publisher(PreferenceKeys::summaryViewReflectedLastTime)
            .dropFirst()
            .sink([this](const std::optional<QDateTime>&) { renderSummary(SummaryRender::follow); }));
    // Only the card's close button marks a closing, and it does so inside the default animation.
    cancellables_.insert(
        Preferences::publisher(PreferenceKeys::summaryViewClosedLastTime)
            .dropFirst()
            .sink([this](const std::optional<QDateTime>&) { renderSummary(SummaryRender::followFading); }));
    // A break, which puts the summary aside, follows too.
    focusSessions_ = resolveIfRegistered<FocusSessionRegistering>(container_);
    if (focusSessions_)
        cancellables_.insert(focusSessions_->isBreakActive().publisher().dropFirst().sink(
            [this](const bool&) { renderSummary(SummaryRender::follow); }));
    const auto follow = [this] { renderSummary(SummaryRender::follow); };
    connect(actionWrapperViewModel_.get(), &ActionWrapperViewModel::actionViewTypeChanged, this, follow);
    connect(actionWrapperViewModel_.get(), &ActionWrapperViewModel::showSummaryViewChanged, this, follow);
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
    summaryRelease_.cancel();
    QWidget::showEvent(event);
    // The first Tab of an opening goes to the window, which holds no focused control yet.
    if (tabWatchedWindow_ != window()) {
        tabWatchedWindow_ = window();
        tabWatchedWindow_->installEventFilter(this);
    }
}

void MenuWrapperView::hideEvent(QHideEvent* event) {
    releaseSummaryLater();
    QWidget::hideEvent(event);
}

void MenuWrapperView::releaseSummaryLater() {
    // The card, with its figures, costs half a megabyte: kept over a run of openings, let go
    // once the menu has stayed closed, as it does most of the evening.
    if (!summary_ || !clock_)
        return;
    summaryRelease_ = clock_->after(summaryKeptClosed, [this] {
        if (!summary_ || isVisible())
            return;
        discard(takeSummary());
    });
}

QWidget* MenuWrapperView::takeSummary() {
    QWidget* leaving = summary_;
    summary_ = nullptr;
    summaryVariation_.reset();
    return leaving;
}

void MenuWrapperView::prepare() {
    if (!resolved_)
        resolve();
}

void MenuWrapperView::onAppear() {
    if (!loggedIn_ || !column_)
        return;
    if (footer_)
        footer_->renew();
    else
        rebuildFooter();
    if (!actionWrapperViewModel_->accountIntegrated())
        return;
    const Middle wanted = wantedMiddle();
    if (wanted == Middle::day && dayView_)
        dayView_->renew();
    else if (wanted != Middle::coveredDay || !coveredDay_)
        renderDayOrSetup();
    renderSummary(SummaryRender::renew);
    eventsRepository_->reevaluateEvents();
}

bool MenuWrapperView::showsDay() const {
    return actionWrapperViewModel_->accountIntegrated() && actionWrapperViewModel_->hasSubscribedCalendar();
}

bool MenuWrapperView::summaryShows() const {
    // A break opens the menu where its notice would be hidden: the running card, with the
    // break's time and its skip, is what the menu shows then, not the day's summary over it.
    const bool onBreak = focusSessions_ && focusSessions_->isBreakActive().value() &&
                         focusSessions_->currentFocusSessionSubject().value();
    return reflectionReminder_ && reflectionReminder_->shouldShowSummary() && !onBreak;
}

MenuWrapperView::Middle MenuWrapperView::wantedMiddle() const {
    if (!showsDay())
        return Middle::calendarSetup;
    return summaryShows() ? Middle::coveredDay : Middle::day;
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
    takeSummary(); // a child of the page, it goes with it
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
    page_->installEventFilter(this);
    renderSummary(SummaryRender::rebuild);
    renderFocusPanel();
    page_->show();
}

void MenuWrapperView::rebuildFooter() {
    if (!column_)
        return;
    discard(footer_);
    footer_ = new MenuFooterView(container_);
    footer_->installEventFilter(this); // the summary card ends above it
    column_->addWidget(footer_);
    if (page_ && page_->isVisible())
        footer_->show();
}

void MenuWrapperView::discardDayOrSetup() {
    discard(dayView_);
    discard(calendarSetup_);
    discard(coveredDay_);
    dayView_ = nullptr;
    calendarSetup_ = nullptr;
    coveredDay_ = nullptr;
}

void MenuWrapperView::renderDayOrSetup() {
    discardDayOrSetup();
    QWidget* middle = nullptr;
    switch (wantedMiddle()) {
    case Middle::day:
        middle = dayView_ = new DayView(container_);
        break;
    case Middle::coveredDay:
        // The summary card lies over the whole column: the day's rows beneath it would only be
        // built, renewed at each opening and held, never seen. Built when the card goes.
        middle = coveredDay_ = new QWidget;
        // Its refresh key works on, as when the day's header lay beneath the card.
        new KeyButton(
            KeyEquivalentChar::r, [this] { DayView::refreshUnbuilt(*eventsRepository_); }, coveredDay_);
        break;
    case Middle::calendarSetup:
        middle = calendarSetup_ = neighbours_->makeCalendarSetup();
        break;
    }
    // Between the goal list and the footer.
    column_->insertWidget(column_->indexOf(goalList_) + 1, middle, 1,
                          calendarSetup_ ? Qt::AlignTop : Qt::Alignment());
    if (page_ && page_->isVisible())
        middle->show();
    raiseOverlays();
}

void MenuWrapperView::makeFocusPanel() {
    focusPanel_ = neighbours_->makeFocusPanel();
    focusPanel_->setParent(page_);
    focusMotion_ = new FocusPanelMotion(focusPanel_);
    // Shown for a moment before a session, rarely again the same day: once out of sight it goes,
    // with its emoji reels, and the next showing builds it anew from its view model.
    connect(focusMotion_, &FocusPanelMotion::hidden, this, [this] {
        if (menuFocusViewModel_->focusViewState().shown)
            return;
        discard(focusPanel_);
        focusPanel_ = nullptr;
        focusMotion_ = nullptr;
    });
}

void MenuWrapperView::renderFocusPanel() {
    if (!column_)
        return;
    const bool shown = menuFocusViewModel_->focusViewState().shown;
    // Built when first shown: most openings never show it, and its rows hold a text field and
    // the colour emoji font.
    if (!focusPanel_ && !shown)
        return;
    if (!focusPanel_)
        makeFocusPanel();
    // The panel slides over controls whose tool-tips would stay above it.
    if (shown)
        for (HoverShortcutTooltip* tooltip : findChildren<HoverShortcutTooltip*>())
            tooltip->setShow(false, HoverShortcutTooltip::Transition::immediate);
    if (goalList_)
        goalList_->setVisible(!shown);
    resizeEvent(nullptr);
    focusMotion_->setShown(shown);
}

void MenuWrapperView::renderSummary(SummaryRender how) {
    if (!page_ || !column_)
        return;
    const bool shows = summaryShows();
    // The rule's variation tells only when the rule shows the card: a card the reminder keeps
    // shown keeps the variation it has, rather than turning into the day's at a passing change.
    const ShowSummaryView rule = actionWrapperViewModel_->showSummaryView();
    const SummaryVariation variation = !rule.show && summaryVariation_ ? *summaryVariation_ : rule.variation;
    const QString today = clock_ && dateConverter_ ? dateConverter_->day(clock_->utcNow()) : QString();
    const bool kept = shows && summary_ && summaryVariation_ == variation;
    if (kept && (how == SummaryRender::follow || how == SummaryRender::followFading))
        return;
    // A card kept over the closed menu: an opening on the same day asks for its figures again and
    // paints the views it has.
    if (kept && how == SummaryRender::renew && summaryDay_ == today) {
        if (summary_->metaObject()->indexOfMethod("renew()") >= 0)
            QMetaObject::invokeMethod(summary_, "renew");
        raiseOverlays();
        return;
    }
    // The day comes beneath a card that goes, so that its fading shows it.
    if (!shows && coveredDay_)
        renderDayOrSetup();
    if (summary_) {
        QWidget* leaving = takeSummary();
        if (how == SummaryRender::followFading && !shows)
            fadeOut(leaving);
        else
            discard(leaving);
    }
    if (actionCard_)
        actionCard_->setCovered(shows);
    if (!shows)
        return;
    summary_ = neighbours_->makeSummary(variation);
    summaryVariation_ = variation;
    summaryDay_ = today;
    summary_->setParent(page_);
    placeSummary();
    if (page_->isVisible())
        summary_->show();
    if (dayView_)
        renderDayOrSetup();
    raiseOverlays();
    if (!isVisible())
        releaseSummaryLater();
}

void MenuWrapperView::raiseOverlays() {
    // The card is drawn over the column, under the focus panel; a view of the column built after
    // it (the day, once a calendar is subscribed) would otherwise lie over it.
    if (summary_)
        summary_->raise();
    if (focusPanel_)
        focusPanel_->raise();
}

void MenuWrapperView::fadeOut(QWidget* widget) {
    // Out of the way at once; only its picture lingers while it fades.
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    widget->setEnabled(false);
    auto* opacity = new QGraphicsOpacityEffect(widget);
    widget->setGraphicsEffect(opacity);
    auto* fade = new QPropertyAnimation(opacity, "opacity", widget);
    fade->setDuration(animation::defaultMs);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    fade->setEasingCurve(animation::defaultCurve());
    QPointer<QWidget> weak(widget);
    connect(fade, &QAbstractAnimation::finished, widget, [weak] { discard(weak); });
    fade->start();
}

void MenuWrapperView::placeSummary() {
    if (!summary_ || !page_ || !column_)
        return;
    // Over the column's content, from its top-leading corner down to the footer.
    const QMargins margins = column_->contentsMargins();
    const int bottom = footer_ && footer_->geometry().isValid() && footer_->y() > margins.top()
                           ? footer_->y() - column_->spacing()
                           : page_->height() - margins.bottom();
    summary_->setGeometry(QRect(QPoint(margins.left(), margins.top()),
                                QPoint(page_->width() - margins.right() - 1, bottom - 1)));
}

bool MenuWrapperView::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    // Tab and Shift+Tab with no control holding the focus: from the first stop, or the last.
    if (watched == tabWatchedWindow_ && type == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool tab = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
        const bool backtab = key->key() == Qt::Key_Backtab ||
                             (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier));
        return (tab || backtab) && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
               focusNextStop(tabRoot(), tab);
    }
    if ((watched == page_ && type == QEvent::Resize) ||
        (watched == footer_ && (type == QEvent::Move || type == QEvent::Resize)))
        placeSummary();
    return QWidget::eventFilter(watched, event);
}

bool MenuWrapperView::focusNextPrevChild(bool next) {
    // Parts built again since the opening (the action card, rows, the footer) joined Qt's chain at
    // its end, and the chain has entered the menu at the footer after a sign-in: Tab follows the
    // menu as it reads, whatever the chain.
    return focusNextStop(tabRoot(), next) || QWidget::focusNextPrevChild(next);
}

// The focus panel lies over the footer and the day's last rows: while it shows, Tab goes round
// its controls.
const QWidget* MenuWrapperView::tabRoot() const {
    if (focusPanel_ && focusPanel_->isVisible() && menuFocusViewModel_->focusViewState().shown)
        return focusPanel_;
    return this;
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
