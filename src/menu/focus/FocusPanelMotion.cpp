/*
 * Moves a panel between its resting rectangle and a place below its parent's visible area.
 * setShown records the wanted state and either jumps there or starts the animation; the finished
 * handler reads that state to tell a completed exit, which hides the panel, from a completed
 * entry.
 */
#include "menu/focus/FocusPanelMotion.h"

#include <QPropertyAnimation>
#include <QWidget>

namespace kavri {

FocusPanelMotion::FocusPanelMotion(QWidget* panel)
    : QObject(panel)
    , panel_(panel)
    , animation_(new QPropertyAnimation(panel, "pos", this)) {
    animation_->setDuration(durationMilliseconds);
    animation_->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation_, &QPropertyAnimation::finished, this, [this] {
        if (panel_ && !shown_) {
            panel_->hide();
            Q_EMIT hidden();
        }
    });
    panel->hide();
}

bool FocusPanelMotion::isRunning() const {
    return animation_->state() == QAbstractAnimation::Running;
}

// The larger value wins: with the target at top 100 and height 200 in a parent 280 high, max(280,
// 300) puts the top at 300.
QRect FocusPanelMotion::below() const {
    const int parentHeight = panel_ && panel_->parentWidget() ? panel_->parentWidget()->height() : 0;
    return target_.translated(0, qMax(parentHeight, target_.bottom() + 1) - target_.top());
}

void FocusPanelMotion::setTarget(const QRect& target) {
    target_ = target;
    if (!panel_ || isRunning())
        return;
    panel_->setGeometry(shown_ ? target_ : below());
}

void FocusPanelMotion::setShown(bool shown) {
    if (!panel_ || shown == shown_)
        return;
    shown_ = shown;
    animation_->stop();
    // Keys and clicks stop reaching the panel as soon as it starts to leave.
    panel_->setEnabled(shown);
    const bool animate = panel_->parentWidget() && panel_->parentWidget()->isVisible();
    if (!animate) {
        panel_->setGeometry(shown ? target_ : below());
        panel_->setVisible(shown);
        if (!shown)
            Q_EMIT hidden();
        return;
    }
    panel_->resize(target_.size());
    if (shown) {
        if (!panel_->isVisible())
            panel_->move(below().topLeft());
        panel_->show();
        panel_->raise();
    }
    // Starting from the current position lets a reversal in mid-slide continue without a jump.
    animation_->setStartValue(panel_->pos());
    animation_->setEndValue(shown ? target_.topLeft() : below().topLeft());
    animation_->start();
}

} // namespace kavri
