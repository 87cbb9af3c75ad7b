#include "platform/session/GnomeShellOverview.h"

#include "support/ChildSession.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusPendingCall>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace kavri {
namespace {

const QString shellService = QStringLiteral("org.gnome.Shell");
const QString shellPath = QStringLiteral("/org/gnome/Shell");
// Set in the child session that the cases on the bus run in.
const char* startMarkerVariable = "KAVRI_TEST_SHELL_START_MARKER";

// The shell's object as GNOME Shell exports it, with the overview's property alone.
class StandInShell : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.Shell")
    Q_PROPERTY(bool OverviewActive READ overviewActive WRITE setOverviewActive)
public:
    bool overviewShown = true;
    int reads = 0;
    QList<bool> writes;

    bool overviewActive() {
        ++reads;
        return overviewShown;
    }
    void setOverviewActive(bool shown) {
        writes << shown;
        overviewShown = shown;
    }
};

// Each case has a session bus of its own (other tests own the shell's name on the shared one),
// whose bus would start a shell that nobody runs: a program that notes that it was started.
class GnomeShellOverviewOnBus : public ::testing::Test {
protected:
    static constexpr const char* connectionName = "kavri-stand-in-shell";

    void SetUp() override {
        if (qEnvironmentVariableIsEmpty(startMarkerVariable))
            GTEST_SKIP() << "runs in the child session of GnomeShellOverview.OnABusOfItsOwn";
    }
    void TearDown() override {
        if (shellBus) {
            shellBus->unregisterObject(shellPath);
            shellBus->unregisterService(shellService);
            shellBus.reset();
            QDBusConnection::disconnectFromBus(QString::fromLatin1(connectionName));
        }
    }
    // Serves the stand-in on its own connection, as another process would.
    void serveShell() {
        shellBus = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QString::fromLatin1(connectionName)));
        ASSERT_TRUE(shellBus->registerObject(shellPath, &shell, QDBusConnection::ExportAllProperties));
        ASSERT_TRUE(shellBus->registerService(shellService));
    }
    std::optional<bool> read(GnomeShellOverview& overview) {
        std::optional<bool> answer;
        overview.readShown([&answer](bool shown) { answer = shown; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 10000));
        return answer;
    }
    // The bus hands on messages in order: once a later call to it is back, what was sent before
    // has reached the shell.
    static void settle() {
        QDBusPendingCall ping = QDBusConnection::sessionBus().interface()->asyncCall(QStringLiteral("GetId"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return ping.isFinished(); }, 5000));
        QCoreApplication::processEvents();
    }
    static bool shellStarted() { return QFile::exists(qEnvironmentVariable(startMarkerVariable)); }

    StandInShell shell;
    std::unique_ptr<QDBusConnection> shellBus;
};

TEST_F(GnomeShellOverviewOnBus, ReadsTheOverviewAndHidesIt) {
    serveShell();
    GnomeShellOverview overview;
    EXPECT_EQ(read(overview), true);
    EXPECT_TRUE(shell.writes.isEmpty()) << "a read writes nothing";
    overview.hide();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shell.writes.isEmpty(); }, 5000));
    EXPECT_EQ(shell.writes, QList<bool>{false});
    EXPECT_EQ(read(overview), false);
    EXPECT_EQ(shell.reads, 2);
}

// Nobody owns the shell's name (another desktop, or GNOME Shell not started yet): the overview
// does not show, and neither the read nor a hide starts a shell.
TEST_F(GnomeShellOverviewOnBus, WithoutAShellNothingShowsAndNoShellIsStarted) {
    GnomeShellOverview overview;
    EXPECT_EQ(read(overview), false);
    overview.hide();
    settle();
    EXPECT_FALSE(shellStarted());
    EXPECT_FALSE(QDBusConnection::sessionBus().interface()->isServiceRegistered(shellService).value());
}

TEST(GnomeShellOverview, OnABusOfItsOwn) {
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString config = test::writeBusConfig(scratch.path(), {});
    ASSERT_FALSE(config.isEmpty());
    const QString marker = scratch.filePath("shell-started");
    QFile service(scratch.filePath("dbus-services/org.gnome.Shell.service"));
    ASSERT_TRUE(service.open(QIODevice::WriteOnly));
    service.write(QStringLiteral("[D-BUS Service]\nName=org.gnome.Shell\nExec=/usr/bin/touch %1\n")
                      .arg(marker)
                      .toUtf8());
    service.close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DBUS_SESSION_BUS_ADDRESS");
    environment.insert(QString::fromLatin1(startMarkerVariable), marker);
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start("dbus-run-session", {"--config-file=" + config, "--", QCoreApplication::applicationFilePath(),
                                     "--gtest_filter=GnomeShellOverviewOnBus.*"});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QLatin1String("[  PASSED  ] 2 tests"))) << output.toStdString();
    EXPECT_FALSE(QFile::exists(marker)) << "the bus started a shell";
}

TEST(GnomeShellOverview, RunsOnGnomeAndTheSessionsNamedAfterIt) {
    const struct {
        const char* desktop;
        bool gnome;
    } cases[] = {
        {"GNOME", true},
        {"ubuntu:GNOME", true},
        {"GNOME-Classic:GNOME", true},
        {"gnome", true},
        {"KDE", false},
        {"XFCE", false},
        {"sway", false},
        {"GNOME-Flashback", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GnomeShellOverview::runsOnDesktop(QString::fromLatin1(c.desktop)), c.gnome) << c.desktop;
}

} // namespace
} // namespace kavri

#include "GnomeShellOverviewTest.moc"
