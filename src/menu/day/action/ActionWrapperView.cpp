/*
 * Keeps one card widget in step with the view model's action view type. A change signal runs
 * render(), which turns the type into a string key, keeps the card while the key stands and
 * otherwise retires it and has makeCard() build the next. The demo tool-tip runs beside this:
 * several paths queue openDemoToolTip() on the event loop, and that function decides whether the
 * tip may open. Those paths share showDemoMeetingTooltip_, which is read from the preferences and
 * cleared by the tip's own handlers.
 */
#include "menu/day/action/ActionWrapperView.h"

#include "calendar/CalendarRegistrations.h"
#include "core/PreferenceKeys.h"
#include "core/routing/OnboardingWindowRouting.h"
#include "design/bridges/ViewLifecycleHandler.h"
#include "design/tokens/NamedColor.h"
#include "menu/day/action/MenuActionView.h"
#include "menu/shell/ChildPopover.h"
#include "menu/shell/MenuNeighbourViews.h"
#include "menu/shell/MenuRouting.h"
#include "menu/shell/MenuServices.h"
#include "platform/BuildConfig.h"
#include "platform/Preferences.h"
#include "platform/popover/ArrowPopup.h"

#include <QTimeZone>
#include <QTimer>
#include <QVBoxLayout>

namespace kavri {

namespace {

// Which card shows: a new key builds a new card.
QString keyOf(const ActionViewType& type) {
    using C = ActionViewType::Case;
    const QString kind = QString::number(static_cast<int>(type.kind()));
    switch (type.kind()) {
    case C::meeting: {
        const auto& event = type.event();
        // The start date is part of the key, so the same identifier moved to another start gets a
        // new bar with a new model.
        return event ? kind + event->identifier() + event->remoteStartDate() : kind;
    }
    case C::focus:
        // The focus card's own kind follows the case number: with case 2, kind 1 and no event the
        // key reads "21".
        return kind + QString::number(static_cast<int>(type.focusViewType()->kind())) +
               (type.focusViewType()->event() ? type.focusViewType()->event()->identifier() : QString());
    case C::featureSetup:
        return kind + toRaw(*type.feature());
    default:
        return kind;
    }
}

} // namespace

// The closing render() is needed because the signal reports only later changes, while the view
// model already holds a value. The tool-tip flag is set before it, since render() reads it.
ActionWrapperView::ActionWrapperView(Container& container, QWidget* parent)
    : QWidget(parent)
    , container_(container)
    , viewModel_(container.resolve<ActionWrapperViewModel>())
    , neighbours_(container.resolve<MenuNeighbourViews>())
    , layout_(new QVBoxLayout(this))
    , showDemoMeetingTooltip_(Preferences::get(PreferenceKeys::demoEvent)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    ViewLifecycleHandler::Callbacks lifecycle;
    // A bar kept from the last opening names the join key as it is now.
    lifecycle.onWillAppear = [this] {
        if (auto* kept = bar())
            kept->setJoinShortcut(joinEventShortcutText(container_));
    };
    // The demo's tool-tip comes back at every opening until the demo is dealt with.
    lifecycle.onDidAppear = [this] {
        showDemoMeetingTooltip_ = Preferences::get(PreferenceKeys::demoEvent);
        // The zero timer opens the tip from the event loop, after the current handling is done.
        // With this view as its context, the call is dropped if the view is destroyed first.
        if (showDemoMeetingTooltip_ && viewModel_->actionViewType().kind() == ActionViewType::Case::demoEvent)
            QTimer::singleShot(0, this, &ActionWrapperView::openDemoToolTip);
    };
    lifecycle.onWillDisappear = [this] {
        showDemoMeetingTooltip_ = Preferences::get(PreferenceKeys::demoEvent);
        if (demoToolTip_)
            demoToolTip_->closeQuietly();
    };
    new ViewLifecycleHandler(lifecycle, this);
    connect(viewModel_.get(), &ActionWrapperViewModel::actionViewTypeChanged, this,
            &ActionWrapperView::render);
    render();
}

ActionWrapperView::~ActionWrapperView() {
    // The tip was created with window(), not with this view, so it is closed here explicitly.
    if (demoToolTip_)
        demoToolTip_->closeQuietly();
}

MenuActionView* ActionWrapperView::bar() const {
    // The cast gives null both for an empty card_ and for a card of another class, so callers must
    // test the result.
    return qobject_cast<MenuActionView*>(card_.data());
}

void ActionWrapperView::render() {
    const ActionViewType& type = viewModel_->actionViewType();
    const bool idle = type.kind() == ActionViewType::Case::idle;
    // A card takes 56 + 8 = 64 in height. The idle case takes 0, and its bottom margin goes as
    // well.
    setFixedHeight(idle ? 0 : cardHeight + bottomPadding);
    layout_->setContentsMargins(0, 0, 0, idle ? 0 : bottomPadding);
    const QString key = keyOf(type);
    // Idle has no card, so there an empty card_ counts as up to date. In any other case an empty
    // card_ makes the next signal try to build it again, even with the same key.
    if (key == cardKey_ && (card_ || idle)) {
        if (card_)
            card_->update();
        return;
    }
    cardKey_ = key;
    // The tip was placed by the outgoing card's rectangle, so it closes before that card is
    // replaced.
    if (demoToolTip_)
        demoToolTip_->closeQuietly();
    // The old card may be the one asking (its minute check cleared the event): let it finish.
    if (card_) {
        // deleteLater() leaves the old widget alive until the event loop runs again. Without the
        // removal and hide() it would show beside its successor until then.
        layout_->removeWidget(card_);
        card_->hide();
        card_->deleteLater();
    }
    card_ = makeCard(type);
    if (card_) {
        card_->setFixedHeight(cardHeight);
        layout_->addWidget(card_);
    }
    // Queued because the tip is placed by the card's global position, and a widget just added to
    // the layout has not been positioned yet.
    if (type.kind() == ActionViewType::Case::demoEvent && showDemoMeetingTooltip_)
        QTimer::singleShot(0, this, &ActionWrapperView::openDemoToolTip);
}

// May return null, in which case render() adds nothing. Otherwise addWidget() in render() makes
// this view the card's parent.
QWidget* ActionWrapperView::makeCard(const ActionViewType& type) {
    using C = ActionViewType::Case;
    switch (type.kind()) {
    case C::meeting:
        return type.event() ? makeBar(type.event(), false) : nullptr;
    case C::demoEvent:
        // The demo's key is its case number alone, so the times are fixed when the bar is built:
        // built at 10:00 it runs to 11:00, and the same decision repeated at 10:05 keeps it.
        return makeBar(AnyEvent::make(demoEventRecord(container_.resolve<Clock>()->now()),
                                      eventCollaborators(container_)),
                       true);
    case C::focus:
        return neighbours_->makeFocusCard(*type.focusViewType());
    case C::featureSetup:
        return neighbours_->makeFeatureSetup(*type.feature());
    case C::focusBelatedTour:
        return neighbours_->makeFocusBelatedTour();
    case C::reflectionJustSent:
        return neighbours_->makeReflectionJustSent();
    case C::idle:
        return nullptr;
    }
    // The switch has no default, so a compiler can warn about a case left out. This return serves
    // a value that matches none.
    return nullptr;
}

MenuActionView* ActionWrapperView::makeBar(const AnyEventPtr& event, bool demoMeeting) {
    auto model = std::make_shared<MenuActionViewModel>(
        event, MenuActionViewModel::Dependencies{
                   container_.resolve<ActionViewStateObservable>(), container_.resolve<MeetingLinkRouting>(),
                   container_.resolve<MenuRouting>(), container_.resolve<MailComposing>(),
                   container_.resolve<Clock>(), QUrl(QString::fromUtf8(build::webBaseUrl))});
    // The shortcut text is taken at build time. For a bar that is kept, onWillAppear refreshes it.
    return new MenuActionView(std::move(model), demoMeeting, joinEventShortcutText(container_));
}

void ActionWrapperView::setCovered(bool covered) {
    if (covered_ == covered)
        return;
    covered_ = covered;
    if (covered_ && demoToolTip_)
        demoToolTip_->closeQuietly();
    if (!covered_)
        QTimer::singleShot(0, this, &ActionWrapperView::openDemoToolTip);
}

void ActionWrapperView::openDemoToolTip() {
    // Conditions may have changed since the call was queued, so all are checked here. Testing
    // demoToolTip_ also keeps two queued calls, say from render() and onDidAppear, from opening
    // two tips.
    if (!card_ || !isVisible() || covered_ || demoToolTip_ || !showDemoMeetingTooltip_ ||
        viewModel_->actionViewType().kind() != ActionViewType::Case::demoEvent)
        return;
    QPointer<ActionWrapperView> self(this);
    QWidget* content = neighbours_->makeJoinDemoMeetingToolTip([self] {
        if (!self)
            return;
        // Cleared before the tip closes, so that a call to openDemoToolTip() still in the queue
        // does not bring it back.
        self->showDemoMeetingTooltip_ = false;
        if (self->demoToolTip_)
            self->demoToolTip_->closeQuietly();
        self->handOverToOnboarding();
    });
    demoToolTip_ =
        new ArrowPopup(content, Qt::LeftEdge, namedColor(NamedColor::brandPrimaryPurple, this), window());
    // The tip asks for Join: a click on the card joins as the tip closes. It is part of the menu:
    // one click outside closes both.
    demoToolTip_->setAnchorClick(ArrowPopup::AnchorClick::closesAndActs);
    demoToolTip_->setPartOfReturnTo(true);
    // Once dismissed, the tip stays away until the view appears again and the flag is reread from
    // the preferences.
    connect(demoToolTip_, &ArrowPopup::dismissed, this, [this] { showDemoMeetingTooltip_ = false; });
    demoToolTip_->showAt(QRect(card_->mapToGlobal(QPoint(0, 0)), card_->size()));
}

// The skip leads to the onboarding's focus page: the menu makes way for its window, whose next
// click would otherwise only close the menu.
void ActionWrapperView::handOverToOnboarding() {
    if (const auto menu = resolveIfRegistered<MenuRouting>(container_))
        menu->closeMenu();
    const auto onboarding = resolveIfRegistered<OnboardingWindowRouting>(container_);
    if (QWidget* window = onboarding ? onboarding->window() : nullptr) {
        // show() alone does not bring forward a window that is already visible behind others,
        // hence raise() and activateWindow().
        window->show();
        window->raise();
        window->activateWindow();
    }
}

CalendarEvent ActionWrapperView::demoEventRecord(const QDateTime& now) {
    const auto text = [](const QDateTime& t) {
        // The quoted Z is printed as a plain letter, so the time must be converted to UTC first:
        // 10:30 at UTC+2 becomes T08:30:00.000Z.
        return t.toTimeZone(QTimeZone::utc()).toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"));
    };
    const QString account = QString::fromUtf8(build::supportEmail);
    CalendarEvent e;
    e.calendarInformation.source = {QStringLiteral("Google"), account, account};
    e.calendarInformation.providerCalendarId = QStringLiteral("calendarId");
    e.calendarInformation.kavriCalendarSubscriptionId = QStringLiteral("subscriptionId");
    e.calendarInformation.cgColor = QStringLiteral("000000");
    e.calendarItemExternalIdentifier = QStringLiteral("externalId");
    e.calendarItemIdentifier = QStringLiteral("itemId");
    e.creationDate = text(now);
    e.eventStatus = QStringLiteral("confirmed");
    e.title = QStringLiteral("Demo event title");
    e.url = QStringLiteral("https://meet.google.com/new");
    e.hasNotes = false;
    e.notes = QString();
    e.hasAttendees = true;
    e.attendees = std::vector<Participant>{};
    e.eventIdentifier = QStringLiteral("eventId");
    e.organizer = Participant{false, QStringLiteral("participant name"), ParticipantStatus::accepted};
    e.startDate = text(now);
    e.endDate = text(now.addSecs(3600));
    return e;
}

} // namespace kavri
