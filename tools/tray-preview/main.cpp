// Puts the status item on a panel of its own with a meeting five minutes away, opens its menu
// with a click on the panel, and saves the screen.
//
//   kavri-tray-preview OUTPUT.png     (an X display and a session bus of its own: see
//                                      scripts/screenshot-tray)

#include "PanelHost.h"
#include "StatusBarTestKit.h"

#include "app/StatusBarController.h"
#include "design/drawing/DrawingBlocks.h"
#include "design/tokens/Typography.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"
#include "platform/tray/StatusNotifierItem.h"
#include "support/TestStatusNotifierWatcher.h"

#include <QApplication>
#include <QDBusConnection>
#include <QScreen>
#include <QTest>

#include <cstdio>

using namespace kavri;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    // Checked at run time because the panel bypasses the window manager by an X11 flag and the
    // final grab reads the X root window.
    if (QGuiApplication::platformName() != QLatin1String("xcb") ||
        !QDBusConnection::sessionBus().isConnected()) {
        std::fprintf(stderr, "needs an X display and a session bus\n");
        return 1;
    }
    registerApplicationFonts();
    Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
    test::TestStatusNotifierWatcher watcher;
    // Started before the item is created, so that the item finds a watcher to register with.
    if (!watcher.start()) {
        std::fprintf(stderr, "another StatusNotifierWatcher runs on this bus\n");
        return 1;
    }

    test::StatusBarWorld world;
    auto item = std::make_unique<StatusNotifierItem>();
    // Read before the item is moved into the controller's dependencies; the panel and the
    // registration check need the name afterwards.
    const QString service = item->serviceName();
    StatusBarController::Dependencies d;
    d.statusItem = std::move(item);
    d.viewModel = world.makeViewModel();
    d.clock = world.clock;
    d.menuContent = new ColorBox(NamedColor::backgroundPrimary);
    d.logEvent = [](const QString&, const AnalyticsProperties&) {};
    StatusBarController controller(std::move(d));
    world.preferences->reminder.send({true, JoinEventNotificationTime::fiveMinuteBefore});
    world.show({world.event("review", "Design review", 240, 30, "https://meet.google.com/abc-defg-hij")});
    world.signIn();

    preview::PanelHost panel(service, QGuiApplication::primaryScreen()->geometry());
    panel.show();
    // qWaitFor keeps the event loop running, which the registration over the bus needs; a plain
    // sleep would hold it up.
    if (!QTest::qWaitFor([&] { return watcher.registeredItems().contains(service); }, 5000)) {
        std::fprintf(stderr, "the item did not register\n");
        return 1;
    }
    // The panel's constructor only subscribes to changes, so the first look has to be asked for.
    panel.refresh();
    // Gives both replies time to arrive before the click, whose position follows the item's width.
    // A label 40 pixels wide moves the centre 23 pixels to the left of where it is without one.
    QTest::qWait(300);
    panel.clickItem();
    if (!QTest::qWaitFor([&] { return controller.isMenuShown(); }, 5000)) {
        std::fprintf(stderr, "the menu did not open\n");
        return 1;
    }
    // A menu that counts as shown may not have its pixels on the screen yet, so the grab waits a
    // little longer.
    QTest::qWait(500);
    // Window 0 is the whole screen, which puts the panel and the menu, separate windows, into one
    // picture.
    const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
    // The image format follows from the file name's suffix; an unknown suffix or a failed write
    // ends with exit code 1.
    return screen.save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
