#include "menu/shell/ChildPopover.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace kavri {

namespace {
constexpr int gap = 6;
}

ChildPopover::ChildPopover(QWidget* content, QWidget* menuWindow)
    : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint)
    , content_(content)
    , menuWindow_(menuWindow) {
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(content);
}

QPoint ChildPopover::placement(const QRect& anchor, const QSize& size, const QRect& screen) {
    int x = anchor.left() - gap - size.width();
    if (x < screen.left())
        x = anchor.right() + 1 + gap;
    x = qBound(screen.left(), x, qMax(screen.left(), screen.right() + 1 - size.width()));
    int y = anchor.center().y() - size.height() / 2;
    y = qBound(screen.top(), y, qMax(screen.top(), screen.bottom() + 1 - size.height()));
    return {x, y};
}

void ChildPopover::showBeside(const QRect& anchor) {
    anchor_ = anchor;
    adjustSize();
    place(sizeHint().expandedTo(size()));
    show();
    raise();
    activateWindow();
}

void ChildPopover::place(const QSize& size) {
    const QScreen* screen = QGuiApplication::screenAt(anchor_.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        move(placement(anchor_, size, screen->availableGeometry()));
}

void ChildPopover::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Content that grows once shown (attendees, insights) must not push the card off the screen.
    if (isVisible())
        place(size());
}

void ChildPopover::closeQuietly() {
    quiet_ = true;
    close();
}

void ChildPopover::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (!quiet_)
        Q_EMIT dismissed();
    if (menuWindow_ && menuWindow_->isVisible()) {
        menuWindow_->raise();
        menuWindow_->activateWindow();
    }
}

} // namespace kavri
