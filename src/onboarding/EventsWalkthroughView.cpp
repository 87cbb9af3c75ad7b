/*
 * Builds the onboarding page that shows where the application's menu is and which shortcuts it
 * has. The constructor stacks the title, description, menu card, menu button and shortcuts section
 * from top to bottom. The switch for the optional shortcuts and the view model update each other,
 * while the other texts are read once, when the page is built. The menu button moves the
 * onboarding on to the focus step; the link under the menu text opens a help page and leaves the
 * step as it is.
 */
#include "onboarding/EventsWalkthroughView.h"

#include "core/Analytics.h"
#include "core/Localization.h"
#include "design/buttons/StyledButton.h"
#include "design/controls/ColoredToggle.h"
#include "design/drawing/DrawingBlocks.h"
#include "design/drawing/VectorImageView.h"
#include "onboarding/EventsWalkthroughViewModel.h"
#include "onboarding/OnboardingParts.h"
#include "onboarding/OnboardingViewModel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace kavri {

namespace {

// The expanding width lets the label fill its row, so its left-aligned text starts at the row's
// edge.
QLabel* leadingText(const QString& content, const TextStyle& style, NamedColor color) {
    auto* label = onboardingText(content, style, color, Qt::AlignLeft);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return label;
}

QString text(const char* key) {
    return localized(QString::fromLatin1(key));
}

} // namespace

EventsWalkthroughView::EventsWalkthroughView(std::shared_ptr<EventsWalkthroughViewModel> viewModel,
                                             std::shared_ptr<OnboardingViewModel> onboardingViewModel,
                                             QWidget* parent)
    : QWidget(parent)
    , viewModel_(std::move(viewModel))
    , onboardingViewModel_(std::move(onboardingViewModel)) {
    setObjectName(QStringLiteral("eventsWalkthroughView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(56, 24, 56, 0);
    layout->setSpacing(16);
    layout->addWidget(onboardingText(text("onboarding_events_walktrough_title"), Typography::title(),
                                     NamedColor::textPrimary));
    auto* description = onboardingText(text("onboarding_events_walktrough_description"), Typography::body(),
                                       NamedColor::textSecondary);
    // Adds to the layout's spacing: 8 + 16 puts 24 points between the description and the card.
    description->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(description);
    layout->addWidget(makeMenuCard());
    showMenuButton_ =
        primaryButton(text("onboarding_events_walktrough_show_kavri_menu"), [this] { showMenuClicked(); });
    showMenuButton_->setObjectName(QStringLiteral("showKavriMenuButton"));
    // The alignment keeps the button at its own width; without it the column would stretch it
    // across the page.
    layout->addWidget(showMenuButton_, 0, Qt::AlignHCenter);
    layout->addWidget(makeShortcutsSection());
    // Takes the height left over, so the content stays at the top.
    layout->addStretch(1);

    // Carries changes made outside the switch back to it. The comparison leaves the switch alone
    // when the change came from its own click. With this view as the context, Qt drops the
    // connection when the view is destroyed, even if the shared view model lives on.
    connect(viewModel_.get(), &EventsWalkthroughViewModel::optionalShortcutsEnabledChanged, this, [this] {
        if (switch_->isChecked() != viewModel_->optionalShortcutsEnabled())
            switch_->setChecked(viewModel_->optionalShortcutsEnabled());
    });
}

EventsWalkthroughView::~EventsWalkthroughView() = default;

QWidget* EventsWalkthroughView::makeMenuCard() {
    auto* card = new ColorBox(NamedColor::backgroundSecondary, NamedColor::strokeSecondary, 4);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(12);
    auto* image = new VectorImageView(QStringLiteral("eventsWalkthrough"), QSize(132, 85), card);
    image->setFixedSize(132, 85);
    row->addWidget(image);
    auto* column = new QVBoxLayout;
    column->setSpacing(12);
    menuText_ = leadingText(viewModel_->menuText(), Typography::body(), NamedColor::textSecondary);
    menuText_->setMinimumHeight(60);
    column->addWidget(menuText_);
    cantFindLink_ = leadingText(text("onboarding_events_walktrough_cant_find_kavri"), Typography::subtitle(),
                                NamedColor::textLink);
    cantFindLink_->setObjectName(QStringLiteral("cantFindKavriLink"));
    cantFindLink_->setCursor(Qt::PointingHandCursor);
    // A QLabel has no click signal for plain text, so eventFilter watches its mouse events. The
    // filter compares against cantFindLink_, which is already set at this point.
    cantFindLink_->installEventFilter(this);
    column->addWidget(cantFindLink_);
    // The stretch of 1 gives the texts the width that the fixed image leaves.
    row->addLayout(column, 1);
    return card;
}

QWidget* EventsWalkthroughView::makeShortcutsSection() {
    auto* section = new QWidget;
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(20);
    shortcutsText_ = leadingText(viewModel_->shortcutsText(), Typography::body(), NamedColor::textSecondary);
    // Neither key bound: nothing to say.
    shortcutsText_->setHidden(shortcutsText_->text().isEmpty());
    column->addWidget(shortcutsText_);

    auto* switchRow = new QHBoxLayout;
    switchRow->addWidget(leadingText(text("onboarding_events_walktrough_shortcut_additional_title"),
                                     Typography::body(), NamedColor::textSecondary),
                         1);
    switch_ =
        new ColoredToggle({NamedColor::brandGreen, NamedColor::textDisabled, QColor(Qt::white)}, section);
    switch_->setObjectName(QStringLiteral("optionalShortcutsSwitch"));
    // Sets the starting state without movement, as nothing has changed yet from the user's point
    // of view. It is done before the connection below, so it is not written back to the view
    // model.
    switch_->setCheckedWithoutAnimation(viewModel_->optionalShortcutsEnabled());
    connect(switch_, &ColoredToggle::clicked, this,
            [this](bool checked) { viewModel_->setOptionalShortcutsEnabled(checked); });
    switchRow->addWidget(switch_);
    column->addLayout(switchRow);

    auto* box = new ColorBox(NamedColor::backgroundSecondary, NamedColor::strokeSecondary, 4);
    auto* boxColumn = new QVBoxLayout(box);
    boxColumn->setContentsMargins(12, 12, 12, 12);
    boxColumn->setSpacing(8);
    // Adds one row to the box, with the title taking the spare width and the shortcut at the
    // right, and returns the shortcut's label so the caller can keep it. Calls must follow the
    // visible order, with the divider added between them.
    const auto optionalRow = [box, boxColumn](const char* key, const QString& shortcut) {
        auto* row = new QHBoxLayout;
        row->addWidget(leadingText(text(key), Typography::body(), NamedColor::textSecondary), 1);
        auto* combination =
            onboardingText(shortcut, Typography::body(), NamedColor::textSecondary, Qt::AlignRight);
        combination->setParent(box);
        row->addWidget(combination);
        boxColumn->addLayout(row);
        return combination;
    };
    // Both rows show the fixed default combinations from the view model class, so they do not
    // depend on the switch or on what is bound now.
    createMeetingText_ = optionalRow("onboarding_events_walktrough_shortcut_optional_meeting_title",
                                     EventsWalkthroughViewModel::createMeetingDefaultText());
    boxColumn->addWidget(new Divider(NamedColor::strokeSecondary, box));
    launchFocusText_ = optionalRow("onboarding_events_walktrough_shortcut_optional_focus_title",
                                   EventsWalkthroughViewModel::launchFocusDefaultText());
    column->addWidget(box);
    return section;
}

// Acts on the release of the left button over the link and ignores other buttons. The event is
// then passed to the base class and not consumed, so the label still handles it.
bool EventsWalkthroughView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == cantFindLink_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        cantFindAppClicked();
    return QWidget::eventFilter(watched, event);
}

// Opens the menu first and then moves the onboarding on, so one click both shows the menu and
// leaves this page's step.
void EventsWalkthroughView::showMenuClicked() {
    logAnalyticsEvent(QStringLiteral("onboardingEventsShowKavriMenuClicked"));
    viewModel_->showMenu();
    onboardingViewModel_->goTo(OnboardingStep::featureWalkthrough(OnboardingFeatureWalkthroughStep::focus));
}

void EventsWalkthroughView::cantFindAppClicked() {
    logAnalyticsEvent(QStringLiteral("onboardingEventsCantFindKavriClicked"));
    viewModel_->openCantFindAppPage();
}

} // namespace kavri
