#include "platform/PortalDesktopAppearance.h"

#include "core/PreferenceKeys.h"
#include "design/Appearance.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QTest>

#include <gtest/gtest.h>

namespace kavri {
namespace {

const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString interface = QStringLiteral("org.freedesktop.portal.Settings");

// The portal's Settings object. Older portals have Read only, which wraps the value in one
// more variant than ReadOne.
class FakePortalSettings : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    uint colorScheme = 1;
    bool hasReadOne = true;
    QStringList calls;

public Q_SLOTS:
    QDBusVariant ReadOne(const QString& nameSpace, const QString& key, const QDBusMessage& message) {
        calls << QStringLiteral("ReadOne");
        if (!hasReadOne) {
            message.setDelayedReply(true);
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName)
                .send(message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("no ReadOne")));
            return {};
        }
        return QDBusVariant(value(nameSpace, key));
    }
    QDBusVariant Read(const QString& nameSpace, const QString& key) {
        calls << QStringLiteral("Read");
        return QDBusVariant(QVariant::fromValue(QDBusVariant(value(nameSpace, key))));
    }

public:
    static inline const QString connectionName = QStringLiteral("kavri-fake-portal");

private:
    QVariant value(const QString& nameSpace, const QString& key) const {
        if (nameSpace == QLatin1String("org.freedesktop.appearance") && key == QLatin1String("color-scheme"))
            return QVariant::fromValue(colorScheme);
        return {};
    }
};

// Serves the fake portal on its own connection to the private session bus, as another process
// would; everything is asynchronous, so the same thread can be the client.
class PortalTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            GTEST_SKIP() << "needs a private D-Bus session (scripts/test)";
        bus = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, FakePortalSettings::connectionName));
        ASSERT_TRUE(bus->isConnected());
    }
    void TearDown() override {
        if (!bus)
            return;
        bus->unregisterObject(path);
        bus->unregisterService(service);
        bus.reset();
        QDBusConnection::disconnectFromBus(FakePortalSettings::connectionName);
    }
    void servePortal() {
        ASSERT_TRUE(bus->registerObject(path, &settings, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(bus->registerService(service));
    }
    void changeSetting(uint value) {
        QDBusMessage signal = QDBusMessage::createSignal(path, interface, QStringLiteral("SettingChanged"));
        signal << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme")
               << QVariant::fromValue(QDBusVariant(QVariant::fromValue(value)));
        ASSERT_TRUE(bus->send(signal));
    }

    FakePortalSettings settings;
    std::unique_ptr<QDBusConnection> bus;
};

TEST_F(PortalTest, ReadsTheSchemeAndFollowsSettingChanged) {
    servePortal();
    PortalDesktopAppearance desktop;
    EXPECT_FALSE(desktop.isDark()); // the palette decides until the portal answers
    ASSERT_TRUE(QTest::qWaitFor([&] { return desktop.isDark(); }, 5000));

    Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
    Appearance appearance(std::shared_ptr<DesktopAppearance>(&desktop, [](DesktopAppearance*) {}));
    EXPECT_EQ(appearance.colorScheme(), ColorScheme::dark);

    changeSetting(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !appearance.isDark(); }, 5000));
    EXPECT_EQ(applicationColorScheme(), ColorScheme::light);
    changeSetting(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return appearance.isDark(); }, 5000));
    setApplicationColorScheme(ColorScheme::light);
}

TEST_F(PortalTest, FallsBackToReadOnOlderPortals) {
    settings.hasReadOne = false;
    servePortal();
    PortalDesktopAppearance desktop;
    ASSERT_TRUE(QTest::qWaitFor([&] { return desktop.isDark(); }, 5000));
    // The portal's arrival on the bus may be seen after the first ask and ask once more; the
    // answer to the older ask is then dropped, so only the newest ReadOne has to go on to Read.
    EXPECT_TRUE(QTest::qWaitFor([&] { return settings.calls.endsWith(QStringLiteral("Read")); }, 5000))
        << "a refused ReadOne without its Read: " << settings.calls.join(u' ').toStdString();
    EXPECT_EQ(settings.calls.value(0), QStringLiteral("ReadOne"));
}

TEST_F(PortalTest, WithoutAPortalThePaletteDecidesUntilThePortalArrives) {
    PortalDesktopAppearance desktop;
    // The bus answers in order: once a later call is back, the read has failed too.
    QDBusPendingCall ping = QDBusConnection::sessionBus().interface()->asyncCall(QStringLiteral("GetId"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ping.isFinished(); }, 5000));
    QCoreApplication::processEvents();
    EXPECT_FALSE(desktop.isDark());

    // A portal that starts late (activated on a loaded machine) still sets the scheme.
    servePortal();
    EXPECT_TRUE(QTest::qWaitFor([&] { return desktop.isDark(); }, 5000));
}

TEST(PortalValues, OneIsDarkTwoIsLightOthersHaveNoPreference) {
    EXPECT_EQ(PortalDesktopAppearance::darkFromPortalValue(QVariant::fromValue(1u)), true);
    EXPECT_EQ(PortalDesktopAppearance::darkFromPortalValue(QVariant::fromValue(2u)), false);
    EXPECT_EQ(PortalDesktopAppearance::darkFromPortalValue(QVariant::fromValue(0u)), std::nullopt);
    EXPECT_EQ(PortalDesktopAppearance::darkFromPortalValue(QVariant(QStringLiteral("1"))), std::nullopt);
    EXPECT_EQ(PortalDesktopAppearance::darkFromPortalValue(
                  QVariant::fromValue(QDBusVariant(QVariant::fromValue(1u)))),
              true);
}

} // namespace
} // namespace kavri

#include "PortalDesktopAppearanceTest.moc"
