/*
 * Drives the tray item over the session bus from a single process. A test watcher takes its
 * registration, a second connection plays the desktop's host that reads properties, calls methods
 * and receives signals, and a third can serve a settings portal. Item and callers share one
 * thread, so the helpers send asynchronously and spin the event loop until the reply is in.
 * Registration and portal answers also arrive through that loop, which is why the tests wait for a
 * state before they check what follows from it.
 */
#include "platform/tray/StatusNotifierItem.h"
#include "platform/popover/PopoverPlacement.h"
#include "platform/tray/DBusMenuTypes.h"
#include "support/QtPrinters.h"
#include "support/TestStatusNotifierWatcher.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <set>
#include <utility>

using namespace kavri;

namespace {

const QString itemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString portalInterface = QStringLiteral("org.freedesktop.portal.Settings");

// One colour throughout and larger than the biggest exported size (96), so scaling down cannot mix
// colours and any one pixel stands for the whole icon.
QIcon solidIcon(const QColor& color) {
    QPixmap pixmap(128, 128);
    pixmap.fill(color);
    return QIcon(pixmap);
}

// Each channel has its own value, so a swapped byte order shows up in a comparison just as the
// wrong panel's icon does.
const QColor lightPanelColor(0x11, 0x22, 0x33);
const QColor darkPanelColor(0xee, 0xdd, 0xcc);

// The first pixel of every exported size, as the bytes on the wire.
std::set<QByteArray> firstPixels(const SniPixmapList& pixmaps) {
    // Equal pixels collapse in the set: a single element means that all sizes have the same
    // colour, and an empty list gives an empty set.
    std::set<QByteArray> result;
    for (const auto& p : pixmaps)
        result.insert(p.data.left(4));
    return result;
}

// Counts the item's change signals as a host receives them.
class HostSignals : public QObject {
    Q_OBJECT
public:
    int titles = 0, toolTips = 0, icons = 0;
    QStringList labels;

public Q_SLOTS:
    // Qt finds these slots at run time by the text in SLOT(), newLabel by its two parameter types
    // as well. A renamed slot still compiles, but connecting to it fails.
    void newTitle() { ++titles; }
    void newToolTip() { ++toolTips; }
    void newIcon() { ++icons; }
    void newLabel(const QString& label, const QString&) { labels << label; }
};

// The desktop's settings portal, answering the colour-scheme preference.
class FakeSettingsPortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    // 0 is no preference, 1 prefers dark, 2 prefers light.
    uint colorScheme = 0;
    // A portal still starting on a loaded machine: its answers wait for answerHeld().
    bool holdAnswers = false;
    // Requests not answered yet, in order of arrival. Each message keeps its sender and serial,
    // which is what lets a reply be made for it later.
    QList<QDBusMessage> held;

    void answerHeld(QDBusConnection bus) {
        // The list is emptied before the replies go out, so a request is answered once. The value
        // is taken now, not when the question came in.
        for (const auto& message : std::exchange(held, {}))
            bus.send(message.createReply(QVariant::fromValue(QDBusVariant(value()))));
    }

public Q_SLOTS:
    // The message parameter is filled in by Qt and is not part of the D-Bus signature: callers
    // send group and key only.
    QDBusVariant Read(const QString& group, const QString& key, const QDBusMessage& message) {
        if (group != "org.freedesktop.appearance" || key != "color-scheme")
            return {};
        if (holdAnswers) {
            // Tells Qt not to send the return value as the reply, so the empty variant returned
            // below never reaches the caller.
            message.setDelayedReply(true);
            held << message;
            return {};
        }
        return value();
    }

private:
    // A Read answer nests one variant in another, whereas the SettingChanged signal carries its
    // value in a single one.
    QDBusVariant value() const { return QDBusVariant(QVariant::fromValue(QDBusVariant(colorScheme))); }
};

class StatusNotifierItemTest : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from here, so the host connection is not opened and the test body
        // does not run.
        if (const auto why = test::TestStatusNotifierWatcher::unavailable(); !why.empty())
            GTEST_SKIP() << why;
        // A name of its own gives a connection separate from sessionBus(), so calls and signals
        // really cross the bus, as between two processes.
        host_ = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "kavri-test-host");
        registerSniTypes();
    }
    void TearDown() override { QDBusConnection::disconnectFromBus("kavri-test-host"); }

    // Calls over the host's own connection, without blocking: the item answers from this thread.
    QDBusMessage callItem(const StatusNotifierItem& item, const QString& interface, const QString& method,
                          const QVariantList& arguments,
                          const QString& path = StatusNotifierItem::objectPath) {
        auto message = QDBusMessage::createMethodCall(item.serviceName(), path, interface, method);
        message.setArguments(arguments);
        // The call times out after 3 s, within the 5 s wait, so an item that stays silent normally
        // yields an error reply; the empty message below covers a call that has not even finished
        // by then.
        QDBusPendingCall call = host_.asyncCall(message, 3000);
        if (!QTest::qWaitFor([&] { return call.isFinished(); }, 5000))
            return {};
        return call.reply();
    }

    QVariant property(const StatusNotifierItem& item, const QString& name) {
        const auto reply = callItem(item, "org.freedesktop.DBus.Properties", "Get", {itemInterface, name});
        if (reply.type() != QDBusMessage::ReplyMessage)
            return {};
        // Get returns the value wrapped in a variant, which is removed here so that callers see
        // the plain value.
        return reply.arguments().constFirst().value<QDBusVariant>().variant();
    }

    // The settings portal, served from a connection of its own as another process would.
    static QDBusConnection servePortal(FakeSettingsPortal& portal) {
        auto bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "kavri-test-portal");
        // The object goes first: as soon as the name is owned, a Read may arrive and must find it.
        EXPECT_TRUE(bus.registerObject(portalPath, &portal, QDBusConnection::ExportAllSlots));
        EXPECT_TRUE(bus.registerService(portalService));
        return bus;
    }
    static void stopPortal(QDBusConnection& bus) {
        // Gives the name up, so that items of later tests find no portal and start from the dark
        // default again.
        bus.unregisterService(portalService);
        QDBusConnection::disconnectFromBus("kavri-test-portal");
    }
    // An item with an icon for each panel, and the first pixel of what it exports.
    static void giveIcons(StatusNotifierItem& item) {
        // The order matters: the first icon is for light panels, the second for dark ones. Without
        // a symbolic name as third value, the item exports pixmaps only.
        item.setIcon({solidIcon(lightPanelColor), solidIcon(darkPanelColor)});
    }
    std::set<QByteArray> exportedPixels(const StatusNotifierItem& item) {
        return firstPixels(qdbus_cast<SniPixmapList>(property(item, "IconPixmap")));
    }
    // The icons' first pixels as exported: alpha comes first and is ff because the colours are
    // opaque, so #112233 becomes ff 11 22 33.
    static inline const QByteArray forLightPanel{"\xff\x11\x22\x33", 4};
    static inline const QByteArray forDarkPanel{"\xff\xee\xdd\xcc", 4};

    bool registeredWith(const test::TestStatusNotifierWatcher& watcher, const StatusNotifierItem& item) {
        // Looks for the item's service name in the watcher's list. This does not fit GNOME Shell,
        // where the item registers under its connection's own name instead.
        return QTest::qWaitFor([&] { return watcher.registeredItems().contains(item.serviceName()); }, 5000);
    }

    // QDBusConnection has no default constructor; the empty name is a placeholder until SetUp.
    QDBusConnection host_{QString()};
};

TEST_F(StatusNotifierItemTest, RegistersWithTheWatcherAndExportsItsLook) {
    test::TestStatusNotifierWatcher watcher;
    ASSERT_TRUE(watcher.start());
    StatusNotifierItem item;
    ASSERT_TRUE(registeredWith(watcher, item));
    EXPECT_EQ(item.host(), StatusNotifierItem::Host::statusNotifier);
    EXPECT_TRUE(item.isRegistered());
    // Before its first title the item shows none, and names itself in its tool tip only.
    EXPECT_EQ(property(item, "Title").toString(), QString());
    EXPECT_EQ(qdbus_cast<SniToolTip>(property(item, "ToolTip")).title, "Kavri");

    // One title feeds three properties: Title, XAyatanaLabel and, as long as no tool tip of its
    // own is set, ToolTip.
    item.setTitle("Standup in 5 min");
    item.setIcon({solidIcon(lightPanelColor), solidIcon(darkPanelColor)});
    EXPECT_EQ(property(item, "Category").toString(), "ApplicationStatus");
    EXPECT_EQ(property(item, "Id").toString(), "kavri");
    EXPECT_EQ(property(item, "Status").toString(), "Active");
    // False tells hosts that a left click should be sent as Activate rather than open the menu.
    EXPECT_EQ(property(item, "ItemIsMenu"), QVariant(false));
    EXPECT_EQ(property(item, "Title").toString(), "Standup in 5 min");
    EXPECT_EQ(property(item, "XAyatanaLabel").toString(), "Standup in 5 min");
    EXPECT_EQ(qdbus_cast<SniToolTip>(property(item, "ToolTip")).title, "Standup in 5 min");
    EXPECT_EQ(qdbus_cast<QDBusObjectPath>(property(item, "Menu")).path(), "/StatusNotifierItem/Menu");

    const auto pixmaps = qdbus_cast<SniPixmapList>(property(item, "IconPixmap"));
    std::set<int> sizes;
    for (const auto& p : pixmaps) {
        EXPECT_EQ(p.width, p.height);
        // Four bytes for each pixel and no padding between rows: the 22 px icon takes 22 * 22 * 4
        // = 1936 bytes.
        EXPECT_EQ(p.data.size(), p.width * p.height * 4);
        sizes.insert(p.width);
    }
    EXPECT_EQ(sizes, (std::set<int>{16, 22, 32, 44, 48, 64, 96}));
    // Without a colour-scheme preference panels count as dark. Bytes: alpha, red, green, blue.
    EXPECT_EQ(firstPixels(pixmaps), std::set<QByteArray>{QByteArray("\xff\xee\xdd\xcc", 4)});

    item.setToolTip("Next: Standup");
    EXPECT_EQ(qdbus_cast<SniToolTip>(property(item, "ToolTip")).title, "Next: Standup");
    // An empty icon clears the export instead of leaving the previous pixmaps in place.
    item.setIcon({});
    EXPECT_TRUE(qdbus_cast<SniPixmapList>(property(item, "IconPixmap")).isEmpty());
}

// Hosts that recolour symbolic icons get the installed one by name; one that is not installed is
// not named, or the host would show nothing.
TEST_F(StatusNotifierItemTest, OffersTheSymbolicIconByNameOnlyOnceItIsInstalled) {
    test::TestStatusNotifierWatcher watcher;
    ASSERT_TRUE(watcher.start());
    StatusNotifierItem item;
    ASSERT_TRUE(registeredWith(watcher, item));
    const StatusIcon icon{solidIcon(lightPanelColor), solidIcon(darkPanelColor), "kavri-test-symbolic"};
    item.setIcon(icon);
    EXPECT_EQ(property(item, "IconName").toString(), "");

    // The theme root that the item must report as IconThemePath; the file lies below it, in the
    // hicolor theme's folder for symbolic application icons.
    const QString icons = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/icons";
    const QString file = icons + "/hicolor/symbolic/apps/kavri-test-symbolic.svg";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
    QFile svg(file);
    ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
    svg.write("<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'/>");
    // Closed first, so that the content is on disk when the item looks for the file.
    svg.close();
    // The same icon is set once more, because the item is not expected to notice a newly installed
    // file by itself.
    item.setIcon(icon);
    EXPECT_EQ(property(item, "IconName").toString(), "kavri-test-symbolic");
    EXPECT_EQ(property(item, "IconThemePath").toString(), icons);
    // The pixmaps stay available beside the name, for hosts that do not look icons up.
    EXPECT_FALSE(qdbus_cast<SniPixmapList>(property(item, "IconPixmap")).isEmpty());

    // A meeting's coloured icon has no symbolic form.
    item.setIcon({solidIcon(lightPanelColor), solidIcon(darkPanelColor)});
    EXPECT_EQ(property(item, "IconName").toString(), "");
    // The first half of the test expects the icon not to be installed, so a file left behind would
    // break the next run.
    QFile::remove(file);
}

TEST_F(StatusNotifierItemTest, ClicksArriveWithTheirPositions) {
    test::TestStatusNotifierWatcher watcher;
    ASSERT_TRUE(watcher.start());
    StatusNotifierItem item;
    QSignalSpy primary(&item, &StatusItem::primaryActivated);
    QSignalSpy secondary(&item, &StatusItem::secondaryActivated);

    // These calls go straight to the item's service name, so there is no need to wait for the
    // registration. Each returns with its reply, after which the spies can be checked directly.
    callItem(item, itemInterface, "Activate", {100, 5});
    callItem(item, itemInterface, "ContextMenu", {200, 10});
    callItem(item, itemInterface, "SecondaryActivate", {30, 40});
    callItem(item, itemInterface, "Scroll", {120, QString("vertical")});

    ASSERT_EQ(primary.size(), 1);
    EXPECT_EQ(primary[0][0].toRect(), QRect(100, 5, 1, 1));
    // ContextMenu and SecondaryActivate both count as secondary clicks, hence two; Scroll raises
    // neither signal.
    ASSERT_EQ(secondary.size(), 2);
    EXPECT_EQ(secondary[0][0].toRect(), QRect(200, 10, 1, 1));
    EXPECT_EQ(secondary[1][0].toRect(), QRect(30, 40, 1, 1));
    // The anchor follows the latest click of either kind, here the SecondaryActivate, and the
    // scroll after it leaves it alone.
    EXPECT_EQ(item.popupAnchor(), QRect(30, 40, 1, 1));
}

// Hosts that do not know the click's position send (0, 0); the pointer is no guide either (a
// later start from a terminal leaves it elsewhere, and where it is unknown it reads as the origin).
TEST_F(StatusNotifierItemTest, WithoutAClickPositionPopUpsPointAtTheLastClickElseTheTopRightCorner) {
    test::TestStatusNotifierWatcher watcher;
    ASSERT_TRUE(watcher.start());
    StatusNotifierItem item;
    QSignalSpy primary(&item, &StatusItem::primaryActivated);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = popoverArea(screen->geometry(), screen->availableGeometry());
    const QRect topRight = fallbackPopoverAnchor();
    // QRect::right() is left + width - 1, so the anchor is the pixel just above the area's last
    // column. An area that starts at (0, 30) and is 1920 wide gives (1919, 29).
    ASSERT_EQ(topRight, QRect(area.right(), area.top() - 1, 1, 1));

    EXPECT_EQ(item.popupAnchor(), topRight);
    // The first (0, 0) has no earlier click to go by and gets the corner; the last one comes after
    // (300, 7) and reuses that position.
    callItem(item, itemInterface, "Activate", {0, 0});
    callItem(item, itemInterface, "Activate", {300, 7});
    callItem(item, itemInterface, "Activate", {0, 0});

    ASSERT_EQ(primary.size(), 3);
    EXPECT_EQ(primary[0][0].toRect(), topRight);
    EXPECT_EQ(primary[1][0].toRect(), QRect(300, 7, 1, 1));
    EXPECT_EQ(primary[2][0].toRect(), QRect(300, 7, 1, 1));
    EXPECT_EQ(item.popupAnchor(), QRect(300, 7, 1, 1));
}

TEST_F(StatusNotifierItemTest, AnnouncesChangesAsTheProtocolAsks) {
    test::TestStatusNotifierWatcher watcher;
    ASSERT_TRUE(watcher.start());
    StatusNotifierItem item;
    HostSignals received;
    for (const auto& [name, slot] : {std::pair{"NewTitle", SLOT(newTitle())},
                                     {"NewToolTip", SLOT(newToolTip())},
                                     {"NewIcon", SLOT(newIcon())},
                                     {"XAyatanaNewLabel", SLOT(newLabel(QString, QString))}})
        ASSERT_TRUE(host_.connect(item.serviceName(), StatusNotifierItem::objectPath, itemInterface, name,
                                  &received, slot));
    // A round trip makes sure the host's subscriptions are in place.
    property(item, "Id");

    // Only real changes are announced: the repeated title is not, nor is a tool tip equal to the
    // one the title already supplied. That leaves one signal of each kind.
    item.setTitle("Standup in 5 min");
    item.setTitle("Standup in 5 min");
    item.setToolTip("Standup in 5 min");
    item.setIcon({solidIcon(lightPanelColor), {}});
    // D-Bus keeps the order of messages between two connections, so once the icon's signal is
    // here, those sent before it have been received too and can be counted.
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.icons == 1; }, 5000));
    EXPECT_EQ(received.titles, 1);
    EXPECT_EQ(received.toolTips, 1);
    EXPECT_EQ(received.labels, QStringList{"Standup in 5 min"});
}

TEST_F(StatusNotifierItemTest, RegistersAgainWhenTheWatcherComesBack) {
    test::TestStatusNotifierWatcher watcher;
    ASSERT_TRUE(watcher.start());
    StatusNotifierItem item;
    QSignalSpy registration(&item, &StatusItem::registrationChanged);
    ASSERT_TRUE(registeredWith(watcher, item));
    // Registered once the watcher lists the item.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !registration.isEmpty() && registration.last()[0].toBool(); }, 5000));

    // Taking the watcher off the bus must be reported as a change to false, not just be visible
    // when asked.
    watcher.stop();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !registration.isEmpty() && !registration.last()[0].toBool(); }, 5000));
    EXPECT_FALSE(item.isRegistered());

    // The item is still the same object, so it has to notice the watcher's return and register
    // without being told.
    ASSERT_TRUE(watcher.start());
    EXPECT_TRUE(registeredWith(watcher, item));
    EXPECT_TRUE(QTest::qWaitFor([&] { return registration.last()[0].toBool(); }, 5000));
    EXPECT_TRUE(item.isRegistered());
}

// Start-up waits for this before it builds any window, so it must not wait for what never comes.
TEST_F(StatusNotifierItemTest, IsShownByTheDesktopOnceAHostReadsTheIconAndAtOnceWhereNothingCanShowIt) {
    {
        // Kept in a scope of its own, so that this item is gone before the watcher starts and
        // cannot register with it.
        StatusNotifierItem alone;
        EXPECT_TRUE(alone.isShownByDesktop()) << "off screen without a watcher nothing can show it";
    }
    test::TestStatusNotifierWatcher watcher;
    ASSERT_TRUE(watcher.start());
    StatusNotifierItem item;
    giveIcons(item);
    ASSERT_TRUE(registeredWith(watcher, item));
    EXPECT_FALSE(item.isShownByDesktop()) << "registered, but no host has read the icon";
    // Reading some other property is not enough: the item must still count as not shown after
    // this.
    EXPECT_EQ(property(item, "Title").toString(), QString());
    EXPECT_FALSE(item.isShownByDesktop());
    // Called for its side effect: reading IconPixmap over the bus is what makes the item count as
    // shown.
    exportedPixels(item);
    EXPECT_TRUE(item.isShownByDesktop());
}

TEST_F(StatusNotifierItemTest, WithoutAWatcherFallsBackToTheXEmbedTrayUntilOneAppears) {
    StatusNotifierItem item;
    EXPECT_EQ(item.host(), StatusNotifierItem::Host::xembed);
    // Off screen there is no XEmbed tray either.
    EXPECT_FALSE(item.isRegistered());

    // The watcher comes after the item here, so the item must notice it on the bus and leave the
    // XEmbed fallback by itself.
    test::TestStatusNotifierWatcher watcher;
    ASSERT_TRUE(watcher.start());
    EXPECT_TRUE(registeredWith(watcher, item));
    EXPECT_EQ(item.host(), StatusNotifierItem::Host::statusNotifier);
}

// GNOME's extension reads the menu as below (GetLayout of the root, then a click's Event).
TEST_F(StatusNotifierItemTest, ItsMenuListsTheEntriesAndReportsTheClickedOne) {
    test::TestStatusNotifierWatcher watcher;
    ASSERT_TRUE(watcher.start());
    StatusNotifierItem item;
    QSignalSpy chosen(&item, &StatusItem::menuEntryChosen);
    const QString menuPath = qdbus_cast<QDBusObjectPath>(property(item, "Menu")).path();
    ASSERT_FALSE(menuPath.isEmpty());
    auto menuCall = [&](const QString& method, const QVariantList& arguments) {
        return callItem(item, "com.canonical.dbusmenu", method, arguments, menuPath);
    };
    auto menuProperty = [&](const QString& name) {
        const auto reply = callItem(item, "org.freedesktop.DBus.Properties", "Get",
                                    {QString("com.canonical.dbusmenu"), name}, menuPath);
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    };
    auto layout = [&] {
        // Parent 0 is the root, depth -1 asks for all levels, and an empty list of names asks for
        // all properties.
        const auto reply = menuCall("GetLayout", {0, -1, QStringList()});
        // A revision number, then the root as id, properties and children, each child wrapped in a
        // variant. The layout is therefore argument 1, not 0.
        EXPECT_EQ(reply.signature(), "u(ia{sv}av)");
        return qdbus_cast<DBusMenuLayout>(reply.arguments().value(1));
    };
    EXPECT_EQ(menuProperty("Version").toUInt(), 3u);
    EXPECT_EQ(menuProperty("Status").toString(), "normal");
    EXPECT_EQ(menuProperty("TextDirection").toString(), "ltr");
    EXPECT_FALSE(item.isHostGnomeShell());
    EXPECT_TRUE(layout().children.isEmpty());

    // LayoutUpdated counted in the title slot.
    HostSignals layoutUpdates;
    // LayoutUpdated carries arguments, but Qt lets a slot take fewer, so newTitle() can count it.
    ASSERT_TRUE(host_.connect(item.serviceName(), menuPath, "com.canonical.dbusmenu", "LayoutUpdated",
                              &layoutUpdates, SLOT(newTitle())));
    property(item, "Id");
    // The third value says whether the entry can be chosen; left out, it is true, as the check of
    // "enabled" on the first entry shows.
    item.setMenuEntries({{"join", "Join team_sync"}, {"other", "Disabled", false}});
    // Neither the same entries again nor the icon change below may cause another LayoutUpdated.
    item.setMenuEntries({{"join", "Join team_sync"}, {"other", "Disabled", false}});
    item.setIcon({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return layoutUpdates.titles >= 1; }, 5000));
    // This reply comes after whatever the item sent earlier, so a second LayoutUpdated sent by
    // then would be counted below.
    property(item, "Id");
    EXPECT_EQ(layoutUpdates.titles, 1) << "an unchanged menu is not announced";

    const DBusMenuLayout root = layout();
    EXPECT_EQ(root.id, 0);
    EXPECT_EQ(root.properties.value("children-display").toString(), "submenu");
    ASSERT_EQ(root.children.size(), 2);
    const DBusMenuLayout join = root.children[0];
    // Underscores mark access keys: the title's own are doubled.
    EXPECT_EQ(join.properties.value("label").toString(), "Join team__sync");
    EXPECT_TRUE(join.properties.value("enabled").toBool());
    EXPECT_FALSE(root.children[1].properties.value("enabled").toBool());

    // Only "label" is asked for, so "enabled" must be absent from the answer.
    const auto group = qdbus_cast<DBusMenuItemList>(
        menuCall("GetGroupProperties", {QVariant::fromValue(QList<int>{join.id}), QStringList{"label"}})
            .arguments()
            .value(0));
    ASSERT_EQ(group.size(), 1);
    EXPECT_EQ(group[0].properties, (QVariantMap{{"label", "Join team__sync"}}));
    // False tells the host that it need not fetch the layout again before it opens the menu.
    EXPECT_EQ(menuCall("AboutToShow", {0}).arguments().value(0), QVariant(false));

    const auto click = [&](int id) {
        menuCall("Event", {id, QString("clicked"), QVariant::fromValue(QDBusVariant(QString())), 0u});
    };
    click(root.children[1].id); // disabled
    click(99);                  // no such entry
    click(join.id);
    // Of the three clicks only the last is reported. The signal carries the key given to
    // setMenuEntries, "join", not the numeric id used on the bus.
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0][0].toString(), "join");
}

// GNOME's extension opens the item's menu on a left click whenever it holds an entry, and sends
// single clicks only until one Activate is answered. It is given the connection's own name.
TEST_F(StatusNotifierItemTest, UnderGnomeShellTheMenuStaysEmptyAndEveryClickIsAsked) {
    test::TestStatusNotifierWatcher watcher;
    // This extra bus name is what the item takes as the sign of GNOME Shell.
    watcher.alsoOwns = "org.gnome.Shell";
    ASSERT_TRUE(watcher.start());
    StatusNotifierItem item;
    QSignalSpy registration(&item, &StatusItem::registrationChanged);
    QSignalSpy primary(&item, &StatusItem::primaryActivated);
    // Waits for the signal because registeredWith() would look for the service name, which is not
    // what the item registers here.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !registration.isEmpty(); }, 5000));
    EXPECT_TRUE(item.isHostGnomeShell());
    // The extension watches a name it is given (and drops items when that watch reports late),
    // but not the connection's own.
    EXPECT_EQ(watcher.registeredItems(), QStringList{QDBusConnection::sessionBus().baseService()});
    item.setMenuEntries({{"join", "Join Standup"}});
    const QString menuPath = qdbus_cast<QDBusObjectPath>(property(item, "Menu")).path();
    const auto layout =
        callItem(item, "com.canonical.dbusmenu", "GetLayout", {0, -1, QStringList()}, menuPath);
    // The call still gets a proper layout, a root without children, even though an entry has been
    // set.
    EXPECT_TRUE(qdbus_cast<DBusMenuLayout>(layout.arguments().value(1)).children.isEmpty());

    const auto reply = callItem(item, itemInterface, "Activate", {100, 5});
    // The call fails on purpose although the click is handled, as the single primary signal below
    // shows: an answered Activate would make the extension stop sending single clicks.
    EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
    EXPECT_NE(reply.errorName(), "org.freedesktop.DBus.Error.UnknownMethod");
    EXPECT_EQ(primary.size(), 1);
}

// GNOME's extension lists an item, fails to read it now and then and drops it. The item asks
// again after each of the first four drops in a row and stays the desktop's StatusNotifier item
// all along; a nudge asks anew, as often.
TEST_F(StatusNotifierItemTest, AnItemTheWatcherKeepsDroppingAsksAfterFourDropsInARowThenAgainWhenNudged) {
    test::TestStatusNotifierWatcher watcher;
    // Far more than the ten registrations this test brings about, so none of them lasts.
    watcher.dropsRegistrations = 100;
    ASSERT_TRUE(watcher.start());
    StatusNotifierItem item;
    // The first registration plus one more after each of four drops makes 5; the nudge below
    // starts another round of five, which makes 10.
    ASSERT_TRUE(QTest::qWaitFor([&] { return watcher.registrations() == 5; }, 5000));
    // Passes only by timing out, so each of these checks takes its full 300 ms.
    EXPECT_FALSE(QTest::qWaitFor([&] { return watcher.registrations() > 5; }, 300)) << "asks without end";
    EXPECT_EQ(item.host(), StatusNotifierItem::Host::statusNotifier);
    EXPECT_FALSE(item.isRegistered());

    item.nudge();
    EXPECT_TRUE(QTest::qWaitFor([&] { return watcher.registrations() == 10; }, 5000));
    EXPECT_FALSE(QTest::qWaitFor([&] { return watcher.registrations() > 10; }, 300)) << "asks without end";
    EXPECT_EQ(item.host(), StatusNotifierItem::Host::statusNotifier);
}

TEST_F(StatusNotifierItemTest, AWatcherWithoutAHostShowsNothingUntilAHostComes) {
    test::TestStatusNotifierWatcher watcher;
    ASSERT_TRUE(watcher.start());
    // The watcher stays on the bus but reports no host, so its presence alone must not count as a
    // tray.
    watcher.setHostRegistered(false);
    StatusNotifierItem item;
    QSignalSpy registration(&item, &StatusItem::registrationChanged);
    EXPECT_TRUE(QTest::qWaitFor([&] { return item.host() == StatusNotifierItem::Host::xembed; }, 5000));
    EXPECT_FALSE(item.isRegistered());

    watcher.setHostRegistered(true);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !registration.isEmpty() && registration.last()[0].toBool(); }, 5000));
    EXPECT_EQ(item.host(), StatusNotifierItem::Host::statusNotifier);
    EXPECT_TRUE(item.isRegistered());

    // The host leaves later.
    watcher.setHostRegistered(false);
    // The watcher itself is still running, so it is the loss of the host alone that ends the
    // registration.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !registration.last()[0].toBool(); }, 5000));
    EXPECT_FALSE(item.isRegistered());
}

TEST_F(StatusNotifierItemTest, IconFollowsTheDesktopsColourScheme) {
    FakeSettingsPortal portal;
    portal.colorScheme = 2; // prefers light
    auto portalBus = servePortal(portal);
    {
        // In an inner scope, so that the item is destroyed before its portal is stopped.
        StatusNotifierItem item;
        giveIcons(item);
        EXPECT_TRUE(QTest::qWaitFor([&] { return exportedPixels(item) == std::set{forLightPanel}; }, 5000));

        // The signal carries group, key and new value, here 1 for dark. The portal's own
        // colorScheme stays at 2, so the icon can only turn dark if the item uses the value in the
        // signal instead of asking again.
        auto changed = QDBusMessage::createSignal(portalPath, portalInterface, "SettingChanged");
        changed << QString("org.freedesktop.appearance") << QString("color-scheme")
                << QVariant::fromValue(QDBusVariant(1u));
        portalBus.send(changed);
        EXPECT_TRUE(QTest::qWaitFor([&] { return exportedPixels(item) == std::set{forDarkPanel}; }, 5000));
    }
    stopPortal(portalBus);
}

TEST_F(StatusNotifierItemTest, APortalThatAnswersLateStillSetsTheIcon) {
    FakeSettingsPortal portal;
    portal.colorScheme = 2; // prefers light
    portal.holdAnswers = true;
    auto portalBus = servePortal(portal);
    {
        StatusNotifierItem item;
        giveIcons(item);
        // Until the portal answers, panels count as dark; the question stays open however long
        // the portal takes (no time limit gives up on it).
        ASSERT_TRUE(QTest::qWaitFor([&] { return !portal.held.isEmpty(); }, 5000));
        EXPECT_EQ(exportedPixels(item), std::set{forDarkPanel});
        // The reply has to leave through the portal's connection, the one the question was
        // addressed to.
        portal.answerHeld(portalBus);
        EXPECT_TRUE(QTest::qWaitFor([&] { return exportedPixels(item) == std::set{forLightPanel}; }, 5000));
    }
    stopPortal(portalBus);
}

} // namespace

#include "StatusNotifierItemTest.moc"
