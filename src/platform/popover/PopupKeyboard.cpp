#include "platform/popover/PopupKeyboard.h"

#include "platform/PressKeys.h"
#include "platform/popover/ClicksAbovePopups.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QScrollArea>
#include <QWidget>
#include <QWindow>

#include <chrono>

namespace kavri {

namespace {

// How long after a click in a pop-up a field taking the focus took it from that click.
constexpr std::chrono::milliseconds clickGivesFocusWithin{1000};

bool movesFocus(int key) {
    return key == Qt::Key_Tab || key == Qt::Key_Backtab;
}

// A window of ours kept above the pop-ups (a toast) that lies over `popup`.
QWidget* windowOver(const QWidget* popup) {
    const QRect place = popup->frameGeometry();
    for (QWidget* window : windowsAbovePopups())
        if (window->frameGeometry().intersects(place))
            return window;
    return nullptr;
}

// Every scroll area that holds `widget` shows it, the innermost first.
void scrollIntoView(QWidget* widget) {
    for (QWidget* parent = widget->parentWidget(); parent && !parent->isWindow();
         parent = parent->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(parent))
            area->ensureWidgetVisible(widget);
}

} // namespace

PopupKeyboard* PopupKeyboard::instance() {
    auto* application = QCoreApplication::instance();
    if (!application)
        return nullptr;
    if (auto* existing = application->findChild<PopupKeyboard*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new PopupKeyboard(application);
}

PopupKeyboard::PopupKeyboard(QObject* parent)
    : QObject(parent) {
    parent->installEventFilter(this);
}

void PopupKeyboard::serve(QWidget* window, PopupKeyRules rules) {
    auto* keyboard = instance();
    if (!keyboard || !window)
        return;
    keyboard->served_.insert(window, std::move(rules));
    connect(window, &QObject::destroyed, keyboard, [keyboard, window] { keyboard->served_.remove(window); });
}

const PopupKeyRules* PopupKeyboard::rulesOf(const QWidget* window) const {
    const auto found = served_.constFind(window);
    return found == served_.cend() ? nullptr : &found.value();
}

bool PopupKeyboard::inSight(const QWidget* widget) {
    const QWidget* window = widget->window();
    if (!widget->isVisible() || !window->isVisible())
        return false;
    const QPoint centre = widget->mapTo(window, widget->rect().center());
    const QWidget* top = window->childAt(centre);
    return !top || top == widget || widget->isAncestorOf(top) || top->isAncestorOf(widget);
}

bool PopupKeyboard::takesText(const QWidget* widget) {
    return widget && widget->isEnabled() && widget->testAttribute(Qt::WA_InputMethodEnabled) &&
           widget->inputMethodQuery(Qt::ImEnabled).toBool() &&
           !widget->inputMethodQuery(Qt::ImReadOnly).toBool();
}

bool PopupKeyboard::showsRing(const QWidget* widget) {
    return widget && widget->hasFocus() && !takesText(widget) &&
           widget->window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

bool PopupKeyboard::showsKeyboardFocus(const QWidget* widget) {
    return widget && widget->hasFocus() && widget->isEnabled() && (takesText(widget) || showsRing(widget)) &&
           inSight(widget);
}

bool PopupKeyboard::keyboardInUse(const QWidget* window) {
    const PopupKeyboard* keyboard = instance();
    return window && (window->testAttribute(Qt::WA_KeyboardFocusChange) ||
                      (keyboard && keyboard->keyDownIn_ == window->window()));
}

QList<const QWidget*> PopupKeyboard::partsOf(const QWidget* window) {
    QList<const QWidget*> parts;
    const PopupKeyboard* keyboard = instance();
    if (!keyboard || !window)
        return parts;
    for (auto served = keyboard->served_.cbegin(); served != keyboard->served_.cend(); ++served)
        if (served.key()->isVisible() && served.value().partOf && served.value().partOf() == window)
            parts << served.key();
    return parts;
}

void PopupKeyboard::keysNowMeantFor(QWidget* window) {
    PopupKeyboard* keyboard = instance();
    QWidget* focus = window ? window->focusWidget() : nullptr;
    if (keyboard && focus && focus->hasFocus())
        keyboard->tellIfNoKeys(focus);
}

void PopupKeyboard::keyboardMoved(QWidget* window) {
    if (window->testAttribute(Qt::WA_KeyboardFocusChange))
        return;
    window->setAttribute(Qt::WA_KeyboardFocusChange);
    Q_EMIT instance()->ringMayHaveMoved();
}

bool PopupKeyboard::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // A click gives the focus before any widget hears of its press: the press is seen on its way
    // to the window.
    if (type == QEvent::MouseButtonPress && watched->isWindowType()) {
        keyDownIn_ = nullptr;
        for (auto served = served_.cbegin(); served != served_.cend(); ++served)
            if (served.key()->windowHandle() == watched) {
                sinceClick_.start();
                toldField_ = nullptr;
            }
        return false;
    }
    if (!watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    switch (type) {
    case QEvent::Show:
        if (widget->isWindow() && rulesOf(widget))
            opened(widget);
        return false;
    case QEvent::MouseButtonPress:
        pressed(widget);
        return false;
    case QEvent::FocusIn:
        focusCame(widget, static_cast<QFocusEvent*>(event)->reason());
        return false;
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
        // Seen first for a key that a shortcut then takes, which comes as no key press.
        keyDownIn_ = widget->window();
        return keyArrived(widget, static_cast<QKeyEvent*>(event));
    case QEvent::KeyRelease:
        tabbing_ = false;
        keyDownIn_ = nullptr;
        return false;
    default:
        return false;
    }
}

// Qt gives a pop-up's last focus widget the focus again at each showing: a field or ring left from
// the last opening would take the keys of this one.
void PopupKeyboard::opened(QWidget* window) {
    if (QWidget* focus = window->focusWidget())
        focus->clearFocus();
    toldField_ = nullptr;
    window->setAttribute(Qt::WA_KeyboardFocusChange, false);
    Q_EMIT ringMayHaveMoved();
}

void PopupKeyboard::pressed(QWidget* widget) {
    // A click ends moving about with the keyboard: no ring until the next Tab.
    QWidget* window = widget->window();
    if (window->testAttribute(Qt::WA_KeyboardFocusChange)) {
        window->setAttribute(Qt::WA_KeyboardFocusChange, false);
        Q_EMIT ringMayHaveMoved();
    }
    if (const PopupKeyRules* rules = rulesOf(window)) {
        if (rules->pointedAt)
            rules->pointedAt();
        // A click on a field, whether it has the focus already or not.
        tellIfNoKeys(widget);
    }
}

// Qt passes the focus on to the next control when the one holding it hides or is disabled (a
// field while it saves, a row rebuilt): a control the user never went to, that a key would then
// press. Only fields, which show their cursor, keep the focus that way.
void PopupKeyboard::focusCame(QWidget* widget, Qt::FocusReason reason) {
    QWidget* window = widget->window();
    const bool tabbed = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
    // Qt has marked the window with Qt::WA_KeyboardFocusChange already.
    const bool byKeyboard = (tabbed && tabbing_) || reason == Qt::ShortcutFocusReason;
    if (tabbed)
        tabbing_ = false;
    // Qt's scroll areas show a control the focus moved to from inside them only.
    if (byKeyboard)
        scrollIntoView(widget);
    if (!rulesOf(window))
        return;
    // A field the user clicked, or one the user's opening gave the focus ("Add goals", the entry
    // of an empty goal list): its cursor says that typing goes there.
    const bool clicked = sinceClick_.isValid() && !sinceClick_.hasExpired(clickGivesFocusWithin.count());
    const PopupKeyRules* rules = rulesOf(window);
    if (clicked || !rules->keysMeantForIt || rules->keysMeantForIt())
        tellIfNoKeys(widget);
    const bool given = byKeyboard || reason == Qt::MouseFocusReason || reason == Qt::PopupFocusReason ||
                       reason == Qt::ActiveWindowFocusReason;
    if (given || takesText(widget))
        return;
    // Let go once the control has heard that it has the focus.
    QMetaObject::invokeMethod(
        this,
        [widget = QPointer<QWidget>(widget)] {
            if (widget && widget->hasFocus())
                widget->clearFocus();
        },
        Qt::QueuedConnection);
}

bool PopupKeyboard::keyArrived(QWidget* widget, QKeyEvent* key) {
    if (key->type() == QEvent::KeyPress)
        tabbing_ = movesFocus(key->key());
    QWidget* window = widget->window();
    QWidget* focus = window->focusWidget();
    // The first delivery only: a key the control passed on goes to its parents afterwards.
    if (widget != (focus ? focus : window))
        return false;
    const PopupKeyRules* rules = rulesOf(window);
    if (!rules)
        return false;
    // 0.
    if (QWidget* whole = rules->partOf ? rules->partOf() : nullptr; whole && whole->isVisible())
        if (passedOn(whole, key))
            return true;
    // 1. Accepted, the override keeps the pop-up's letter keys from firing; the key itself closes it.
    if (!window->isVisible() || (rules->keysMeantForIt && !rules->keysMeantForIt())) {
        key->accept();
        if (key->type() == QEvent::KeyPress && window->isVisible() && rules->close)
            rules->close();
        return true;
    }
    // 2. Accepted, the override keeps the pop-up's Escape key from firing.
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
        if (QWidget* over = windowOver(window)) {
            key->accept();
            if (key->type() == QEvent::KeyPress)
                over->close();
            return true;
        }
    }
    const bool seen = focus && showsKeyboardFocus(focus);
    // 3.
    if (pressesControl(*key, {.select = true}) && !seen) {
        // At the press itself: a press already on its way to the control still meets this rule.
        if (focus && key->type() == QEvent::KeyPress)
            focus->clearFocus();
        key->accept();
        return true;
    }
    // 4. Ignored, the override lets a letter key of the pop-up answer; the key press itself then
    // goes to the pop-up.
    if (focus && takesText(focus) && !seen) {
        focus->clearFocus();
        key->ignore();
        return true;
    }
    return false;
}

// The part of `whole` that `key` reached passes it on, as the display server would have handed it
// to `whole` without the part: to the control that holds the focus there, else to the window.
bool PopupKeyboard::passedOn(QWidget* whole, QKeyEvent* key) {
    if (key->key() == Qt::Key_Escape)
        return false;
    QWidget* focus = QApplication::focusWidget();
    const bool focusThere = focus && focus->window() == whole;
    if (!focusThere && !movesFocus(key->key()))
        return false;
    QWidget* target = focusThere ? focus : whole;
    QKeyEvent passed(key->type(), key->key(), key->modifiers(), key->nativeScanCode(),
                     key->nativeVirtualKey(), key->nativeModifiers(), key->text(), key->isAutoRepeat(),
                     key->count(), key->device());
    QCoreApplication::sendEvent(target, &passed);
    key->setAccepted(passed.isAccepted());
    return true;
}

void PopupKeyboard::tellIfNoKeys(QWidget* field) {
    const PopupKeyRules* rules = rulesOf(field->window());
    if (rules && rules->keysGoElsewhere && field != toldField_ && takesText(field) &&
        rules->keysGoElsewhere()) {
        toldField_ = field;
        Q_EMIT fieldGetsNoKeys(field);
    }
}

} // namespace kavri
