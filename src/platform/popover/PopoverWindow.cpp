#include "platform/popover/PopoverWindow.h"

#include "platform/popover/PopoverPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

namespace kavri {

PopoverWindow::PopoverWindow(QObject* parent)
    : QObject(parent)
    , window_(std::make_unique<QWidget>(nullptr, Qt::Popup | Qt::FramelessWindowHint)) {
    // The click that closes the pop-up must not reach what lies beneath, such as our own tray
    // icon, which would open it again at once.
    window_->setAttribute(Qt::WA_NoMouseReplay);
    auto* layout = new QVBoxLayout(window_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    window_->resize(contentSize_);
    window_->installEventFilter(this);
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
    window_->resize(size);
}

bool PopoverWindow::isShown() const {
    return window_->isVisible();
}

void PopoverWindow::show(const QRect& requested) {
    // Without an anchor the pop-up would land in the screen's corner at the origin.
    const QRect anchor = requested.isEmpty() ? fallbackPopoverAnchor() : requested;
    const QScreen* screen = QGuiApplication::screenAt(anchor.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    window_->resize(contentSize_);
    if (screen)
        window_->move(popoverPosition(anchor, contentSize_, screen->geometry(), screen->availableGeometry()));
    window_->show();
    window_->raise();
    window_->activateWindow();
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
    if (event->type() == QEvent::Hide)
        Q_EMIT closed();
    return QObject::eventFilter(watched, event);
}

} // namespace kavri
