/*
 * Draws the tour's tool-tip and passes its clicks to the shared model. The constructor builds the
 * layout once; render then refills the parts that depend on the step each time the model emits
 * currentStepChanged. The arrows and the end button call only the model and change nothing here
 * themselves, so a step set elsewhere shows up in the same way.
 */
#include "menu/tour/FocusTourTooltip.h"

#include "core/Localization.h"
#include "design/buttons/StyledButton.h"
#include "design/buttons/TertiaryButtonStyle.h"
#include "design/drawing/VectorImage.h"
#include "design/tokens/NamedColor.h"
#include "design/tokens/TextStyling.h"
#include "design/tokens/Typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace kavri {

namespace {
constexpr int arrowFrame = 44;
// The glyph gets 44 - 2 * 12 = 20 pixels a side, while the whole 44-pixel frame takes the click.
constexpr int arrowPadding = 12;
} // namespace

FocusTourArrow::FocusTourArrow(bool pointsBack, QWidget* parent)
    : QWidget(parent)
    , pointsBack_(pointsBack) {
    setFixedSize(arrowFrame, arrowFrame);
    setObjectName(pointsBack ? QStringLiteral("focusTourBack") : QStringLiteral("focusTourNext"));
}

// The widget stays enabled for Qt even when inactive; the flag alone dims the glyph and makes
// mouseReleaseEvent ignore the tap.
void FocusTourArrow::setActive(bool active) {
    active_ = active;
    setCursor(active ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

void FocusTourArrow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(opacity());
    const QSizeF side(arrowFrame - 2 * arrowPadding, arrowFrame - 2 * arrowPadding);
    const QImage image = tintedImage(QStringLiteral("arrowRight"), side, devicePixelRatioF(),
                                     namedColor(NamedColor::brandSecondaryPurple, this));
    // One right-pointing image serves both directions. Turning about the centre (22, 22) takes the
    // corner (12, 12) to (32, 32), so the glyph keeps its square and only its direction changes.
    if (pointsBack_) {
        painter.translate(width() / 2.0, height() / 2.0);
        painter.rotate(180);
        painter.translate(-width() / 2.0, -height() / 2.0);
    }
    painter.drawImage(QRectF(QPointF(arrowPadding, arrowPadding), side), image);
}

// Qt sends the release to the widget that was pressed even when the pointer has left it, so the
// rect check lets the user cancel by dragging away.
void FocusTourArrow::mouseReleaseEvent(QMouseEvent* event) {
    if (active_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT tapped();
}

// The view model must not be null: the connections and the first render use it. The child widgets
// start without a parent and get one when the layouts take them in.
FocusTourTooltip::FocusTourTooltip(std::shared_ptr<FocusTourTooltipViewModel> viewModel, QWidget* parent)
    : QWidget(parent)
    , viewModel_(std::move(viewModel))
    , endTour_(new StyledButton(localized(QStringLiteral("focus_tour_tooltip_end_tour")),
                                std::make_shared<TertiaryButtonStyle>(ButtonStyleFont::minor,
                                                                      NamedColor::brandSecondaryPurple, false,
                                                                      true, QMargins())))
    , description_(new QLabel)
    , counter_(new QLabel)
    , back_(new FocusTourArrow(true))
    , next_(new FocusTourArrow(false)) {
    setObjectName(QStringLiteral("focusTourTooltip"));
    setFixedWidth(width);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 8);
    column->setSpacing(0);

    auto* top = new QHBoxLayout;
    top->addStretch(1);
    endTour_->setCursor(Qt::PointingHandCursor);
    top->addWidget(endTour_);
    column->addLayout(top);

    auto* title = new QLabel(localized(QStringLiteral("focus_tour_tooltip_title")));
    styleText(title, Typography::subtitle(), NamedColor::textWhite);
    title->setWordWrap(true);
    column->addWidget(title);

    column->addSpacing(8);
    styleText(description_, Typography::caption(), NamedColor::textWhite);
    description_->setWordWrap(true);
    description_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    column->addWidget(description_);

    column->addSpacing(24);
    auto* navigation = new QHBoxLayout;
    navigation->setSpacing(0);
    // The back arrow's glyph lines up with the texts above.
    navigation->setContentsMargins(-12, 0, 0, 0);
    navigation->addWidget(back_);
    styleText(counter_, Typography::subtitle(), NamedColor::brandSecondaryPurple);
    counter_->setContentsMargins(0, 0, 0, 0);
    // Each arrow has 12 empty pixels beside its glyph; pulling the counter in by 10 leaves about 2
    // on either side.
    navigation->addSpacing(-10);
    navigation->addWidget(counter_);
    navigation->addSpacing(-10);
    navigation->addWidget(next_);
    navigation->addStretch(1);
    column->addLayout(navigation);

    // The handlers hold their own share of the model and do not touch the tool-tip. With this as
    // context, the connections end when the tool-tip is destroyed.
    const auto model = viewModel_;
    connect(endTour_, &QAbstractButton::clicked, this, [model] { model->endTour(); });
    connect(back_, &FocusTourArrow::tapped, this, [model] { model->back(); });
    connect(next_, &FocusTourArrow::tapped, this, [model] { model->next(); });
    connect(viewModel_.get(), &FocusTourTooltipViewModel::currentStepChanged, this,
            &FocusTourTooltip::render);
    // The signal reports later assignments only, so the present step is filled in here.
    render();
}

// For the second step this gives a description at least 72 pixels high, the counter 2/3 and both
// arrows active. The first step dims the back arrow and the third the next arrow, matching the
// steps at which the model's back and next do nothing.
void FocusTourTooltip::render() {
    using Step = FocusTourTooltipViewModel::FocusToorStep;
    const Step step = viewModel_->currentStep();
    description_->setText(localized(FocusTourTooltipViewModel::descriptionKey(step)));
    description_->setMinimumHeight(FocusTourTooltipViewModel::minimumDescriptionHeight(step));
    counter_->setText(viewModel_->stepCounterText());
    back_->setActive(step != Step::firstStep);
    next_->setActive(step != Step::thirdStep);
    // Must come after the texts and the minimum height are set. The width is fixed, so only the
    // height follows the step.
    adjustSize();
}

void FocusTourTooltip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), namedColor(NamedColor::brandPrimaryPurple, this));
}

} // namespace kavri
