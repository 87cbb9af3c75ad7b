#include "StatusBarTestKit.h"

#include "app/StatusBarController.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"
#include "platform/tray/StatusNotifierItem.h"
#include "support/QtPrinters.h"
#include "support/TestStatusNotifierWatcher.h"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QSignalSpy>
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

// The application's item, made by the status bar's controller, on a bus with a watcher.
class StatusBarOnDBus : public ::testing::Test {
protected:
    void SetUp() override {
        if (const auto why = test::TestStatusNotifierWatcher::unavailable(); !why.empty())
            GTEST_SKIP() << why;
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
    }
    void TearDown() override { Preferences::setStore(std::make_shared<MemoryPreferenceStore>()); }

    // The controller's world around `item`, counting its no-tray notices and their withdrawals.
    StatusBarController::Dependencies dependencies(std::unique_ptr<StatusNotifierItem> item) {
        StatusBarController::Dependencies d;
        d.statusItem = std::move(item);
        d.viewModel = world.makeViewModel();
        d.clock = world.clock;
        d.logEvent = [](const QString&, const AnalyticsProperties&) {};
        d.tellNoTray = [this] { ++noTrayNotices; };
        d.withdrawNoTray = [this] { ++noTrayWithdrawals; };
        return d;
    }
    // Once the watcher holds the item and the item knows it; sets service and registration.
    std::unique_ptr<StatusBarController> makeController(const test::TestStatusNotifierWatcher& watcher) {
        auto item = std::make_unique<StatusNotifierItem>(world.clock);
        service = item->serviceName();
        registration = std::make_unique<QSignalSpy>(item.get(), &StatusItem::registrationChanged);
        auto controller = std::make_unique<StatusBarController>(dependencies(std::move(item)));
        EXPECT_TRUE(QTest::qWaitFor([&] { return watcher.registeredItems().contains(service); }, 5000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return registered(); }, 5000));
        return controller;
    }
    // What the item last said of its registration.
    bool registered() const { return !registration->isEmpty() && registration->last()[0].toBool(); }

    test::StatusBarWorld world;
    QString service;
    std::unique_ptr<QSignalSpy> registration;
    int noTrayNotices = 0;
    int noTrayWithdrawals = 0;
};

TEST_F(StatusBarOnDBus, PanelShowsTheNextMeetingAndItsClicksReachTheController) {
    test::TestStatusNotifierWatcher watcher;
    ASSERT_TRUE(watcher.start());
    const auto controller = makeController(watcher);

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
    EXPECT_TRUE(controller->isMenuShown());
    ASSERT_TRUE(panel.click(QStringLiteral("SecondaryActivate"), 640, 10));
    EXPECT_EQ(world.links->opened.size(), 1u);

    world.user->profile.send(std::nullopt);
    EXPECT_TRUE(panel.hasIcon());
    EXPECT_EQ(panel.label(), QString());
    EXPECT_EQ(panel.title(), QString());
    EXPECT_EQ(panel.toolTip(), "Kavri");
}

// The D-Bus signature of a value read from a property.
QString signatureOf(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<QDBusArgument>())
        return value.value<QDBusArgument>().currentSignature();
    return QString::fromLatin1(QDBusMetaType::typeToSignature(value.metaType()));
}

// A host reads the item the moment it registers. GNOME's extension requires Id and Menu then (it
// drops an item whose Id or Menu it lacks) and reads every other property without a check: each
// answers from the start, with the type the protocol gives it, and the icon is there.
TEST_F(StatusBarOnDBus, EveryPropertyAnswersFromTheMomentTheItemRegisters) {
    test::TestStatusNotifierWatcher watcher;
    watcher.readsItemsOnRegistration = true;
    ASSERT_TRUE(watcher.start());

    const auto controller = makeController(watcher);

    const QDBusMessage read = watcher.firstItemRead();
    ASSERT_EQ(read.type(), QDBusMessage::ReplyMessage)
        << read.errorName().toStdString() << ": " << read.errorMessage().toStdString();
    const auto properties = qdbus_cast<QVariantMap>(read.arguments().value(0));
    const std::pair<const char*, const char*> expected[] = {
        {"Category", "s"},
        {"Id", "s"},
        {"Title", "s"},
        {"Status", "s"},
        {"WindowId", "i"},
        {"IconThemePath", "s"},
        {"Menu", "o"},
        {"ItemIsMenu", "b"},
        {"IconName", "s"},
        {"IconPixmap", "a(iiay)"},
        {"OverlayIconName", "s"},
        {"OverlayIconPixmap", "a(iiay)"},
        {"AttentionIconName", "s"},
        {"AttentionIconPixmap", "a(iiay)"},
        {"AttentionMovieName", "s"},
        {"IconAccessibleDesc", "s"},
        {"AttentionAccessibleDesc", "s"},
        {"ToolTip", "(sa(iiay)ss)"},
        {"XAyatanaLabel", "s"},
        {"XAyatanaLabelGuide", "s"},
    };
    for (const auto& [name, signature] : expected) {
        ASSERT_TRUE(properties.contains(name)) << name << " is missing";
        EXPECT_EQ(signatureOf(properties.value(name)), signature) << name;
    }
    EXPECT_EQ(properties.value("Id").toString(), "kavri");
    EXPECT_EQ(properties.value("Category").toString(), "ApplicationStatus");
    EXPECT_EQ(properties.value("Status").toString(), "Active");
    EXPECT_EQ(qdbus_cast<QDBusObjectPath>(properties.value("Menu")).path(), "/StatusNotifierItem/Menu");
    const auto pixmaps = qdbus_cast<SniPixmapList>(properties.value("IconPixmap"));
    EXPECT_TRUE(!pixmaps.isEmpty() || !properties.value("IconName").toString().isEmpty()) << "no icon";
    for (const auto& pixmap : pixmaps)
        EXPECT_EQ(pixmap.data.size(), qsizetype(pixmap.width) * pixmap.height * 4);
    EXPECT_EQ(qdbus_cast<SniToolTip>(properties.value("ToolTip")).title, "Kavri");
    // The extension reads both after each NewIcon, and names the item by them to a screen reader.
    EXPECT_TRUE(properties.value("IconAccessibleDesc").toString().startsWith("Kavri"));
    EXPECT_EQ(properties.value("AttentionAccessibleDesc"), properties.value("IconAccessibleDesc"));
}

// GNOME's extension drops an item now and then (AppIndicator.destroy()) and lists it again when it
// registers again: each drop, however many in a run, is followed by a registration, and the user
// is never told to switch on the tray that is on.
TEST_F(StatusBarOnDBus, AnItemDroppedAgainAndAgainInOneRunRegistersAfterEachDrop) {
    test::TestStatusNotifierWatcher watcher;
    ASSERT_TRUE(watcher.start());
    const auto controller = makeController(watcher);
    // Dropped (told false), then registered again (told true) and listed.
    const auto registeredAgain = [&] {
        return registration->size() >= 2 && registered() && watcher.registeredItems().contains(service);
    };
    world.clock->advance(StatusNotifierItem::registrationHeld);

    for (int drop = 1; drop <= 5; ++drop) {
        registration->clear();
        watcher.drop(service);
        ASSERT_TRUE(QTest::qWaitFor(registeredAgain, 5000))
            << "drop " << drop << " was not followed by a registration";
        world.clock->advance(StatusNotifierItem::registrationHeld + StatusBarController::noTrayGrace);
    }
    EXPECT_EQ(watcher.registrations(), 6);
    EXPECT_EQ(noTrayNotices, 0);
}

// Dropped as soon as listed, again and again, the item stops asking after the fifth drop in a row;
// meanwhile the user is not told to switch on a tray that runs, and the item asks again.
TEST_F(StatusBarOnDBus, AWatcherThatKeepsDroppingTheItemIsAskedAgainAndNotToldOf) {
    test::TestStatusNotifierWatcher watcher;
    watcher.dropsRegistrations = 100;
    ASSERT_TRUE(watcher.start());
    auto item = std::make_unique<StatusNotifierItem>(world.clock);
    auto* shown = item.get();
    const auto controller = std::make_unique<StatusBarController>(dependencies(std::move(item)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return watcher.registrations() == 5; }, 5000));
    EXPECT_FALSE(QTest::qWaitFor([&] { return watcher.registrations() > 5; }, 300)) << "asks without end";

    world.clock->advance(StatusBarController::noTrayGrace);
    EXPECT_EQ(noTrayNotices, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return watcher.registrations() == 10; }, 5000));
    EXPECT_EQ(shown->host(), StatusNotifierItem::Host::statusNotifier);
}

// GNOME's extension switched off, then on, then dropping the item each time it comes back: the user
// was rightly told once that no tray ran, and the item still comes back by itself a grace after
// the last drop, with no word of a missing tray.
TEST_F(StatusBarOnDBus, AfterTheNoTrayNoticeAnItemDroppedAgainAndAgainComesBackByItself) {
    test::TestStatusNotifierWatcher watcher;
    auto item = std::make_unique<StatusNotifierItem>(world.clock);
    service = item->serviceName();
    registration = std::make_unique<QSignalSpy>(item.get(), &StatusItem::registrationChanged);
    const auto controller = std::make_unique<StatusBarController>(dependencies(std::move(item)));
    world.clock->advance(StatusBarController::noTrayGrace);
    ASSERT_EQ(noTrayNotices, 1) << "no watcher, no host: told";

    ASSERT_TRUE(watcher.start());
    const auto listed = [&] { return registered() && watcher.registeredItems().contains(service); };
    ASSERT_TRUE(QTest::qWaitFor(listed, 5000)) << "the watcher back did not bring the item";
    EXPECT_EQ(noTrayWithdrawals, 1);

    // Dropped each time it comes back, with no time for a registration to hold: the item registers
    // again after each of the first four drops in a row, and leaves the fifth to the checks.
    const auto cameBack = [&] { return registration->size() >= 2 && listed(); };
    int drops = 0;
    do {
        registration->clear();
        watcher.drop(service);
        ++drops;
    } while (drops < 8 && QTest::qWaitFor(cameBack, 3000));
    ASSERT_LT(drops, 8) << "the item never stopped asking";
    ASSERT_FALSE(listed());
    EXPECT_EQ(drops, 5);

    world.clock->advance(StatusBarController::noTrayGrace);
    EXPECT_TRUE(QTest::qWaitFor(listed, 5000)) << "not back a grace after the last of " << drops << " drops";
    EXPECT_EQ(noTrayNotices, 1);
    EXPECT_EQ(noTrayWithdrawals, 1);
}

// Panels such as waybar draw the icon alone: a start in the middle of a focus session, whose
// title is all the item has to say, still shows an icon there.
TEST_F(StatusBarOnDBus, AnItemStartedDuringAFocusSessionShowsAnIcon) {
    test::TestStatusNotifierWatcher watcher;
    ASSERT_TRUE(watcher.start());

    world.focus->start(QStringLiteral("Report"));
    world.signIn();
    world.show({});
    const auto controller = makeController(watcher);

    Panel panel(service);
    EXPECT_EQ(panel.title(), "Report");
    EXPECT_TRUE(panel.hasIcon()) << "an item with a title alone is an empty spot on such a panel";
    world.clock->advance(60s);
    EXPECT_TRUE(panel.hasIcon());
}

} // namespace
