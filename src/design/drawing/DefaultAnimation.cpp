/*
 * Animates a widget's fixed height, with at most one move registered per widget. The move is kept
 * in a dynamic property of the widget, where the next call finds it and either keeps or replaces
 * it.
 */
#include "design/drawing/DefaultAnimation.h"

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

namespace kavri::animation {

namespace {
const char* const runningHeightAnimation = "kavriHeightAnimation";
} // namespace

QVariantAnimation* animateFixedHeight(QWidget* widget, int height, int ms, const QEasingCurve& curve) {
    if (auto* running = widget->property(runningHeightAnimation).value<QVariantAnimation*>()) {
        if (running->endValue().toInt() == height)
            return running; // already on its way there
        // Stopping midway doesn't emit finished, so the cleanup done there is repeated here.
        running->stop();
        running->deleteLater();
        widget->setProperty(runningHeightAnimation, QVariant());
    }
    // The height last asked for, which the layout may not have applied yet.
    const int from =
        widget->minimumHeight() == widget->maximumHeight() ? widget->minimumHeight() : widget->height();
    // A replaced move leaves its last height fixed: stopped at 70 between 40 and 100, the next one
    // starts from 70.
    if (ms <= 0 || !widget->isVisible() || from == height) {
        widget->setFixedHeight(height);
        return nullptr;
    }
    auto* move = new QVariantAnimation(widget);
    move->setStartValue(from);
    move->setEndValue(height);
    move->setDuration(ms);
    move->setEasingCurve(curve);
    QPointer<QWidget> target(widget);
    QObject::connect(move, &QVariantAnimation::valueChanged, widget, [target](const QVariant& value) {
        if (target)
            target->setFixedHeight(value.toInt());
    });
    QObject::connect(move, &QAbstractAnimation::finished, widget, [target, move, height] {
        if (!target)
            return;
        target->setFixedHeight(height);
        // Clears the entry only while it still names this move, not a successor.
        if (target->property(runningHeightAnimation).value<QVariantAnimation*>() == move)
            target->setProperty(runningHeightAnimation, QVariant());
        move->deleteLater();
    });
    // Registered before starting, so a call made during start() already finds it.
    widget->setProperty(runningHeightAnimation, QVariant::fromValue(move));
    move->start();
    // The move deletes itself after finishing, so callers mustn't keep the bare pointer beyond
    // that.
    return move;
}

} // namespace kavri::animation
