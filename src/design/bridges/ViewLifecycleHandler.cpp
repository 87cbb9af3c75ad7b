/*
 * Filters the content widget's events: a show or hide runs its "will" callback at once, before the
 * widget handles the event, and queues the matching "did" callback behind it.
 */
#include "design/bridges/ViewLifecycleHandler.h"

#include <QEvent>

namespace kavri {

ViewLifecycleHandler::ViewLifecycleHandler(Callbacks callbacks, QWidget* content)
    : QObject(content)
    , callbacks_(std::move(callbacks)) {
    if (content)
        content->installEventFilter(this);
}

bool ViewLifecycleHandler::eventFilter(QObject* watched, QEvent* event) {
    if (watched != parent())
        return false;
    if (event->type() == QEvent::Show) {
        if (callbacks_.onWillAppear)
            callbacks_.onWillAppear();
        later(callbacks_.onDidAppear);
    } else if (event->type() == QEvent::Hide) {
        if (callbacks_.onWillDisappear)
            callbacks_.onWillDisappear();
        later(callbacks_.onDidDisappear);
    }
    // Returning false lets the widget still receive the event.
    return false;
}

void ViewLifecycleHandler::later(const std::function<void()>& callback) {
    // A call still queued when the handler is destroyed is dropped, because this is its context
    // object.
    if (callback)
        QMetaObject::invokeMethod(this, callback, Qt::QueuedConnection);
}

} // namespace kavri
