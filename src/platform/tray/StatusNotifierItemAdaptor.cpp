#include "platform/tray/StatusNotifierItemAdaptor.h"

#include "platform/tray/DBusMenu.h"
#include "platform/tray/StatusNotifierItem.h"

namespace kavri {

StatusNotifierItemAdaptor::StatusNotifierItemAdaptor(StatusNotifierItem* item)
    : QDBusAbstractAdaptor(item)
    , item_(item) {}

QString StatusNotifierItemAdaptor::title() const {
    return item_->exportedTitle();
}

QString StatusNotifierItemAdaptor::iconName() const {
    item_->iconReadByHost_ = true;
    return item_->themeIcon().name;
}

QString StatusNotifierItemAdaptor::iconThemePath() const {
    return item_->themeIcon().themePath;
}

SniPixmapList StatusNotifierItemAdaptor::iconPixmap() const {
    item_->iconReadByHost_ = true;
    return item_->iconPixmaps();
}

QString StatusNotifierItemAdaptor::iconDescription() const {
    return item_->icon_.description;
}

SniToolTip StatusNotifierItemAdaptor::toolTip() const {
    return {QString(), SniPixmapList(), item_->exportedToolTip(), QString()};
}

QString StatusNotifierItemAdaptor::label() const {
    return item_->title_;
}

QDBusObjectPath StatusNotifierItemAdaptor::menu() const {
    return QDBusObjectPath(DBusMenu::objectPath);
}

void StatusNotifierItemAdaptor::Activate(int x, int y, const QDBusMessage& message) {
    item_->activated(QPoint(x, y), true);
    // GNOME's extension sends Activate for single clicks only until one is answered; after that
    // it waits for double clicks. Answered as an error (not an unknown method, which would stop
    // it for good), every single click keeps opening the menu.
    if (item_->isHostGnomeShell()) {
        message.setDelayedReply(true);
        item_->bus_.send(message.createErrorReply(
            QDBusError::Failed, QStringLiteral("Activated; answered so that every click is sent")));
    }
}

void StatusNotifierItemAdaptor::SecondaryActivate(int x, int y) {
    item_->activated(QPoint(x, y), false);
}

void StatusNotifierItemAdaptor::ContextMenu(int x, int y) {
    item_->activated(QPoint(x, y), false);
}

void StatusNotifierItemAdaptor::Scroll(int, const QString&) {}

} // namespace kavri
