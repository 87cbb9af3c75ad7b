/*
 * Builds the menu's bottom row, with three icon buttons on the left and the start-focus button on
 * the right, each paired with a key that runs the same action. What shows is worked out from
 * shared view models: their change signals call the render methods, which read the current state
 * afresh and can run at any time. Starting focus here only sets the view state that shows the
 * focus panel, and the tour's second step drives that same state. The stats card is a separate
 * popover, made when it is first needed and closed together with the footer.
 */
#include "menu/MenuFooterView.h"

#include "core/Analytics.h"
#include "core/Localization.h"
#include "design/bridges/ViewLifecycleHandler.h"
#include "design/buttons/IconButtonStyle.h"
#include "design/buttons/SpecialButtonStyles.h"
#include "design/buttons/StyledButton.h"
#include "design/controls/KeyButton.h"
#include "design/drawing/DrawingBlocks.h"
#include "design/drawing/RoundedOutline.h"
#include "menu/shell/ChildPopover.h"
#include "menu/shell/MenuServices.h"
#include "menu/tour/FocusTourRegistrations.h"
#include "menu/tour/FocusTourToolTipPresenter.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace kavri {

namespace {

// Laid over the start-focus button: a 1 pt rounded outline in the light scheme, none in the dark.
class StartFocusOutline final : public QWidget {
public:
    // As a child of the button, the outline moves, hides and is deleted with it; only the size has
    // to be followed, through the event filter.
    explicit StartFocusOutline(QWidget* button)
        : QWidget(button) {
        // Without this the outline would take the clicks meant for the button under it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("startFocusOutline"));
        button->installEventFilter(this);
        setGeometry(button->rect());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        // The button still has to handle the event itself, so nothing is filtered out.
        return false;
    }
    void paintEvent(QPaintEvent*) override {
        // The scheme is looked up at each paint, so a change of scheme shows with the next
        // repaint.
        if (colorSchemeAt(this) != ColorScheme::light)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The half-point inset turns the 120 by 32 button into a rectangle of 119 by 31 starting
        // at (0.5, 0.5).
        p.fillPath(roundedOutline(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 24, 1),
                   namedColor(NamedColor::strokeSecondary, this));
    }
};

// The faint border frames the button; the icon itself must read, so it takes a text colour.
std::shared_ptr<ButtonStyle> iconStyle() {
    // Each call makes its own style, so the label colour set below touches one button only.
    auto style = std::make_shared<IconButtonStyle>(NamedColor::strokeSecondary, false, QMargins(),
                                                   ButtonStyleFont::major, BorderType::roundedRectangle, 4);
    style->setLabelColor(NamedColor::textSecondary);
    return style;
}

StyledButton* iconButton(const QString& name, const QString& image, QSize imageSize, int padding) {
    // Made without a parent; adding it to the footer's row layout gives it one, and with that an
    // owner.
    auto* button = new StyledButton(QString(), iconStyle());
    button->setObjectName(name);
    button->setIcon(menuIcon(image, imageSize));
    button->setIconSize(imageSize);
    button->setContentsMargins(padding, padding, padding, padding);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// The card that introduces the stats button once.
QWidget* statsToolTipCard() {
    auto* card = new ColorBox(NamedColor::brandPrimaryPurple);
    card->setFixedWidth(340);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(10);
    auto* title = new TextLine(localized(QStringLiteral("stats_tooltip_title")), Typography::headline(),
                               NamedColor::textWhite);
    auto* text = new TextLine(localized(QStringLiteral("stats_tooltip_description")), Typography::body(),
                              NamedColor::textWhite);
    text->setMaximumLines(6);
    text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The card's width less its side margins: 340 - 24 - 24 = 292.
    text->setFixedWidth(292);
    column->addWidget(title);
    column->addWidget(text);
    text->setFixedHeight(text->fontMetrics().height() * 4);
    return card;
}

} // namespace

// The summary operator and the URL opener may be absent, and FooterViewModel tests each before
// using it. The tour is optional as well, hence the tests of focusTour_ below.
MenuFooterView::MenuFooterView(Container& container, QWidget* parent)
    : QWidget(parent)
    , viewModel_(std::make_shared<FooterViewModel>(FooterViewModel::Dependencies{
          container.resolve<MetaServicing>(), container.resolve<MenuRouting>(),
          resolveIfRegistered<DailySummaryOperating>(container), resolveIfRegistered<UrlOpening>(container)}))
    , actionWrapperViewModel_(container.resolve<ActionWrapperViewModel>())
    , menuFocusViewModel_(container.resolve<MenuFocusViewModel>())
    , router_(container.resolve<MenuRouting>())
    , focusTour_(resolveFocusTour(container)) {
    setObjectName(QStringLiteral("menuFooter"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 8, 0, 24);
    row->setSpacing(0);
    ViewLifecycleHandler::Callbacks lifecycle;
    // Turns the stored flag off, so the card does not come back at the next opening, even if it
    // was never dismissed by hand.
    lifecycle.onWillDisappear = [this] { viewModel_->hideStatsTooltip(); };
    new ViewLifecycleHandler(lifecycle, this);

    new KeyButton(
        KeyEquivalentChar::s, [this] { openSettings(); }, this);
    settingsButton_ =
        iconButton(QStringLiteral("settingsButton"), QStringLiteral("settingsIcon"), QSize(16, 16), 9);
    setHoverShortcutTooltip(settingsButton_,
                            localized(QStringLiteral("menu_footer_view_settings_hover_tooltip_description")),
                            keyEquivalentDisplayName(KeyEquivalentChar::s), QPointF(0, -40), Qt::AlignBottom);
    connect(settingsButton_, &QAbstractButton::clicked, this, &MenuFooterView::openSettings);
    row->addWidget(settingsButton_);

    new KeyButton(
        KeyEquivalentChar::g, [this] { openReferAFriend(); }, this);
    referButton_ =
        iconButton(QStringLiteral("referAFriendButton"), QStringLiteral("giftIcon"), QSize(17, 16), 8);
    setHoverShortcutTooltip(
        referButton_, localized(QStringLiteral("menu_footer_view_refer_a_friend_hover_tooltip_description")),
        keyEquivalentDisplayName(KeyEquivalentChar::g), QPointF(-20, -40), Qt::AlignTop | Qt::AlignLeft);
    connect(referButton_, &QAbstractButton::clicked, this, &MenuFooterView::openReferAFriend);
    row->addSpacing(8);
    row->addWidget(referButton_);

    new KeyButton(
        KeyEquivalentChar::h, [this] { viewModel_->statsOnWebClicked(); }, this);
    statsButton_ = iconButton(QStringLiteral("statsButton"), QStringLiteral("stats"), QSize(16, 16), 8);
    // The summary may have arrived while the view model was being constructed, before the
    // connection below exists, so the text is read once here.
    statsButton_->setText(viewModel_->dailyScore());
    setHoverShortcutTooltip(
        statsButton_, localized(QStringLiteral("menu_footer_view_stats_hover_tooltip_description")),
        keyEquivalentDisplayName(KeyEquivalentChar::h), QPointF(-40, -40), Qt::AlignBottom);
    connect(statsButton_, &QAbstractButton::clicked, viewModel_.get(), &FooterViewModel::statsOnWebClicked);
    connect(viewModel_.get(), &FooterViewModel::dailyScoreChanged, this,
            [this] { statsButton_->setText(viewModel_->dailyScore()); });
    row->addSpacing(8);
    row->addWidget(statsButton_);
    // Takes up the free width, which pushes the start-focus button to the far end of the row.
    row->addStretch(1);

    new KeyButton(
        KeyEquivalentChar::f, [this] { startFocus(); }, this);
    focusButton_ = new StyledButton(localized(QStringLiteral("start_focus")),
                                    std::make_shared<StartFocusButtonStyle>(false));
    focusButton_->setObjectName(QStringLiteral("startFocusButton"));
    focusButton_->setIcon(menuIcon(QStringLiteral("umbrellaIcon"), QSize(10, 10)));
    focusButton_->setIconSize(QSize(10, 10));
    focusButton_->setFixedSize(120, 32);
    focusButton_->setCursor(Qt::PointingHandCursor);
    setHoverShortcutTooltip(focusButton_, localized(QStringLiteral("start_focus_hover_tooltip_description")),
                            keyEquivalentDisplayName(KeyEquivalentChar::f), QPointF(-60, -40),
                            Qt::AlignBottom);
    auto policy = focusButton_->sizePolicy();
    // renderStartFocus() hides this button at times; its 120 by 32 place stays reserved, so the
    // row does not shift.
    policy.setRetainSizeWhenHidden(true);
    focusButton_->setSizePolicy(policy);
    connect(focusButton_, &QAbstractButton::clicked, this, &MenuFooterView::startFocus);
    new StartFocusOutline(focusButton_);
    row->addWidget(focusButton_);

    connect(actionWrapperViewModel_.get(), &ActionWrapperViewModel::actionViewTypeChanged, this,
            &MenuFooterView::renderStartFocus);
    connect(menuFocusViewModel_.get(), &MenuFocusViewModel::changed, this, &MenuFooterView::renderStartFocus);
    connect(viewModel_.get(), &FooterViewModel::showStatsTooltipChanged, this,
            &MenuFooterView::renderStatsToolTip);
    // The signals above report changes only, so the state at construction has to be drawn by hand.
    renderStartFocus();

    if (focusTour_) {
        tourPresenter_ = new FocusTourToolTipPresenter(focusTour_, this);
        // Only the changes count: a footer built while step 2 shows leaves the panel as it is.
        focusTour_->showSecondStep()
            .publisher()
            .removeDuplicates()
            .dropFirst()
            .sink([this](bool shown) { toggleFocusPanel(shown); })
            .store(cancellables_);
    }
}

// The popover is handed the menu window rather than this footer, so the footer closes it itself.
MenuFooterView::~MenuFooterView() {
    if (statsToolTip_)
        statsToolTip_->closeQuietly();
}

void MenuFooterView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Waits for the next turn of the event loop, because the card is placed by the stats button's
    // position on screen, which may not be settled during the show event. With this as context,
    // the call is dropped if the footer is destroyed first.
    QTimer::singleShot(0, this, &MenuFooterView::renderStatsToolTip);
}

void MenuFooterView::renderStartFocus() {
    // The button gives way while the action card is itself of the focus kind; startFocus() applies
    // the same test.
    focusButton_->setVisible(actionWrapperViewModel_->actionViewType().kind() != ActionViewType::Case::focus);
    // A start on its way, or one that got no answer yet, whoever asked for it: the panel says more.
    const bool pending = menuFocusViewModel_->startState() != FocusStartState::none;
    const QString text =
        localized(pending ? QStringLiteral("start_focus_pending") : QStringLiteral("start_focus"));
    // Many changes leave the label as it is, and the button is then not touched.
    if (focusButton_->text() != text)
        focusButton_->setText(text);
}

// Brings the popover in line with the view model's flag. It runs from the flag's signal and after
// each show event, so it must cope with a card that is already open and with a button not visible
// yet; in the latter case the next show event tries again.
void MenuFooterView::renderStatsToolTip() {
    if (!viewModel_->showStatsTooltip()) {
        if (statsToolTip_)
            statsToolTip_->closeQuietly();
        return;
    }
    if (statsToolTip_ || !statsButton_->isVisible())
        return;
    statsToolTip_ = new ChildPopover(statsToolTipCard(), Qt::LeftEdge, NamedColor::brandPrimaryPurple,
                                     router_->menuWindow());
    // A dismissal clears the shown flag and leaves the stored one for the footer's disappearance.
    // The flag's signal leads back into this method, which then takes the closing branch.
    connect(statsToolTip_, &ChildPopover::dismissed, this,
            [this] { viewModel_->setShowStatsTooltip(false); });
    // The popover is placed in screen coordinates, so the button's corner is mapped from its own.
    statsToolTip_->showBeside(QRect(statsButton_->mapToGlobal(QPoint(0, 0)), statsButton_->size()));
}

void MenuFooterView::openSettings() {
    router_->openSettingsWindow();
    logAnalyticsEvent(QStringLiteral("menuSettingsClicked"));
}

void MenuFooterView::openReferAFriend() {
    router_->openSettingsWindow();
    router_->settingsPipeline().send(SettingsElement::referAFriend);
    logAnalyticsEvent(QStringLiteral("menuReferAFriendClicked"));
}

void MenuFooterView::startFocus() {
    // The key is not tied to the button's visibility and can call this while the button is hidden.
    if (actionWrapperViewModel_->actionViewType().kind() == ActionViewType::Case::focus)
        return;
    // The step change can already open the panel through the subscription made in the constructor.
    // The direct call below covers the cases where there is no tour or the second step was already
    // current, and setting the same state twice asks for nothing different.
    if (focusTour_)
        focusTour_->setCurrentStep(FocusTourTooltipViewModel::FocusToorStep::secondStep);
    toggleFocusPanel(true);
}

void MenuFooterView::toggleFocusPanel(bool show) {
    menuFocusViewModel_->setFocusViewState(show ? FocusMenuViewState::show() : FocusMenuViewState::hidden());
}

} // namespace kavri
