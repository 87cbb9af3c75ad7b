// The yardstick of bench/menu_open.sh: a bare Qt pop-up of the menu's size (one QWidget with the
// Qt::Popup flag that fills its background) behind an item that answers the status notifier's
// Activate(x, y) on the session bus as the application's does, showing the pop-up under the
// click or hiding it.

#include <QApplication>
#include <QDBusConnection>
#include <QScreen>
#include <QWidget>

namespace {

class BareItem final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
public:
    explicit BareItem(QWidget* popup)
        : popup_(popup) {}

public slots:
    void Activate(int x, int y) {
        if (popup_->isVisible()) {
            popup_->hide();
            return;
        }
        const QRect screen = popup_->screen()->geometry();
        popup_->move(qBound(screen.left(), x - popup_->width() / 2, screen.right() - popup_->width()),
                     y + 12);
        popup_->show();
    }

private:
    QWidget* popup_;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QWidget popup(nullptr, Qt::Popup);
    popup.setFixedSize(392, 520);
    popup.setAutoFillBackground(true);
    BareItem item(&popup);
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.registerObject(QStringLiteral("/StatusNotifierItem"), &item, QDBusConnection::ExportAllSlots);
    if (!bus.registerService(
            QStringLiteral("org.kde.StatusNotifierItem-%1-1").arg(QApplication::applicationPid())))
        return 1;
    return QApplication::exec();
}

#include "bare_popup.moc"
