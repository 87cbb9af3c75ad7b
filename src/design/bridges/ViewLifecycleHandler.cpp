#include "design/bridges/ViewLifecycleHandler.h"

namespace kavri {

ViewLifecycleHandler::ViewLifecycleHandler(Callbacks callbacks, QWidget* parent)
    : QWidget(parent)
    , callbacks_(std::move(callbacks)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(0, 0);
    // Shown with its parent from now on.
    if (parent)
        show();
}

void ViewLifecycleHandler::showEvent(QShowEvent* event) {
    if (callbacks_.onWillAppear)
        callbacks_.onWillAppear();
    QWidget::showEvent(event);
    later(callbacks_.onDidAppear);
}

void ViewLifecycleHandler::hideEvent(QHideEvent* event) {
    if (callbacks_.onWillDisappear)
        callbacks_.onWillDisappear();
    QWidget::hideEvent(event);
    later(callbacks_.onDidDisappear);
}

void ViewLifecycleHandler::later(const std::function<void()>& callback) {
    if (callback)
        QMetaObject::invokeMethod(this, callback, Qt::QueuedConnection);
}

} // namespace kavri
