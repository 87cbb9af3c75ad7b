#include "StatusBarTestKit.h"

#include "app/StatusBarController.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"
#include "platform/tray/StatusNotifierItem.h"
#include "support/QtPrinters.h"
#include "support/TestStatusNotifierWatcher.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QTest>

#include <gtest/gtest.h>

using namespace kavri;
using namespace std::chrono_literals;

namespace {

const QString itemInterface = QStringLiteral("org.kde.StatusNotifierItem");

// A panel on its own bus connection: it reads the item and clicks it the way a desktop does.
class Panel {
public:
    explicit Panel(QString service)
        : service_(std::move(service)) {}
    ~Panel() { QDBusConnection::disconnectFromBus(connectionName); }

    QString label() { return property(QStringLiteral("XAyatanaLabel")).toString(); }
    QString title() { return property(QStringLiteral("Title")).toString(); }
    QString toolTip() { return qdbus_cast<SniToolTip>(property(QStringLiteral("ToolTip"))).title; }
    // What a host draws: the pixmaps, or the theme icon by name.
    bool hasIcon() {
        return !qdbus_cast<SniPixmapList>(property(QStringLiteral("IconPixmap"))).isEmpty() ||
               !property(QStringLiteral("IconName")).toString().isEmpty();
    }
    bool click(const QString& method, int x, int y) {
        return call(itemInterface, method, {x, y}).type() == QDBusMessage::ReplyMessage;
    }

private:
    static inline const QString connectionName = QStringLiteral("kavri-test-panel");

    QVariant property(const QString& name) {
        const auto reply = call(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                {itemInterface, name});
        if (reply.type() != QDBusMessage::ReplyMessage)
            return {};
        return reply.arguments().constFirst().value<QDBusVariant>().variant();
    }
    // Asynchronous: the item answers from this very thread.
    QDBusMessage call(const QString& interface, const QString& method, const QVariantList& arguments) {
        auto message =
            QDBusMessage::createMethodCall(service_, StatusNotifierItem::objectPath, interface, method);
        message.setArguments(arguments);
        QDBusPendingCall pending = bus_.asyncCall(message, 3000);
        if (!QTest::qWaitFor([&] { return pending.isFinished(); }, 5000))
            return {};
        return pending.reply();
    }

    QString service_;
    QDBusConnection bus_ = QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName);
};

TEST(StatusBarOnDBus, PanelShowsTheNextMeetingAndItsClicksReachTheController) {
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        GTEST_SKIP() << "needs a session bus";
    if (bus.interface()->isServiceRegistered(test::TestStatusNotifierWatcher::serviceName))
        GTEST_SKIP() << "a desktop's own watcher runs on this bus";
    Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
    test::TestStatusNotifierWatcher watcher;
    ASSERT_TRUE(watcher.start());

    test::StatusBarWorld world;
    auto item = std::make_unique<StatusNotifierItem>();
    const QString service = item->serviceName();
    StatusBarController::Dependencies d;
    d.statusItem = std::move(item);
    d.viewModel = world.makeViewModel();
    d.clock = world.clock;
    d.logEvent = [](const QString&, const AnalyticsProperties&) {};
    StatusBarController controller(std::move(d));
    ASSERT_TRUE(QTest::qWaitFor([&] { return watcher.registeredItems().contains(service); }, 5000));

    Panel panel(service);
    // No data yet: no title, and not the application's name in its place.
    EXPECT_EQ(panel.title(), QString());
    EXPECT_EQ(panel.label(), QString());
    world.signIn();
    world.show({world.event("e1", "Standup", 300, 15, "https://meet.google.com/abc-defg-hij")});
    EXPECT_EQ(panel.label(), "Standup (in 6m)");
    EXPECT_EQ(panel.title(), "Standup (in 6m)");
    EXPECT_EQ(panel.toolTip(), "Standup (in 6m)");
    world.clock->advance(60s);
    EXPECT_EQ(panel.label(), "Standup (in 5m)");

    ASSERT_TRUE(panel.click(QStringLiteral("Activate"), 640, 10));
    EXPECT_TRUE(controller.isMenuShown());
    ASSERT_TRUE(panel.click(QStringLiteral("SecondaryActivate"), 640, 10));
    EXPECT_EQ(world.links->opened.size(), 1u);

    world.user->profile.send(std::nullopt);
    EXPECT_TRUE(panel.hasIcon());
    EXPECT_EQ(panel.label(), QString());
    EXPECT_EQ(panel.title(), QString());
    EXPECT_EQ(panel.toolTip(), "Kavri");
    Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
}

// Panels such as waybar draw the icon alone: a start in the middle of a focus session, whose
// title is all the item has to say, still shows an icon there.
TEST(StatusBarOnDBus, AnItemStartedDuringAFocusSessionShowsAnIcon) {
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        GTEST_SKIP() << "needs a session bus";
    if (bus.interface()->isServiceRegistered(test::TestStatusNotifierWatcher::serviceName))
        GTEST_SKIP() << "a desktop's own watcher runs on this bus";
    Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
    test::TestStatusNotifierWatcher watcher;
    ASSERT_TRUE(watcher.start());

    test::StatusBarWorld world;
    world.focus->start(QStringLiteral("Report"));
    world.signIn();
    world.show({});
    auto item = std::make_unique<StatusNotifierItem>();
    const QString service = item->serviceName();
    StatusBarController::Dependencies d;
    d.statusItem = std::move(item);
    d.viewModel = world.makeViewModel();
    d.clock = world.clock;
    d.logEvent = [](const QString&, const AnalyticsProperties&) {};
    StatusBarController controller(std::move(d));
    ASSERT_TRUE(QTest::qWaitFor([&] { return watcher.registeredItems().contains(service); }, 5000));

    Panel panel(service);
    EXPECT_EQ(panel.title(), "Report");
    EXPECT_TRUE(panel.hasIcon()) << "an item with a title alone is an empty spot on such a panel";
    world.clock->advance(60s);
    EXPECT_TRUE(panel.hasIcon());
    Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
}

} // namespace
