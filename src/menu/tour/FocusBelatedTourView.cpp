/*
 * A card that offers the focus tour, with a button to start it and one to dismiss the card.
 * Dismissing postpones the daily focus suggestion at once. Starting only asks the shared tour
 * model to begin; the postponement follows when that model reports its third step as shown.
 * Nothing here hides the card itself.
 */
#include "menu/tour/FocusBelatedTourView.h"

#include "core/Analytics.h"
#include "core/Localization.h"
#include "design/buttons/SmallGrayButtonStyle.h"
#include "design/buttons/SpecialButtonStyles.h"
#include "design/buttons/StyledButton.h"
#include "design/drawing/VectorImage.h"
#include "design/tokens/NamedColor.h"
#include "design/tokens/TextStyling.h"
#include "design/tokens/Typography.h"
#include "focus/FocusSuggestionRepository.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kavri {

namespace {
constexpr qreal cornerRadius = 4;
const QString page = QStringLiteral("focusBelatedTour");
} // namespace

FocusBelatedTourView::FocusBelatedTourView(std::shared_ptr<FocusTourTooltipViewModel> tour,
                                           std::shared_ptr<Clock> clock, QWidget* parent)
    : ColorBox(NamedColor::backgroundSecondary, NamedColor::strokeSecondary, cornerRadius, parent)
    , tour_(std::move(tour))
    , clock_(std::move(clock))
    , show_(new StyledButton(localized(QStringLiteral("focus_belated_tour_focus_tour")),
                             std::make_shared<CustomCornerButtonStyle>(false, 0)))
    , dismiss_(new StyledButton(localized(QStringLiteral("focus_belated_tour_dismiss")),
                                std::make_shared<SmallGrayButtonStyle>(false))) {
    setObjectName(QStringLiteral("FocusBelatedTourView"));
    setFixedHeight(height);
    auto* row = new QHBoxLayout(this);
    // Inside the 1-wide outline.
    row->setContentsMargins(1, 1, 1, 1);
    row->setSpacing(8);
    auto* umbrella = new QLabel(withoutVariationSelectors(localized(QStringLiteral("☂️"))));
    styleText(umbrella, TextStyle{24, FontWeight::regular}, NamedColor::textPrimary);
    umbrella->setContentsMargins(12, 0, 0, 0);
    row->addWidget(umbrella);
    auto* title = new QLabel(localized(QStringLiteral("focus_belated_tour_title")));
    styleText(title, Typography::body(), NamedColor::textPrimary);
    row->addWidget(title);
    row->addStretch(1);

    // The buttons share a column of fixed width at the right edge, the tour above the dismissal;
    // the stretch before it takes up the spare width.
    auto* column = new QWidget;
    column->setFixedWidth(80);
    auto* buttons = new QVBoxLayout(column);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    dismiss_->setIcon(vectorIcon(QStringLiteral("close")));
    dismiss_->setIconSize(QSize(16, 16));
    for (auto* button : {show_, dismiss_}) {
        // The outline takes 1 at the top and 1 at the bottom, and the buttons halve the rest: a
        // height of 62 would give 30 each. An odd height would leave one pixel over, as the
        // division drops the remainder.
        button->setFixedHeight((height - 2) / 2);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setCursor(Qt::PointingHandCursor);
        buttons->addWidget(button);
    }
    row->addWidget(column);

    connect(show_, &QAbstractButton::clicked, this, &FocusBelatedTourView::startFocusTour);
    connect(dismiss_, &QAbstractButton::clicked, this, &FocusBelatedTourView::focusBelatedTourDismissClicked);
    // Only a change of the step counts, not the state the card finds when it is built.
    tour_->showThirdStep()
        .publisher()
        .removeDuplicates()
        .dropFirst()
        .sink([this](bool shown) {
            // Hiding the step changes nothing. Duplicates are removed before the first value is
            // dropped, so a card built while the step shows stays quiet when true is sent again;
            // with false, false, true, only the true gets here.
            if (!shown)
                return;
            // Logged when the step appears, not on the click, so a tour started from elsewhere
            // counts too while this card exists.
            logAnalyticsEvent(QStringLiteral("focusBelatedTourShowClicked"),
                              {{QStringLiteral("page"), page}});
            postpone();
        })
        .store(cancellables_);
}

void FocusBelatedTourView::startFocusTour() {
    // No logging or postponing here: both wait for the third step, so a tour that never gets there
    // leaves the suggestion as it was.
    tour_->startTour();
}

void FocusBelatedTourView::focusBelatedTourDismissClicked() {
    logAnalyticsEvent(QStringLiteral("focusBelatedTourDismissClicked"), {{QStringLiteral("page"), page}});
    postpone();
}

// Shared end of both paths, the dismissal and the tour's third step.
void FocusBelatedTourView::postpone() {
    // Passes the current time as seconds since the epoch. The cast comes before the division, so
    // milliseconds survive as a fraction: 1500 ms becomes 1.5.
    FocusSuggestionRepository::postponeDailyFocusSuggestion(
        static_cast<double>(clock_->utcNow().toMSecsSinceEpoch()) / 1000.0);
}

} // namespace kavri
