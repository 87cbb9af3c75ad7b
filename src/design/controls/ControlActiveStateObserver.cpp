/*
 * Works out the window state of a view anew on each relevant event and hands it to a
 * change-tracking value, which runs the matching callback only if the state differs. Events come
 * from a filter on the view and its window and from two application signals.
 * observeWindowReturns() builds on this to detect leaving and coming back.
 */
#include "design/controls/ControlActiveStateObserver.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <memory>
#include <utility>

namespace kavri {

ControlActiveStateObserver::ControlActiveStateObserver(QWidget* view, std::function<void()> onKey,
                                                       std::function<void()> onInactive,
                                                       std::function<void()> onActive)
    : QObject(view)
    , view_(view)
    , onKey_(std::move(onKey))
    , onInactive_(std::move(onInactive))
    , onActive_(std::move(onActive))
    , state_(stateOf(view)) {
    // The starting state was stored before this action is set, so construction itself triggers no
    // callback.
    state_.setAction([this](ControlActiveState state) {
        const auto& action = state == ControlActiveState::key      ? onKey_
                             : state == ControlActiveState::active ? onActive_
                                                                   : onInactive_;
        if (action)
            action();
    });
    view->installEventFilter(this);
    watchWindow();
    // The application can become active or inactive while the view's window stays in the
    // background and gets no event, so these signals prompt a check as well.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &ControlActiveStateObserver::refresh);
    connect(qApp, &QApplication::focusChanged, this, &ControlActiveStateObserver::refresh);
}

// A null view cannot be key; it gets the state of the application alone.
ControlActiveState ControlActiveStateObserver::stateOf(const QWidget* view) {
    if (view && view->isActiveWindow())
        return ControlActiveState::key;
    if (QGuiApplication::applicationState() == Qt::ApplicationActive && QApplication::activeWindow())
        return ControlActiveState::active;
    return ControlActiveState::inactive;
}

// When the view is its own window, the constructor's filter already covers it. Leaving that one
// alone matters: removing it would also lose the view's ParentChange events.
void ControlActiveStateObserver::watchWindow() {
    QWidget* window = view_ ? view_->window() : nullptr;
    if (window == window_)
        return;
    if (window_ && window_ != view_)
        window_->removeEventFilter(this);
    window_ = window;
    if (window_ && window_ != view_)
        window_->installEventFilter(this);
}

bool ControlActiveStateObserver::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::ParentChange:
        if (watched == view_)
            watchWindow();
        refresh();
        break;
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        refresh();
        break;
    default:
        break;
    }
    // The filter only observes, so the event goes on to its receiver.
    return false;
}

void ControlActiveStateObserver::refresh() {
    // Only a view on screen has a window state; a view being hidden or torn down reports nothing.
    if (!view_ || !view_->isVisible())
        return;
    state_.set(stateOf(view_));
}

void observeWindowReturns(QWidget* view, std::function<void()> onReturn) {
    struct Seen {
        bool key = false;
        bool left = false;
    };
    // The callbacks outlive this function, so they share the flags on the heap. Key, then leave,
    // then key again runs onReturn once; a leave before the first key state is not counted.
    auto seen = std::make_shared<Seen>();
    const auto leave = [seen] {
        if (seen->key)
            seen->left = true;
    };
    auto* observer = new ControlActiveStateObserver(
        view,
        [seen, onReturn = std::move(onReturn)] {
            seen->key = true;
            // The flag is cleared before the call, so another return needs another leave.
            if (std::exchange(seen->left, false) && onReturn)
                onReturn();
        },
        leave, leave);
    // Construction runs no callback, so a window that is already active must be noted here, or its
    // first leave would be missed.
    seen->key = observer->controlActiveState() == ControlActiveState::key;
}

} // namespace kavri
