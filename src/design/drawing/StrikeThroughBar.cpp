#include "design/drawing/StrikeThroughBar.h"

#include "design/tokens/NamedColor.h"

#include <QEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace kavri {

QRectF strikeThroughBarRect(const QSizeF& size, qreal fraction) {
    return QRectF(0, size.height() * 0.5, size.width() * fraction, size.height() * 0.06);
}

StrikeThroughBarModifier::StrikeThroughBarModifier(QWidget* view, bool drawStrike,
                                                   double animationDelaySeconds,
                                                   double animationDurationSeconds)
    : QWidget(view)
    , drawStrike_(drawStrike)
    , delayMs_(qMax(0, qRound(animationDelaySeconds * 1000)))
    , durationMs_(qMax(0, qRound(animationDurationSeconds * 1000))) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setGeometry(view->rect());
    // A bar never drawn stays hidden: the view's showings (each opening of the menu) pass it by.
    if (!drawStrike_)
        setVisible(false);
    view->installEventFilter(this);
    if (view->isVisible())
        start();
}

void StrikeThroughBarModifier::setFraction(qreal fraction) {
    fraction_ = fraction;
    update();
}

bool StrikeThroughBarModifier::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent()) {
        if (event->type() == QEvent::Resize) {
            setGeometry(parentWidget()->rect());
            raise();
        } else if (event->type() == QEvent::Show) {
            start();
        }
    }
    return false;
}

void StrikeThroughBarModifier::start() {
    // Once: a view kept between showings (a goal row of a menu opened again) stays struck.
    if (flag_)
        return;
    flag_ = true;
    const int total = delayMs_ + durationMs_;
    // A bar that is not drawn takes its end at once: nothing moves, so nothing repaints.
    if (total == 0 || !drawStrike_) {
        fraction_ = 1;
        if (drawStrike_)
            update();
        return;
    }
    // One animation over the delay and the growth, so the wait runs on animation time too.
    auto* animation = new QVariantAnimation(this);
    animation->setDuration(total);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    connect(animation, &QVariantAnimation::valueChanged, this, [this, total](const QVariant& value) {
        const qreal elapsed = value.toReal() * total;
        setFraction(durationMs_ > 0 ? qBound(0.0, (elapsed - delayMs_) / durationMs_, 1.0)
                                    : (elapsed >= delayMs_ ? 1.0 : 0.0));
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void StrikeThroughBarModifier::paintEvent(QPaintEvent*) {
    if (!drawStrike_ || fraction_ <= 0)
        return;
    QPainter painter(this);
    painter.fillRect(strikeThroughBarRect(size(), fraction_), namedColor(NamedColor::textTertiary, this));
}

} // namespace kavri
