/*
 * Turns pointer and key input into a clamped value and paints a knob and a partly filled bar from
 * it. Input goes through userSet(), which stores the value and reports it, while setValue() alone
 * stays silent. Geometry is computed from the value on demand: knobRect() maps value to position,
 * and valueAt() maps position back. The two must stay inverse, or the knob would drift from the
 * pointer during a drag.
 */
#include "design/controls/CocoaSlider.h"

#include "design/controls/FocusRing.h"
#include "design/drawing/Shadow.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace kavri {

namespace {

constexpr qreal disabledAlpha = 0.3;

// Replaces the alpha instead of scaling it, so a colour that is already translucent also ends up
// at 0.3 when disabled.
QColor withAlpha(QColor color, bool enabled) {
    if (!enabled)
        color.setAlphaF(disabledAlpha);
    return color;
}

} // namespace

// The step divides both ends, so it must not be 0. The value starts at the lower end.
CocoaSlider::CocoaSlider(double lower, double upper, int step, Colors colors, qreal trackHeight,
                         qreal knobSize, QWidget* parent)
    : QWidget(parent)
    , minValue_(lower / static_cast<double>(step))
    , maxValue_(upper / static_cast<double>(step))
    , colors_(std::move(colors))
    , trackHeight_(trackHeight)
    , knobSize_(std::min(knobSize, maxKnobSize))
    , value_(minValue_) {
    setFocusPolicy(Qt::TabFocus);
    FocusRing::install();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// std::clamp needs its limits in order, so they are sorted first and a reversed range works too.
// With a range of 3 to 48, setting 60 stores 48.
void CocoaSlider::setValue(double value) {
    value_ = std::clamp(value, std::min(minValue_, maxValue_), std::max(minValue_, maxValue_));
    update();
}

double CocoaSlider::fraction() const {
    const double span = maxValue_ - minValue_;
    if (span == 0)
        return 0;
    return std::clamp((value_ - minValue_) / span, 0.0, 1.0);
}

// The inner maximum keeps the upper limit from going negative when the widget is narrower than the
// knob. At width 160, knob 12 and fraction 0.5, the left edge is 148 * 0.5 = 74.
QRectF CocoaSlider::knobRect() const {
    const qreal x = std::clamp((width() - knobSize_) * fraction(), 0.0, std::max(0.0, width() - knobSize_));
    return QRectF(x, (height() - knobSize_) * 0.5, knobSize_, knobSize_);
}

QRectF CocoaSlider::trackRect() const {
    return QRectF(0, (height() - trackHeight_) * 0.5, width(), trackHeight_);
}

// The fill ends beneath the knob. At width 160 with a 12-wide knob, the full value fills 152 while
// the knob covers 148 to 160, so the rounded end stays hidden.
QRectF CocoaSlider::fillRect() const {
    QRectF fill = trackRect();
    fill.setWidth(std::max(0.0, (width() - 8) * fraction()));
    return fill;
}

QSize CocoaSlider::sizeHint() const {
    return QSize(160, static_cast<int>(std::max(knobSize_, trackHeight_)) + 4);
}

QSize CocoaSlider::minimumSizeHint() const {
    return QSize(static_cast<int>(knobSize_) * 2, sizeHint().height());
}

void CocoaSlider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme scheme = colorSchemeAt(this);
    const bool enabled = isEnabled();
    const qreal radius = trackHeight_ * 0.5;

    painter.setPen(Qt::NoPen);
    painter.setBrush(withAlpha(colors_.background.resolved(scheme), enabled));
    painter.drawRoundedRect(trackRect(), radius, radius);
    const QRectF fill = fillRect();
    // A very short fill gets a horizontal radius of half its width, so its corners do not overlap.
    if (fill.width() > 0) {
        painter.setBrush(withAlpha(colors_.fill.resolved(scheme), enabled));
        painter.drawRoundedRect(fill, std::min(radius, fill.width() / 2), radius);
    }

    QPainterPath knob;
    knob.addEllipse(knobRect());
    // A faint shadow keeps a white knob visible on a white page.
    QColor shadow = namedColor(NamedColor::dropShadow, scheme);
    shadow.setAlphaF(enabled ? 0.25 : 0.08);
    paintShadow(painter, knob, Shadow{shadow, 1.0, QPointF(0, 0.5)});
    painter.fillPath(knob, withAlpha(colors_.knob.resolved(scheme), enabled));
}

// Undoes knobRect(): at width 160 and knob 12, a left edge of 74 gives 74 / 148 = 0.5, which is
// 25.5 in a range of 3 to 48. Without room to travel, the result is the lower end.
double CocoaSlider::valueAt(qreal knobLeft) const {
    const qreal travel = width() - knobSize_;
    const double f = travel > 0 ? std::clamp(knobLeft / travel, 0.0, 1.0) : 0.0;
    return minValue_ + f * (maxValue_ - minValue_);
}

// Reports the stored value, after clamping, and does so even when it equals the previous one.
void CocoaSlider::userSet(double value) {
    setValue(value);
    Q_EMIT valueChanged(value_);
}

void CocoaSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const qreal x = event->position().x();
    // Only x is compared, so a press above or below the knob but within its width also grabs it.
    const QRectF knob = knobRect();
    // Pressing the knob keeps hold of it where it was grabbed; pressing the bar moves the knob
    // under the pointer first.
    grabOffset_ = x >= knob.left() && x <= knob.right() ? x - knob.left() : knobSize_ / 2;
    dragging_ = true;
    userSet(valueAt(x - grabOffset_));
}

void CocoaSlider::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_)
        return;
    userSet(valueAt(event->position().x() - grabOffset_));
}

void CocoaSlider::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragging_ || event->button() != Qt::LeftButton)
        return;
    // The last position is reported through valueChanged before changeEnded, so both carry the
    // same final value.
    dragging_ = false;
    userSet(valueAt(event->position().x() - grabOffset_));
    Q_EMIT changeEnded(value_);
}

void CocoaSlider::keyPressEvent(QKeyEvent* event) {
    // One step per arrow key; the keyboard never ends a change.
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down:
        // The value is in step units, so 1 is a whole step: with step 5, the caller's number moves
        // by 5. Clamping in setValue() stops it at the ends.
        userSet(value_ - 1);
        break;
    case Qt::Key_Right:
    case Qt::Key_Up:
        userSet(value_ + 1);
        break;
    case Qt::Key_Home:
        userSet(minValue_);
        break;
    case Qt::Key_End:
        userSet(maxValue_);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

} // namespace kavri
