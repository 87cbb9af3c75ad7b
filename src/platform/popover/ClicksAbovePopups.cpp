#include "platform/popover/ClicksAbovePopups.h"

#include <QApplication>
#include <QEnterEvent>
#include <QList>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace kavri {

namespace {

// Sees every mouse event before Qt routes it to the open pop-up, and hands those over a listed
// window to that window's control under the pointer, as Qt would without a pop-up.
class ClickRouter final : public QObject {
public:
    // The application's, made at the first window passed.
    static QPointer<ClickRouter>& current() {
        static QPointer<ClickRouter> router;
        return router;
    }
    static ClickRouter* instance() {
        QPointer<ClickRouter>& router = current();
        if (!router && qApp) {
            router = new ClickRouter(qApp);
            qApp->installEventFilter(router);
        }
        return router;
    }

    QList<QWidget*> shown() const {
        QList<QWidget*> shown;
        for (const auto& window : windows_)
            if (window && window->isVisible())
                shown << window;
        return shown;
    }

    void add(QWidget* window) {
        windows_.removeAll(nullptr);
        if (!windows_.contains(window))
            windows_ << window;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
            type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove)
            return false;
        // Qt routes to the pop-up when it delivers to a window; our own deliveries go to widgets.
        if (!watched->isWindowType())
            return false;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The control that took the press takes the rest of the click, wherever it ends.
        if (pressed_ && (type == QEvent::MouseButtonRelease || type == QEvent::MouseMove)) {
            QPointer<QWidget> receiver = pressed_;
            if (type == QEvent::MouseButtonRelease && mouse->buttons() == Qt::NoButton)
                pressed_ = nullptr;
            deliver(receiver, type, *mouse);
            return true;
        }
        QWidget* window =
            QApplication::activePopupWidget() ? windowAt(mouse->globalPosition().toPoint()) : nullptr;
        if (!window) {
            hover(nullptr, *mouse);
            return false;
        }
        QWidget* target = window->childAt(window->mapFromGlobal(mouse->globalPosition().toPoint()));
        if (!target)
            target = window;
        hover(target, *mouse);
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
            pressed_ = target;
        deliver(target, type, *mouse);
        return true;
    }

private:
    using QObject::QObject;

    QWidget* windowAt(const QPoint& global) const {
        for (const auto& window : windows_)
            if (window && window->isVisible() && window->frameGeometry().contains(global))
                return window;
        return nullptr;
    }

    static void deliver(const QPointer<QWidget>& receiver, QEvent::Type type, const QMouseEvent& from) {
        if (!receiver)
            return;
        const QPointF global = from.globalPosition();
        QMouseEvent event(type, receiver->mapFromGlobal(global), receiver->window()->mapFromGlobal(global),
                          global, from.button(), from.buttons(), from.modifiers(), from.pointingDevice());
        event.setTimestamp(from.timestamp());
        QCoreApplication::sendEvent(receiver, &event);
    }

    // Enter and leave, which the window under the pointer gets from nowhere while a pop-up
    // holds the pointer: controls that light up under the pointer still do.
    void hover(QWidget* target, const QMouseEvent& from) {
        if (target == hovered_)
            return;
        if (hovered_) {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(hovered_, &leave);
        }
        hovered_ = target;
        if (target) {
            const QPointF global = from.globalPosition();
            QEnterEvent enter(target->mapFromGlobal(global), target->window()->mapFromGlobal(global), global);
            QCoreApplication::sendEvent(target, &enter);
        }
    }

    QList<QPointer<QWidget>> windows_;
    QPointer<QWidget> pressed_;
    QPointer<QWidget> hovered_;
};

} // namespace

void takeOwnClicksAbovePopups(QWidget* window) {
    if (auto* router = ClickRouter::instance(); router && window)
        router->add(window);
}

QList<QWidget*> windowsAbovePopups() {
    const ClickRouter* router = ClickRouter::current();
    return router ? router->shown() : QList<QWidget*>();
}

} // namespace kavri
