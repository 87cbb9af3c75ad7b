// The yardstick of bench/startup.sh: a bare Qt tray item (one QSystemTrayIcon with a plain image
// and a hidden pop-up window that a click shows), started the same way as the application.

#include <QApplication>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QPixmap image(22, 22);
    image.fill(Qt::darkGray);
    QSystemTrayIcon item{QIcon(image)};
    QWidget popup(nullptr, Qt::Popup);
    popup.resize(392, 520);
    QObject::connect(&item, &QSystemTrayIcon::activated, &popup,
                     [&popup] { popup.setVisible(!popup.isVisible()); });
    item.show();
    return QApplication::exec();
}
