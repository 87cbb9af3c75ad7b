#include "app/Application.h"

#include <QApplication>
#include <QSystemTrayIcon>
#include <QWidget>

namespace kavri {

int runApplication(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("kavri");
    QApplication::setQuitOnLastWindowClosed(false);

    QWidget popover;
    popover.setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    popover.resize(392, 520);

    QSystemTrayIcon tray(QIcon::fromTheme("appointment-soon"));
    QObject::connect(&tray, &QSystemTrayIcon::activated, &popover,
                     [&](QSystemTrayIcon::ActivationReason reason) {
                         if (reason == QSystemTrayIcon::Trigger)
                             popover.setVisible(!popover.isVisible());
                     });
    tray.show();
    return app.exec();
}

} // namespace kavri
