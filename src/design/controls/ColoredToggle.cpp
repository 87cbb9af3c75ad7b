/*
 * Paints a pill switch whose thumb position and track colour both follow one progress number
 * between 0 and 1. The base button owns the checked state; its toggled signal leads to slideTo(),
 * which either jumps to the new end or starts the animation. The animation writes the progress
 * back and asks for a repaint.
 */
#include "design/controls/ColoredToggle.h"

#include "design/controls/FocusRing.h"
#include "design/drawing/Shadow.h"

#include <QPainter>
#include <QVariantAnimation>

namespace kavri {

namespace {

// Mixes each channel linearly, alpha included: t = 0 gives the first colour and t = 1 the second.
QColor blend(const QColor& from, const QColor& to, qreal t) {
    const auto mix = [t](float a, float b) { return a + (b - a) * static_cast<float>(t); };
    return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()),
                            mix(from.blueF(), to.blueF()), mix(from.alphaF(), to.alphaF()));
}

} // namespace

ColoredToggle::ColoredToggle(ColoredToggleStyle style, QWidget* parent)
    : QAbstractButton(parent)
    , style_(std::move(style))
    , animation_(new QVariantAnimation(this)) {
    setCheckable(true);
    setFocusPolicy(Qt::TabFocus);
    FocusRing::install();
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    animation_->setDuration(animationDurationMs);
    animation_->setEasingCurve(QEasingCurve::InOutQuad);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        progress_ = value.toReal();
        update();
    });
    // toggled fires for clicks and for setChecked() alike, but only on a real change, so both take
    // the same path.
    connect(this, &QAbstractButton::toggled, this, &ColoredToggle::slideTo);
}

// The signal reaches slideTo() inside setChecked(), so the flag needs to be down only for that
// call.
void ColoredToggle::setCheckedWithoutAnimation(bool on) {
    animate_ = false;
    setChecked(on);
    animate_ = true;
}

void ColoredToggle::slideTo(bool on) {
    const qreal target = on ? 1.0 : 0.0;
    animation_->stop();
    // A toggle that is not on screen yet shows its value at once.
    if (!animate_ || !isVisible()) {
        progress_ = target;
        update();
        return;
    }
    // Starting from the current progress avoids a jump when the switch is flipped mid-slide: at
    // 0.6 on the way to 1, it turns back from 0.6.
    animation_->setStartValue(progress_);
    animation_->setEndValue(target);
    animation_->start();
}

// The diameter is 16 - 4 = 12 and the travel 32 - 4 - 12 = 16, so the left edge runs from 2 when
// off to 18 when on.
QRectF ColoredToggle::thumbRect() const {
    const qreal diameter = trackSize.height() - 2 * thumbInset;
    const qreal travel = trackSize.width() - 2 * thumbInset - diameter;
    return QRectF(thumbInset + travel * progress_, thumbInset, diameter, diameter);
}

QColor ColoredToggle::trackColor() const {
    const ColorScheme scheme = colorSchemeAt(this);
    return blend(style_.offColor.resolved(scheme), style_.onColor.resolved(scheme), progress_);
}

void ColoredToggle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track(QPointF(0, 0), QSizeF(trackSize));
    const qreal radius = trackSize.height() / 2.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(trackColor());
    painter.drawRoundedRect(track, radius, radius);

    QPainterPath thumb;
    thumb.addEllipse(thumbRect());
    QColor shadow(Qt::black);
    shadow.setAlphaF(0.33);
    paintShadow(painter, thumb, Shadow{shadow, 1.0, QPointF(0, 1)});
    painter.fillPath(thumb, style_.thumbColor.resolved(colorSchemeAt(this)));
}

} // namespace kavri
