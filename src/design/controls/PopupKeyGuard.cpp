#include "design/controls/PopupKeyGuard.h"

#include "design/controls/FocusRing.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace kavri {

namespace {

bool inPopup(const QWidget* widget) {
    return widget->window()->windowType() == Qt::Popup;
}

// The keys that press the control holding the focus.
bool pressesControl(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space || key == Qt::Key_Select;
}

bool movesFocus(int key) {
    return key == Qt::Key_Tab || key == Qt::Key_Backtab;
}

bool takesText(const QWidget* widget) {
    return widget->testAttribute(Qt::WA_InputMethodEnabled) &&
           widget->inputMethodQuery(Qt::ImEnabled).toBool() &&
           !widget->inputMethodQuery(Qt::ImReadOnly).toBool();
}

// On screen and not covered by another part of its window.
bool inSight(const QWidget* widget) {
    const QWidget* window = widget->window();
    if (!widget->isVisible() || !window->isVisible())
        return false;
    const QPoint centre = widget->mapTo(window, widget->rect().center());
    const QWidget* top = window->childAt(centre);
    return top == widget || widget->isAncestorOf(top);
}

} // namespace

bool showsKeyboardFocus(const QWidget* widget) {
    return widget && widget->hasFocus() && widget->isEnabled() &&
           (takesText(widget) || FocusRing::isShownAround(widget)) && inSight(widget);
}

PopupKeyGuard::PopupKeyGuard(QObject* parent)
    : QObject(parent) {
    if (auto* application = QCoreApplication::instance())
        application->installEventFilter(this);
}

PopupKeyGuard::~PopupKeyGuard() {
    if (auto* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool PopupKeyGuard::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride &&
         type != QEvent::FocusIn) ||
        !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (!inPopup(widget))
        return false;
    if (type == QEvent::FocusIn)
        return refusesFocus(widget, static_cast<QFocusEvent*>(event)->reason());
    auto* key = static_cast<QKeyEvent*>(event);
    if (type == QEvent::KeyRelease) {
        tabbing_ = false;
        return false;
    }
    QWidget* window = widget->window();
    QWidget* focus = window->focusWidget();
    // The first delivery only: a key the control passed on goes to its parents afterwards.
    if (widget != (focus ? focus : window))
        return false;
    if (type == QEvent::KeyPress)
        tabbing_ = movesFocus(key->key());
    const bool seen = focus && showsKeyboardFocus(focus);
    if (pressesControl(key->key()) && !seen) {
        if (focus)
            focus->clearFocus();
        // Accepted, the override keeps a key of the window from answering.
        event->accept();
        return true;
    }
    if (focus && takesText(focus) && !seen) {
        focus->clearFocus();
        // Ignored, the override lets a letter key of the window answer; the key press itself then
        // goes to the pop-up.
        event->ignore();
        return true;
    }
    return false;
}

// Qt passes the focus on to the next control when the one holding it is hidden or disabled (a
// field while it saves, a row rebuilt): a control the user never went to, that a key would then
// press. Only fields, which show their cursor, take the focus that way.
bool PopupKeyGuard::refusesFocus(QWidget* widget, Qt::FocusReason reason) {
    const bool tabbed = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
    const bool given = reason == Qt::MouseFocusReason || reason == Qt::PopupFocusReason ||
                       reason == Qt::ActiveWindowFocusReason || (tabbed && tabbing_);
    if (tabbed)
        tabbing_ = false;
    if (given || takesText(widget))
        return false;
    // Let go once the change that gave it is over.
    QMetaObject::invokeMethod(
        this,
        [widget = QPointer<QWidget>(widget)] {
            if (widget && widget->hasFocus())
                widget->clearFocus();
        },
        Qt::QueuedConnection);
    return true;
}

} // namespace kavri
