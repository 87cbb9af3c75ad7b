/*
 * Builds the onboarding page about focus and wires it to two models, one for the Slack connection
 * and one for the focus tour. The constructor lays out the widgets, connects the signals and
 * renders once; after that the Slack row is redrawn when its model reports a change, and clicks go
 * to the model rather than to the labels. Hiding or destroying the page turns the tour's tool-tips
 * off. The free functions at the end tie the page to the container: registerFocusWalkthrough has
 * to run before makeFocusWalkthroughPage, which resolves the page's model there.
 */
#include "onboarding/FocusWalkthroughView.h"

#include "account/UserProfileManagement.h"
#include "core/Analytics.h"
#include "core/Localization.h"
#include "design/bridges/ViewLifecycleHandler.h"
#include "design/buttons/SecondaryButtonStyle.h"
#include "design/buttons/StyledButton.h"
#include "design/buttons/TertiaryButtonStyle.h"
#include "design/drawing/DrawingBlocks.h"
#include "design/drawing/VectorImageView.h"
#include "design/tokens/NamedColor.h"
#include "design/tokens/TextStyling.h"
#include "design/tokens/Typography.h"
#include "menu/focus/FocusCalendarBlockerViewModel.h"
#include "menu/shell/MenuServices.h"
#include "menu/tour/FocusTourRegistrations.h"
#include "platform/Container.h"
#include "settings/FocusCalendarBlockerView.h"
#include "settings/FocusSettingsPages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kavri {

namespace {

// Takes a translation key, not finished text. The label has no parent yet; the layout it is added
// to adopts it.
QLabel* text(const QString& key, const TextStyle& style, NamedColor color) {
    auto* label = new QLabel(localized(key));
    styleText(label, style, color);
    label->setWordWrap(true);
    return label;
}

QWidget* sectionHeader(const QString& key) {
    return text(key, Typography::subtitle(), NamedColor::textPrimary);
}

QWidget* explanation(const QString& image, QSize imageSize, const QString& key, int maxLines, int minHeight) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto* picture = new VectorImageView(image, imageSize);
    picture->setFixedSize(imageSize);
    layout->addWidget(picture);
    auto* description = text(key, Typography::body(), NamedColor::textSecondary);
    description->setMinimumHeight(minHeight);
    // Room for maxLines lines plus 4 for each, but never less than minHeight. With a line spacing
    // of 16, four lines give 64 + 16 = 80, above the minimum of 54 used for the Slack text; three
    // lines give 48 + 12 = 60, just the minimum used for the calendar text. The metrics are read
    // after text() has styled the label.
    description->setMaximumHeight(
        qMax(minHeight, description->fontMetrics().lineSpacing() * maxLines + 4 * maxLines));
    layout->addWidget(description, 1);
    return row;
}

} // namespace

// The three member widgets are created without a parent and adopted by the layouts below, so Qt
// deletes them with the page. The view model must not be null, as the body uses it unchecked; the
// tour model, the picker and showMenu may be absent.
FocusWalkthroughView::FocusWalkthroughView(Dependencies dependencies, QWidget* parent)
    : QWidget(parent)
    , d_(std::move(dependencies))
    , integrationTitle_(new QLabel)
    , integrationButton_(new StyledButton)
    , showMe_(new StyledButton(localized(QStringLiteral("onboarding_focus_walkthrough_show_me")),
                               std::make_shared<TertiaryButtonStyle>(ButtonStyleFont::major,
                                                                     NamedColor::brandPrimaryPurple, false,
                                                                     true, QMargins(24, 12, 24, 12)))) {
    setObjectName(QStringLiteral("FocusWalkthroughView"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(56, 0, 56, 0);
    page->setSpacing(8);
    auto* title = text(QStringLiteral("onboarding_focus_walktrough_title"), Typography::title(),
                       NamedColor::textPrimary);
    title->setAlignment(Qt::AlignCenter);
    page->addWidget(title);
    auto* description = text(QStringLiteral("onboarding_focus_walktrough_description"), Typography::body(),
                             NamedColor::textSecondary);
    description->setAlignment(Qt::AlignCenter);
    page->addWidget(description);

    auto* card = new ColorBox(NamedColor::backgroundSecondary, std::nullopt, 4);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    column->addWidget(sectionHeader(QStringLiteral("onboarding_focus_walkthrough_slack_title")));
    column->addWidget(explanation(QStringLiteral("onboarding_focus_slack"), QSize(112, 52),
                                  QStringLiteral("onboarding_focus_walkthrough_slack_description"), 4, 54));
    auto* row = new ColorBox(NamedColor::backgroundSecondary, NamedColor::strokeSecondary, 4);
    row->setFixedHeight(46);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(10, 0, 10, 0);
    rowLayout->setSpacing(0);
    // The workspace's mark in the row's text colour, as the settings page draws it.
    auto* slack = new ImageView(QStringLiteral("settings_slack"), QSize(16, 16), NamedColor::textSecondary);
    slack->setObjectName(QStringLiteral("slackMark"));
    rowLayout->addWidget(slack);
    rowLayout->addSpacing(10);
    // Only the style is set here. The words of the title and of the button depend on the
    // connection and come from renderIntegration().
    styleText(integrationTitle_, Typography::headline(), NamedColor::textSecondary);
    rowLayout->addWidget(integrationTitle_);
    rowLayout->addStretch(1);
    integrationButton_->setObjectName(QStringLiteral("slackIntegrationButton"));
    integrationButton_->setCursor(Qt::PointingHandCursor);
    rowLayout->addWidget(integrationButton_);
    column->addWidget(row);
    column->addWidget(new Divider(NamedColor::strokeSecondary));
    column->addWidget(sectionHeader(QStringLiteral("onboarding_focus_walkthrough_calendar_blocker_title")));
    column->addWidget(explanation(QStringLiteral("onboarding_focus"), QSize(112, 48),
                                  QStringLiteral("onboarding_focus_walkthrough_calendar_blocker_description"),
                                  3, 60));
    // Adding the picker to the layout makes the card its parent, so from here on it is deleted
    // together with the page.
    if (d_.blockerPicker)
        column->addWidget(d_.blockerPicker);
    page->addWidget(card);

    showMe_->setObjectName(QStringLiteral("focusTourShowMeButton"));
    showMe_->setCursor(Qt::PointingHandCursor);
    page->addWidget(showMe_, 0, Qt::AlignHCenter);
    page->addStretch(1);
    // Leaving the page (next, another tab, the end of the tour, closing the window) stops the
    // tour's tool-tips from coming back.
    ViewLifecycleHandler::Callbacks lifecycle;
    // The callback captures this and reaches into d_, so the handler must not outlive the page's
    // members; that is why the destructor deletes it by hand and does not leave it to its parent.
    lifecycle.onWillDisappear = [this] { pageWillDisappear(); };
    lifecycle_ = new ViewLifecycleHandler(lifecycle, showMe_);

    connect(showMe_, &QAbstractButton::clicked, this, &FocusWalkthroughView::showMeClicked);
    connect(integrationButton_, &QAbstractButton::clicked, this,
            &FocusWalkthroughView::integrationButtonClicked);
    connect(d_.viewModel.get(), &FocusWalkthroughViewModel::slackIntegratedChanged, this,
            &FocusWalkthroughView::renderIntegration);
    // The signal reports changes only, so the state the model already has must be drawn once here.
    renderIntegration();
}

FocusWalkthroughView::~FocusWalkthroughView() {
    // The page goes before its children: what they would tell it (the handler hears the page
    // hidden as its children go) ends now, while its members are still there.
    if (isVisible())
        pageWillDisappear();
    delete lifecycle_;
    // The model is held by a shared pointer and can outlive the page, so its signal is cut off
    // before the members go.
    disconnect(d_.viewModel.get(), nullptr, this, nullptr);
}

// Title, button text and button colour follow the same flag and are set together: connected gives
// the disconnect text in the negative accent, not connected gives the connect text in the brand
// purple.
void FocusWalkthroughView::renderIntegration() {
    const bool connected = d_.viewModel->slackIntegrated();
    integrationTitle_->setText(
        localized(connected ? QStringLiteral("settings_sidemenu_slack_title")
                            : QStringLiteral("onboarding_focus_walkthrough_slack_integrate")));
    integrationButton_->setText(
        localized(connected ? QStringLiteral("settings_menubar_slack_integration_slack_disconnect")
                            : QStringLiteral("settings_menubar_slack_integration_slack_connect")));
    integrationButton_->setButtonStyle(std::make_shared<SecondaryButtonStyle>(
        ButtonStyleFont::minor, connected ? NamedColor::accentNegative : NamedColor::brandPrimaryPurple,
        false));
}

// The menu is opened before the tour starts, because the tour takes place in it. Each step is
// skipped on its own when its dependency is absent.
void FocusWalkthroughView::showMeClicked() {
    if (d_.showMenu)
        d_.showMenu();
    if (d_.focusTourViewModel)
        d_.focusTourViewModel->startTour();
}

// Reads the flag at the moment of the click and leaves the row as it is; the texts change when the
// model emits slackIntegratedChanged.
void FocusWalkthroughView::integrationButtonClicked() {
    if (d_.viewModel->slackIntegrated())
        d_.viewModel->disconnectSlack();
    else
        d_.viewModel->connectSlack();
}

// Reached from the lifecycle handler when the page hides, and from the destructor when the page is
// still visible then. It only sets a flag to false, so a repeated call asks for the same thing
// again.
void FocusWalkthroughView::pageWillDisappear() {
    if (d_.focusTourViewModel)
        d_.focusTourViewModel->setShowTooltips(false);
}

namespace {
// How the page opens the menu pop-up, set by the registration.
struct FocusWalkthroughMenuOpener {
    // The struct gives the callback a type of its own, by which the container stores and finds it.
    std::function<void()> open;
};
} // namespace

// Returns a page without a parent, so the caller has to place it in a widget tree or delete it.
// The picker and the menu opener are optional, while the page's own model must be registered.
QWidget* makeFocusWalkthroughPage(Container& container) {
    // The settings page's picker over the one shared model: both show the same choice.
    QWidget* picker = container.isRegistered<FocusCalendarBlockerViewModel>()
                          ? makeFocusCalendarBlockerView(container)
                          : nullptr;
    const auto opener = resolveIfRegistered<FocusWalkthroughMenuOpener>(container);
    return new FocusWalkthroughView({container.resolve<FocusWalkthroughViewModel>(),
                                     resolveFocusTour(container), picker,
                                     opener ? opener->open : std::function<void()>()});
}

void registerFocusWalkthrough(Container& container, std::function<void(Container&)> showMenu) {
    container
        .add<FocusWalkthroughViewModel>([](Container& c) {
            return std::make_shared<FocusWalkthroughViewModel>(FocusWalkthroughViewModel::Dependencies{
                c.resolve<TokenStoring>(), c.resolve<SlackServicing>(), c.resolve<UserProfileManagement>(),
                c.resolve<UrlOpening>()});
        })
        .lifetime(Lifetime::perResolution);
    // The opener is registered for the whole process and keeps this raw pointer, so the container
    // must still exist whenever a page calls it. showMenu is copied into the lambda and receives
    // the container only at the click.
    Container* owner = &container;
    container
        .add<FocusWalkthroughMenuOpener>([owner, showMenu](Container&) {
            return std::make_shared<FocusWalkthroughMenuOpener>(
                FocusWalkthroughMenuOpener{[owner, showMenu] { showMenu(*owner); }});
        })
        .lifetime(Lifetime::process);
}

} // namespace kavri
