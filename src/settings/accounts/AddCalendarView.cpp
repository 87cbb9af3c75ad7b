/*
 * Shows a card that invites the user to connect a calendar account, and opens the connection
 * address in the browser when the button is pressed. The view lays out the card and handles the
 * press; its view model asks the calendar service for the address, opens it and logs the event. A
 * press first runs the caller's action, which may destroy the card, and then the model's, so the
 * handler works on local copies.
 */
#include "settings/accounts/AddCalendarView.h"

#include "core/Analytics.h"
#include "core/Localization.h"
#include "core/PreferenceKeys.h"
#include "design/buttons/PrimaryButtonStyle.h"
#include "design/buttons/StyledButton.h"
#include "design/drawing/DrawingBlocks.h"
#include "design/tokens/TextStyling.h"
#include "platform/Container.h"
#include "platform/Preferences.h"
#include "settings/SettingsPageParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kavri {

AddCalendarViewModel::AddCalendarViewModel(std::shared_ptr<CalendarServicing> calendarService,
                                           std::shared_ptr<UrlOpening> urlOpener)
    : calendarService_(std::move(calendarService))
    , urlOpener_(std::move(urlOpener)) {}

// The container is used only to look up the two services; the model keeps those and not the
// container.
std::unique_ptr<AddCalendarViewModel> AddCalendarViewModel::make(Container& container) {
    return std::make_unique<AddCalendarViewModel>(container.resolve<CalendarServicing>(),
                                                  container.resolve<UrlOpening>());
}

void AddCalendarViewModel::connectAccount() {
    // Without an address nothing is opened and nothing is logged, so the event counts only the
    // presses that led to a browser call.
    const auto address = calendarService_->connect();
    if (!address)
        return;
    // Read at each press: a browser chosen after the card appeared is the one that opens.
    urlOpener_->openInBrowser(*address, Preferences::get(PreferenceKeys::defaultBrowser));
    logAnalyticsEvent(QStringLiteral("connectAccount"));
}

// Builds the model from the container and passes it on; the other constructor takes a ready-made
// model and needs no container.
AddCalendarView::AddCalendarView(Container& container, std::function<void()> cta, QWidget* parent)
    : AddCalendarView(AddCalendarViewModel::make(container), std::move(cta), parent) {}

// The model arrives with a single owner, but viewModel_ is a member that can be copied: the click
// handler depends on taking a second share in it.
AddCalendarView::AddCalendarView(std::unique_ptr<AddCalendarViewModel> viewModel, std::function<void()> cta,
                                 QWidget* parent)
    : QWidget(parent)
    , viewModel_(std::move(viewModel))
    , cta_(std::move(cta)) {
    setObjectName(QStringLiteral("addCalendarView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(72, 8, 72, 0);
    column->setSpacing(10);

    auto* title = new QLabel(localized(QStringLiteral("add_calendar_view_connect_account")), this);
    styleText(title, Typography::title(), NamedColor::textPrimary);
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    auto* description = new QLabel(localized(QStringLiteral("add_calendar_view_description")), this);
    styleText(description, Typography::bodyLarge(), NamedColor::textSecondary);
    description->setAlignment(Qt::AlignHCenter);
    description->setWordWrap(true);
    column->addWidget(description);
    // Adds to the column's spacing of 10, so the description and the row are 58 apart.
    column->addSpacing(48);

    auto* row = new ColorBox(std::nullopt, NamedColor::strokeSecondary, 4, this);
    row->setObjectName(QStringLiteral("addCalendarAccountRow"));
    row->setFixedHeight(48);
    auto* items = new QHBoxLayout(row);
    items->setContentsMargins(8, 0, 8, 0);
    items->setSpacing(4);
    items->addSpacing(4);
    items->addWidget(imageLabel(QStringLiteral("google_calendar_icon"), {12, 12}, row));
    // Comes on top of the row's spacing of 4, which makes the gap between icon and title 8.
    items->addSpacing(4);
    auto* label = new QLabel(localized(QStringLiteral("google_calendar_setup_title")), row);
    styleText(label, Typography::headline(), NamedColor::textSecondary);
    items->addWidget(label);
    // Pushes the button to the right edge, however long the translated title is.
    items->addStretch(1);
    connect_ = new StyledButton(localized(QStringLiteral("google_calendars_connect")),
                                std::make_shared<PrimaryButtonStyle>(ButtonStyleFont::minor), row);
    connect_->setObjectName(QStringLiteral("connect"));
    items->addWidget(connect_);
    column->addWidget(row);
    column->addStretch(1);

    connect(connect_, &StyledButton::clicked, this, [this] {
        // The caller's action may close the page that holds this card: keep what follows alive.
        const auto model = viewModel_;
        // Copied for the same reason as the model: if the action deletes the card, cta_ goes with
        // it while the function is still running. An empty action is skipped and the account is
        // connected all the same.
        if (const auto cta = cta_)
            cta();
        // Use only the local copy from here on, because this card may no longer exist after cta()
        // returns.
        model->connectAccount();
    });
}

AddCalendarView::~AddCalendarView() = default;

} // namespace kavri
