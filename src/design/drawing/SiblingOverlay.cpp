/*
 * Keeps an overlay lined up with a widget by watching that widget's events: the relevant ones run
 * follow(), which matches the parent, asks the subclass for a rectangle, then places, restacks and
 * shows the overlay, or hides it.
 */
#include "design/drawing/SiblingOverlay.h"

#include <QEvent>

namespace kavri {

SiblingOverlay::SiblingOverlay(QWidget* widget, Side side)
    : QWidget(widget->parentWidget())
    , followed_(widget)
    , side_(side) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    widget->installEventFilter(this);
    // The overlay belongs to the widget's parent, so the widget's own destruction would not take
    // it along.
    connect(widget, &QObject::destroyed, this, &QObject::deleteLater);
}

bool SiblingOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == followed_) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ParentChange:
        case QEvent::ZOrderChange:
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            follow();
            break;
        default:
            break;
        }
    }
    return false;
}

void SiblingOverlay::follow() {
    if (!followed_)
        return;
    // setParent() hides a widget, so the show() at the end is needed even if the overlay was
    // visible before.
    if (parentWidget() != followed_->parentWidget())
        setParent(followed_->parentWidget());
    const std::optional<QRect> place = parentWidget() && !followed_->isHidden() ? placement() : std::nullopt;
    if (!place) {
        hide();
        return;
    }
    setGeometry(*place);
    if (side_ == Side::below)
        stackUnder(followed_);
    else
        raise();
    show();
}

} // namespace kavri
