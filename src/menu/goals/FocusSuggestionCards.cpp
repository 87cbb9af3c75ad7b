/*
 * Builds and paints the suggestion cards and forwards their button clicks to the view models. The
 * base class owns the layout and listens to the model's changed signal; refresh turns the model's
 * state into the fade, the title text and the outline colour. The subclasses supply texts, click
 * handlers and the strip colour, which paintEvent fetches through currentStripColor at each paint.
 * The base holds a plain model pointer, and the shared_ptr in the subclass is what keeps that
 * model alive.
 */
#include "menu/goals/FocusSuggestionCards.h"

#include "calendar/events/AnyEvent.h"
#include "core/HexColor.h"
#include "core/Localization.h"
#include "design/bridges/ViewLifecycleHandler.h"
#include "design/buttons/SmallGrayButtonStyle.h"
#include "design/buttons/SpecialButtonStyles.h"
#include "design/buttons/StyledButton.h"
#include "design/drawing/VectorImage.h"
#include "design/tokens/NamedColor.h"
#include "design/tokens/TextStyling.h"
#include "design/tokens/Typography.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace kavri {

namespace {

// Used both for the painted strip and for the layout's left margin, so the content starts where
// the colour ends.
constexpr int stripWidth = 5;
constexpr qreal cornerRadius = 4;

} // namespace

FocusSuggestionCard::FocusSuggestionCard(FocusSuggestionCardModel* model, const QString& title,
                                         const QString& focusText, const QString& dismissText,
                                         QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , title_(new QLabel(title))
    , titleText_(title)
    , focus_(new StyledButton(focusText, std::make_shared<CustomCornerButtonStyle>(false, 0)))
    , dismiss_(new StyledButton(dismissText, std::make_shared<SmallGrayButtonStyle>(false)))
    , column_(new QWidget) {
    // The title, buttons and column are created without a parent; adding them to the layouts makes
    // them children that are deleted with the card.
    setFixedHeight(height);
    auto* row = new QHBoxLayout(this);
    // Inside the 1-wide outline.
    row->setContentsMargins(stripWidth, 1, 1, 1);
    row->setSpacing(8);
    auto* umbrella = new QLabel(withoutVariationSelectors(QStringLiteral("☂️")));
    styleText(umbrella, TextStyle{24, FontWeight::regular}, NamedColor::textPrimary);
    row->addWidget(umbrella);
    // The title holds the event's title: shown as written, never as markup.
    title_->setTextFormat(Qt::PlainText);
    styleText(title_, Typography::body(), NamedColor::textPrimary);
    row->addWidget(title_);
    row->addStretch(1);

    focus_->setIcon(vectorIcon(QStringLiteral("umbrellaIcon_ws")));
    dismiss_->setIcon(vectorIcon(QStringLiteral("close")));
    dismiss_->setIconSize(QSize(16, 16));
    column_->setFixedWidth(80);
    auto* buttons = new QVBoxLayout(column_);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    for (auto* button : {focus_, dismiss_}) {
        // Two buttons share the height inside the outline: (56 - 2) / 2 = 27 each, 54 together.
        button->setFixedHeight((height - 2) / 2);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        buttons->addWidget(button);
    }
    row->addWidget(column_);

    connect(model_, &FocusSuggestionCardModel::changed, this, &FocusSuggestionCard::refresh);
    // Can run from the base constructor because it never reaches the pure virtual
    // currentStripColor: update() only schedules a paint, which happens once the derived object is
    // complete.
    refresh();
}

QColor FocusSuggestionCard::stripColor() const {
    return currentStripColor();
}

void FocusSuggestionCard::refresh() {
    const bool busy = model_->requestInProgress() || model_->startOnItsWay();
    // Disabling the column disables both buttons with it, so no second start or dismissal can be
    // clicked meanwhile.
    column_->setEnabled(!busy);
    // Only while busy: at full opacity the column draws itself.
    if (busy && !column_->graphicsEffect()) {
        // Made only if none is set, so repeated changed signals while busy keep the same effect.
        // The column takes ownership of it.
        auto* fade = new QGraphicsOpacityEffect(column_);
        fade->setOpacity(0.2);
        column_->setGraphicsEffect(fade);
    } else if (!busy) {
        // Setting null also deletes the installed effect.
        column_->setGraphicsEffect(nullptr);
    }
    failureShown_ = model_->startFailed();
    // A start on its way, and one whose answer did not come in time, is told in the title's place:
    // the offer stands again only once nothing is starting.
    const bool starting = model_->startOnItsWay();
    const bool unconfirmed = model_->startUnconfirmed();
    title_->setWordWrap(unconfirmed);
    // If both flags hold, the pending text wins. With neither, titleText_ restores the original
    // title, which is why it is stored apart from the label.
    title_->setText(starting      ? localized(QStringLiteral("focus_suggestion_start_pending"))
                    : unconfirmed ? localized(QStringLiteral("focus_suggestion_start_unconfirmed"))
                                  : titleText_);
    update();
}

void FocusSuggestionCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // A 1-wide pen reaches half a unit to each side of its path, so the inset keeps the whole
    // outline inside the widget: at height 56 the path runs from 0.5 to 55.5 and the stroke from 0
    // to 56.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    // The clip gives the square-cornered strip the card's rounded left corners.
    painter.setClipPath(shape);
    painter.fillPath(shape, namedColor(NamedColor::backgroundSecondary, this));
    painter.fillRect(QRect(0, 0, stripWidth, height), currentStripColor());
    // With the clip still on, the outer half of the outline would be cut away.
    painter.setClipping(false);
    painter.setPen(
        QPen(namedColor(failureShown_ ? NamedColor::accentNegative : NamedColor::strokeSecondary, this), 1));
    painter.drawPath(shape);
}

// The base is initialised before the members, so viewModel and event are still intact when the
// title is built and are moved only afterwards. A null event gives an empty title argument, a
// focus button that does nothing and the orange strip.
FocusSuggestionView::FocusSuggestionView(std::shared_ptr<FocusSuggestionViewModel> viewModel,
                                         AnyEventPtr event, QWidget* parent)
    : FocusSuggestionCard(
          viewModel.get(),
          localizedWithArgument(QStringLiteral("focus_suggestion_title"), event ? event->title() : QString()),
          localized(QStringLiteral("focus_suggestion_focus")),
          localized(QStringLiteral("focus_suggestion_dismiss")), parent)
    , viewModel_(std::move(viewModel))
    , event_(std::move(event)) {
    setObjectName(QStringLiteral("FocusSuggestionView"));
    connect(focusButton(), &QAbstractButton::clicked, this, [this] {
        if (event_)
            viewModel_->startFocus(event_->title(), event_->endDate());
    });
    connect(dismissButton(), &QAbstractButton::clicked, this, [this] { viewModel_->dismissSuggestion(); });
}

QColor FocusSuggestionView::currentStripColor() const {
    return event_ ? event_->calendarColor() : namedColor(NamedColor::brandOrange, this);
}

FocusDailySuggestionView::FocusDailySuggestionView(std::shared_ptr<FocusDailySuggestionViewModel> viewModel,
                                                   QWidget* parent)
    : FocusSuggestionCard(viewModel.get(), localized(QStringLiteral("focus_daily_suggestion_title")),
                          localized(QStringLiteral("focus_daily_suggestion_focus")),
                          localized(QStringLiteral("focus_daily_suggestion_dismiss")), parent)
    , viewModel_(std::move(viewModel)) {
    setObjectName(QStringLiteral("FocusDailySuggestionView"));
    connect(focusButton(), &QAbstractButton::clicked, this, [this] { viewModel_->startDailyFocus(); });
    connect(dismissButton(), &QAbstractButton::clicked, this, [this] { viewModel_->dismiss(); });
    // The lambda captures its own shared_ptr instead of this, so the model lives at least as long
    // as the lambda does.
    const auto model = viewModel_;
    new ViewLifecycleHandler({[model] { model->willAppear(); }, nullptr, nullptr, nullptr}, this);
}

QColor FocusDailySuggestionView::currentStripColor() const {
    // Read again at each paint, so a changed colour shows with the next repaint. A missing and an
    // empty value both fall back to orange and never reach colorFromHex.
    const auto& color = viewModel_->calendarColor();
    return color && !color->isEmpty() ? colorFromHex(*color) : namedColor(NamedColor::brandOrange, this);
}

} // namespace kavri
