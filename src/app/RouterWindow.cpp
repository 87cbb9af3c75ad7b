#include "app/RouterWindow.h"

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

void RouterWindow::setContentSize(QSize size) {
    look_.contentSize = size;
    if (size.isValid())
        setFixedSize(size);
}

void RouterWindow::present() {
    show();
    const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    orderFront();
}

void RouterWindow::orderFront() {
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
