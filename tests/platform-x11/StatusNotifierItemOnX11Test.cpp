// The status item on X11 beside a StatusNotifierWatcher that drops it, as GNOME Shell's
// AppIndicator extension does now and then while it starts reading an item ("Argument two may not
// be null" in the shell's log). On X11 Qt's tray item is at hand, and with a watcher running it
// registers there as a second item, without the title or the menu: it must never be made.

#include "platform/tray/StatusNotifierItem.h"
#include "support/QtPrinters.h"
#include "support/TestDisplay.h"
#include "support/TestStatusNotifierWatcher.h"

#include <QDBusConnection>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>

#include <gtest/gtest.h>

using namespace kavri;

TEST(StatusNotifierItemOnX11, ADroppedItemRegistersAgainAndQtsTrayItemIsNeverMade) {
    SKIP_WITHOUT_TEST_DISPLAY();
    if (const auto why = test::TestStatusNotifierWatcher::unavailable(); !why.empty())
        GTEST_SKIP() << why;
    test::TestStatusNotifierWatcher watcher;
    watcher.dropsRegistrations = 1;
    watcher.alsoOwns = QStringLiteral("org.gnome.Shell");
    ASSERT_TRUE(watcher.start());

    StatusNotifierItem item;
    QSignalSpy registration(&item, &StatusItem::registrationChanged);
    item.setTitle(QStringLiteral("Standup in 5 min"));
    // GNOME's extension is given the connection's own name; Qt's item would come from another.
    const QString registered = QDBusConnection::sessionBus().baseService();
    const auto shownAgain = [&] {
        return !registration.isEmpty() && registration.last()[0].toBool() &&
               watcher.registeredItems() == QStringList{registered};
    };
    // The first registration is dropped.
    ASSERT_TRUE(QTest::qWaitFor([&] { return watcher.registrations() == 2 && shownAgain(); }, 5000))
        << watcher.registrations()
        << " registrations; held: " << watcher.registeredItems().join(u' ').toStdString();
    EXPECT_TRUE(item.isRegistered());
    EXPECT_EQ(item.host(), StatusNotifierItem::Host::statusNotifier);

    // Later the item vanishes from the watcher's list.
    watcher.drop(registered);
    ASSERT_TRUE(QTest::qWaitFor([&] { return watcher.registrations() == 3 && shownAgain(); }, 5000))
        << watcher.registrations()
        << " registrations; held: " << watcher.registeredItems().join(u' ').toStdString();
    EXPECT_EQ(item.host(), StatusNotifierItem::Host::statusNotifier);
    EXPECT_EQ(item.findChild<QSystemTrayIcon*>(), nullptr) << "Qt's tray item was made";
}
