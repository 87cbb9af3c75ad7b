#include "app/RouterWindow.h"

#include "platform/popover/PopoverWindow.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace kavri {

RouterWindow::RouterWindow(const WindowLook& look, QWidget* parent)
    : QWidget(parent)
    , look_(look) {
    Qt::WindowFlags flags = Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint;
    if (look_.closable)
        flags |= Qt::WindowCloseButtonHint;
    if (look_.floating)
        flags |= Qt::WindowStaysOnTopHint;
    setWindowFlags(flags);
    // An untitled window carries the product's name, not the program's.
    setWindowTitle(look_.title.isEmpty() ? QStringLiteral("Kavri") : look_.title);
    // Every pixel of the window is ours, also where a window manager made it larger.
    setAttribute(Qt::WA_OpaquePaintEvent);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(look_.contentPadding);
    layout->setSpacing(0);
    setContentSize(look_.contentSize);
}

void RouterWindow::setContent(QWidget* content) {
    if (content_)
        content_->deleteLater();
    content_ = content;
    if (content)
        layout()->addWidget(content);
}

QPoint RouterWindow::keptOnScreen(const QRect& frame, const QRect& area) {
    // Beyond the area's right or bottom edge first, so a frame larger than the area keeps its
    // top-left corner (and the title bar) on the screen.
    QPoint corner = frame.topLeft();
    corner.setX(qMax(area.left(), qMin(corner.x(), area.right() + 1 - frame.width())));
    corner.setY(qMax(area.top(), qMin(corner.y(), area.bottom() + 1 - frame.height())));
    return corner;
}

void RouterWindow::setContentSize(QSize size) {
    look_.contentSize = size;
    if (!size.isValid())
        return;
    if (!isVisible() || size == this->size()) {
        // Equal minimum and maximum sizes: tiling window managers float the window.
        setFixedSize(size);
        return;
    }
    // A new size keeps the frame's centre where it was. Qt moves a window by its frame's corner,
    // so the frame, not the client area, is what is moved (or the window creeps down by its
    // title bar at each step).
    const QRect before = frameGeometry();
    const QSize decoration = before.size() - geometry().size();
    setFixedSize(size);
    QRect frame(QPoint(), size + decoration);
    frame.moveCenter(before.center());
    move(keptOnScreen(frame, screenArea()));
}

QRect RouterWindow::screenArea() const {
    const QScreen* screen = isVisible() ? this->screen() : QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void RouterWindow::present() {
    // Before the window maps: a window manager gives a new window the keyboard as it maps it.
    PopoverWindow::otherWindowForward();
    show();
    const QRect area = screenArea();
    if (area.isValid()) {
        QRect frame = frameGeometry();
        frame.moveCenter(area.center());
        move(keptOnScreen(frame, area));
    }
    orderFront();
}

void RouterWindow::orderFront() {
    // The menu's grab would keep the keyboard from this window, whatever the desktop shows as
    // active.
    PopoverWindow::otherWindowForward();
    if (!isVisible())
        show();
    raise();
    activateWindow();
}

void RouterWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), namedColor(look_.background, this));
}

void RouterWindow::closeEvent(QCloseEvent* event) {
    if (!look_.closable) {
        event->ignore();
        return;
    }
    Q_EMIT willClose();
    event->accept();
}

void RouterWindowDeleter::operator()(RouterWindow* window) const {
    if (!window)
        return;
    window->hide();
    window->deleteLater();
}

} // namespace kavri
