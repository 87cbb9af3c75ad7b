/*
 * Lays out a heading above a card that holds a guide to the notification settings, a picture and,
 * when one is given, a do-not-disturb section. The widgets are built once in the constructor and
 * two triggers then lead to the view model: a click on the settings text opens the settings
 * program, and a return to the window starts the check for permission. The view model must not be
 * null, because the constructor already asks it whether the settings can be opened.
 */
#include "onboarding/NotificationsWalkthroughView.h"

#include "core/Localization.h"
#include "design/controls/ControlActiveStateObserver.h"
#include "design/drawing/DrawingBlocks.h"
#include "design/drawing/VectorImageView.h"
#include "onboarding/NotificationsWalkthroughViewModel.h"
#include "onboarding/OnboardingParts.h"
#include "onboarding/TextRunsLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kavri {

namespace {

// Keys are read as Latin-1, one character per byte, so a key with other characters would not match
// its entry.
QString text(const char* key) {
    return localized(QString::fromLatin1(key));
}

} // namespace

NotificationsWalkthroughView::NotificationsWalkthroughView(
    std::shared_ptr<NotificationsWalkthroughViewModel> viewModel, QWidget* dndSection, QWidget* parent)
    : QWidget(parent)
    , viewModel_(std::move(viewModel)) {
    setObjectName(QStringLiteral("notificationsWalkthroughView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(56, 24, 56, 0);
    layout->setSpacing(16);

    auto* header = new QVBoxLayout;
    header->setSpacing(8);
    header->addWidget(onboardingText(text("onboarding_notifications_walktrough_title"), Typography::title(),
                                     NamedColor::textPrimary));
    header->addWidget(onboardingText(text("onboarding_notifications_walktrough_description"),
                                     Typography::bodyLarge(), NamedColor::textSecondary));
    layout->addLayout(header);

    // Created without a parent; the page's layout adopts the card once it is filled. The widgets
    // inside get the card as their parent, directly or through its layout.
    auto* card = new ColorBox(NamedColor::backgroundSecondary, NamedColor::strokeSecondary, 4);
    auto* cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(16, 16, 16, 16);

    auto* titleRow = new QHBoxLayout;
    auto* icon = new VectorImageView(QStringLiteral("notifications_settings_icon"), QSize(22, 22), card);
    icon->setFixedSize(22, 22);
    titleRow->addWidget(icon);
    // The stretch of 1 lets the title take the rest of the row, so the icon stays at the left.
    titleRow->addWidget(onboardingText(text("onboarding_notifications_walktrough_mac_title"),
                                       Typography::subtitle(), NamedColor::textPrimary, Qt::AlignLeft),
                        1);
    cardColumn->addLayout(titleRow);

    // One label with two runs, so the link-coloured words and the explanation flow as a single
    // text. Clicking is enabled on the label, not on the first run alone.
    settingsLink_ = new TextRunsLabel({{text("onboarding_notifications_walkthrough_open_settings"),
                                        Typography::body(), NamedColor::textLink},
                                       {text("onboarding_notifications_walktrough_mac_description"),
                                        Typography::body(), NamedColor::textSecondary}},
                                      card);
    settingsLink_->setObjectName(QStringLiteral("notificationSettingsLink"));
    settingsLink_->setLineSpacing(4);
    settingsLink_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    settingsLink_->setMinimumHeight(40);
    settingsLink_->setClickable(true);
    connect(settingsLink_, &TextRunsLabel::clicked, this, [this] { viewModel_->openNotificationSettings(); });
    // Without a program for the desktop's notification settings there is nothing to open.
    settingsLink_->setVisible(viewModel_->canOpenNotificationSettings());
    cardColumn->addWidget(settingsLink_);

    auto* image = new VectorImageView(QStringLiteral("notificationsWalkthrough"), QSize(346, 64), card);
    image->setFixedSize(346, 64);
    cardColumn->addWidget(image);

    // Without a section the card ends after the picture, with no divider or extra spacing left
    // over.
    if (dndSection) {
        cardColumn->addSpacing(16);
        cardColumn->addWidget(new Divider(NamedColor::strokeSecondary, card));
        cardColumn->addSpacing(16);
        // The card takes ownership of the section, so the caller must not delete it or expect it
        // to outlive this page.
        dndSection->setParent(card);
        cardColumn->addWidget(dndSection);
    }
    layout->addWidget(card);
    // Repeated returns are harmless once permission is given: the view model reads the current
    // setting first and asks only when it is not allowed.
    observeWindowReturns(this, [this] { viewModel_->requestAuthorization(); });
}

NotificationsWalkthroughView::~NotificationsWalkthroughView() = default;

} // namespace kavri
