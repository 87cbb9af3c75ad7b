#include "app/Application.h"

#include "app/AppDelegate.h"
#include "app/AppRegistrations.h"
#include "app/StatusBarControlling.h"
#include "design/Appearance.h"
#include "design/tokens/Typography.h"

#include <QApplication>
#include <QIcon>

namespace kavri {

int runApplication(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("kavri");
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/images/kavri.svg")));

    Container::setSharedRoutine(registerAppServices);
    Container& container = Container::shared();
    registerApplicationFonts();
    // Windows follow the chosen appearance from their first paint.
    container.resolve<Appearance>();
    // The tray item is there from the start, whatever the launch opens, and for the whole run.
    const auto statusBar = container.resolve<StatusBarControlling>();

    AppDelegate delegate(container);
    delegate.applicationDidFinishLaunching();
    return app.exec();
}

} // namespace kavri
