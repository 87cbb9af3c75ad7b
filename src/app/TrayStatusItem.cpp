/*
 * Shows a tray icon and, on a plain click, toggles a fixed-size frameless window near the pointer.
 * The window is built hidden in the constructor and reused for each showing. When the application
 * is about to quit, both widgets are destroyed, and the menu calls do nothing from then on.
 */
#include "app/TrayStatusItem.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace kavri {

namespace {
constexpr QSize menuSize(392, 520);
}

TrayStatusItem::TrayStatusItem(QObject* parent)
    : QObject(parent)
    , menu_(std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint))
    , tray_(std::make_unique<QSystemTrayIcon>(QIcon(QStringLiteral(":/images/kavri.svg")))) {
    menu_->setFixedSize(menuSize);
    tray_->setToolTip(QStringLiteral("Kavri"));
    connect(tray_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            toggleMenu();
    });
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &TrayStatusItem::release);
    tray_->show();
}

TrayStatusItem::~TrayStatusItem() = default;

void TrayStatusItem::release() {
    tray_.reset();
    menu_.reset();
}

void TrayStatusItem::showMenu() {
    if (!menu_)
        return;
    // Below and left of the pointer, kept on the pointer's screen.
    const QPoint pointer = QCursor::pos();
    // Starts centred under the pointer: at x 1000 the left edge is 1000 - 392 / 2 = 804.
    QRect frame(QPoint(pointer.x() - menuSize.width() / 2, pointer.y() + 8), menuSize);
    if (const QScreen* screen = QGuiApplication::screenAt(pointer)) {
        const QRect area = screen->availableGeometry();
        if (frame.bottom() > area.bottom())
            frame.moveBottom(pointer.y() - 8);
        // The inner max keeps the upper bound from dropping below the lower one where the area is
        // smaller than the menu, as std::clamp requires; the left or top edge then wins.
        frame.moveLeft(
            std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() - frame.width())));
        frame.moveTop(
            std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() - frame.height())));
    }
    menu_->move(frame.topLeft());
    menu_->show();
    menu_->raise();
    menu_->activateWindow();
}

void TrayStatusItem::toggleMenu() {
    if (isMenuShown())
        menu_->hide();
    else
        showMenu();
}

bool TrayStatusItem::isMenuShown() const {
    return menu_ && menu_->isVisible();
}

} // namespace kavri
