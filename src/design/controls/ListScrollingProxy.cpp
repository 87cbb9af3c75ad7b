/*
 * Scrolls the list around a given widget to its bottom or to a point, with an animation on the
 * vertical scroll bar. A zero-size helper placed inside the list reports itself to the shared
 * proxy, which walks up from it to find the scroll area and keeps that for later requests. Until
 * an area is found, scroll requests do nothing.
 */
#include "design/controls/ListScrollingProxy.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPropertyAnimation>
#include <QScrollBar>

namespace kavri {

ListScrollingProxy::~ListScrollingProxy() {
    delete animation_.data();
}

QAbstractScrollArea* ListScrollingProxy::enclosingScrollArea(QWidget* view) {
    // Starts at the parent, so a view that is itself a scroll area gets the one around it, not
    // itself.
    for (QWidget* w = view ? view->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w))
            return area;
    return nullptr;
}

void ListScrollingProxy::attach(QWidget* view) {
    sampleView_ = view;
    if (!scrollView_)
        scrollView_ = enclosingScrollArea(view);
}

void ListScrollingProxy::scrollTo(const ScrollTarget& target) {
    if (!scrollView_ && sampleView_)
        scrollView_ = enclosingScrollArea(sampleView_);
    if (!scrollView_)
        return;
    QScrollBar* bar = scrollView_->verticalScrollBar();
    int y = 0;
    if (std::holds_alternative<Bottom>(target))
        y = bar->maximum();
    else if (const auto* point = std::get_if<Point>(&target))
        y = qRound(point->point.y());
    // With a range of 0 to 300, a point at 450.6 rounds to 451 and ends at 300.
    y = qBound(bar->minimum(), y, bar->maximum());
    // Ends a scroll still running, so two animations never drive the bar at once; the new one
    // starts from wherever the bar stands.
    delete animation_.data();
    auto* animation = new QPropertyAnimation(bar, "value", bar);
    animation->setDuration(animationMilliseconds);
    animation->setStartValue(bar->value());
    animation->setEndValue(y);
    animation_ = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

ListScrollingHelper::ListScrollingHelper(std::shared_ptr<ListScrollingProxy> proxy, QWidget* parent)
    : QWidget(parent)
    , proxy_(std::move(proxy)) {
    setFixedSize(0, 0);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (parent)
        proxy_->attach(this);
}

bool ListScrollingHelper::event(QEvent* event) {
    // Tried again on Show because the helper's parent may have been put into a scroll area later,
    // which sends the helper no ParentChange of its own.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        proxy_->attach(this);
    return QWidget::event(event);
}

} // namespace kavri
