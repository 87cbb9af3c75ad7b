#include "platform/popover/PopoverWindow.h"

#include "platform/HeapTrim.h"
#include "platform/popover/PopoverPlacement.h"
#include "platform/popover/X11ActiveWindowWatch.h"

#include <QApplication>
#include <QBackingStore>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace kavri {

PopoverWindow::PopoverWindow(QObject* parent)
    : QObject(parent)
    , window_(std::make_unique<QWidget>(nullptr, Qt::Popup | Qt::FramelessWindowHint))
    , activeWindow_(std::make_unique<X11ActiveWindowWatch>()) {
    // The click that closes the pop-up must not reach what lies beneath, such as our own tray
    // icon, which would open it again at once.
    window_->setAttribute(Qt::WA_NoMouseReplay);
    auto* layout = new QVBoxLayout(window_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The menu keeps its size whatever its content asks for: a long text wraps or is cut inside
    // it, and the window never outgrows the screen.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    window_->setFixedSize(contentSize_);
    window_->installEventFilter(this);
    // Where the desktop's clicks never reach our grab (a bar outside X under XWayland), a click
    // elsewhere still takes the keyboard focus from us: that closes the menu too.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive && isShown() && wasActive_)
            close();
    });
    // Under XWayland a click on a native window or on another program's X window never reaches
    // our grab, and the compositor gives the menu no keyboard; but it announces the window the
    // keyboard goes to.
    connect(activeWindow_.get(), &X11ActiveWindowWatch::changed, this, [this](quint32 window) {
        if (isShown() && !isOwnWindow(window))
            close();
    });
}

bool PopoverWindow::isOwnWindow(quint32 window) {
    const auto windows = QGuiApplication::allWindows();
    return window != 0 && std::any_of(windows.begin(), windows.end(), [window](QWindow* own) {
               return own->handle() && own->winId() == window;
           });
}

PopoverWindow::~PopoverWindow() {
    window_->removeEventFilter(this);
}

void PopoverWindow::setContent(QWidget* content) {
    if (content == content_)
        return;
    delete content_;
    content_ = content;
    if (content_)
        window_->layout()->addWidget(content_);
}

void PopoverWindow::setContentSize(const QSize& size) {
    contentSize_ = size;
    window_->setFixedSize(size);
}

bool PopoverWindow::isShown() const {
    return window_->isVisible();
}

void PopoverWindow::show(const QRect& requested) {
    // Without a usable anchor the pop-up would land in the screen's corner at the origin or in
    // the middle of the screen.
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens << screen->geometry();
    const bool known = !requested.isEmpty() && isPlausibleTrayAnchor(requested, screens);
    const QRect anchor = known ? requested : fallbackPopoverAnchor();
    const QScreen* screen = QGuiApplication::screenAt(anchor.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    window_->setFixedSize(contentSize_);
    if (screen)
        window_->move(popoverPosition(anchor, contentSize_, screen->geometry(), screen->availableGeometry()));
    wasActive_ = false;
    window_->show();
    window_->raise();
    window_->activateWindow();
    raiseWindowsKeptOnTop();
}

void PopoverWindow::raiseWindowsKeptOnTop() {
    // Windows that stay on top (toasts) stay above the menu too.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget != window_.get() && widget->isVisible() &&
            widget->windowFlags().testFlag(Qt::WindowStaysOnTopHint) && widget->windowType() != Qt::Popup)
            widget->raise();
    }
}

void PopoverWindow::prepare() {
    window_->setFixedSize(contentSize_);
    window_->winId();
}

void PopoverWindow::close() {
    window_->hide();
}

void PopoverWindow::toggle(const QRect& anchor) {
    if (isShown())
        close();
    else
        show(anchor);
}

bool PopoverWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_.get())
        return QObject::eventFilter(watched, event);
    // Closing a window destroys its native window, and the next opening would build another
    // (and leave memory behind each time): every closing, from here, a click outside or Escape,
    // only hides it.
    if (event->type() == QEvent::Close) {
        event->ignore();
        window_->hide();
        return true;
    }
    if (event->type() == QEvent::WindowActivate)
        wasActive_ = true;
    if (event->type() == QEvent::Hide) {
        // The hidden menu's pixels (as large as the menu, shared with the display server) go
        // back; the next showing paints into a store made anew at the window's size.
        if (QBackingStore* store = window_->backingStore())
            store->resize(QSize(1, 1));
        // What the open menu built and dropped goes back to the system.
        trimHeapWhenQuiet();
        Q_EMIT closed();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kavri
