#include "design/bridges/ActivityIndicator.h"

#include "design/tokens/NamedColor.h"

#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace kavri {

namespace {
constexpr int spokes = 8;
constexpr int turnMs = 800;
constexpr int sweepMs = 1200;
} // namespace

ActivityIndicator::ActivityIndicator(Style style, QWidget* parent)
    : QWidget(parent)
    , style_(style)
    , animation_(new QVariantAnimation(this)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    animation_->setDuration(style == Style::spinning ? turnMs : sweepMs);
    animation_->setLoopCount(-1);
    connect(animation_, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void ActivityIndicator::setAnimating(bool animating) {
    if (animating) {
        if (animation_->state() != QAbstractAnimation::Running)
            animation_->start();
    } else {
        animation_->stop();
    }
    update();
}

bool ActivityIndicator::isAnimating() const {
    return animation_->state() == QAbstractAnimation::Running;
}

QSize ActivityIndicator::sizeHint() const {
    return style_ == Style::spinning ? QSize(16, 16) : QSize(120, 6);
}

void ActivityIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (style_ == Style::spinning)
        paintSpinner(painter);
    else
        paintBar(painter);
}

// Spokes fading behind a leading one that steps round the circle.
void ActivityIndicator::paintSpinner(QPainter& painter) const {
    if (!isAnimating())
        return;
    const qreal side = std::min(width(), height());
    const qreal lead = std::floor(animation_->currentValue().toReal() * spokes);
    const QColor color = namedColor(NamedColor::textTertiary, this);
    painter.translate(rect().center() + QPointF(0.5, 0.5));
    const qreal inner = side * 0.22;
    const qreal outer = side * 0.46;
    for (int i = 0; i < spokes; ++i) {
        const int age = (static_cast<int>(lead) - i + spokes) % spokes;
        QColor spoke = color;
        spoke.setAlphaF(1.0 - 0.8 * age / spokes);
        QPen pen(spoke, side * 0.11, Qt::SolidLine, Qt::RoundCap);
        painter.setPen(pen);
        const qreal angle = 2 * M_PI * i / spokes - M_PI / 2;
        painter.drawLine(QPointF(std::cos(angle) * inner, std::sin(angle) * inner),
                         QPointF(std::cos(angle) * outer, std::sin(angle) * outer));
    }
}

// A track with a block sweeping across it while animating.
void ActivityIndicator::paintBar(QPainter& painter) const {
    const QRectF track = rect();
    const qreal radius = track.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(namedColor(NamedColor::backgroundTertiary, this));
    painter.drawRoundedRect(track, radius, radius);
    if (!isAnimating())
        return;
    const qreal blockWidth = track.width() * 0.3;
    const qreal x = -blockWidth + (track.width() + blockWidth) * animation_->currentValue().toReal();
    painter.setClipRect(track);
    painter.setBrush(namedColor(NamedColor::brandPrimaryPurple, this));
    painter.drawRoundedRect(QRectF(x, 0, blockWidth, track.height()), radius, radius);
}

} // namespace kavri
