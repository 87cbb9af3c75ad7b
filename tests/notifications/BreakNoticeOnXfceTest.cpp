// A focus break's notice on a real xfce4-notifyd while our own do-not-disturb holds Xfce's switch:
// the notice is on screen with its skip button, and the button reaches the session. Runs as a
// child on a bus of its own, where xfce4-notifyd and the xfconfd it activates are the only peers.

#include "focus/FocusBreakSkipping.h"
#include "notifications/UserNotificationCenter.h"
#include "platform/dnd/DesktopDoNotDisturb.h"
#include "platform/notifications/FreedesktopNotificationCenter.h"
#include "support/Await.h"
#include "support/ChildSession.h"
#include "support/ManualClock.h"
#include "support/RecordingAlertPresenter.h"
#include "support/XfconfReader.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kavri::test {
namespace {

// Fixed to the place where Debian-style x86-64 systems install the daemon. Where the file does not
// exist, the parent test skips.
const QString notifyd = QStringLiteral("/usr/lib/x86_64-linux-gnu/xfce4/notifyd/xfce4-notifyd");

// Counts how often the notice's button gets through to the session.
class CountingSkipper final : public FocusBreakSkipping {
public:
    void skipBreakOrEndSession() override { ++skips; }
    int skips = 0;
};

// Runs the tool to its end, waiting up to five seconds, and returns its trimmed output. If it
// cannot be started the result is an empty string, so bubbles() reports no windows.
QString xdotool(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    process.waitForFinished(5000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The notification bubbles xfce4-notifyd shows.
QStringList bubbles() {
    return xdotool({"search", "--onlyvisible", "--class", "xfce4-notifyd"}).split('\n', Qt::SkipEmptyParts);
}

TEST(BreakNoticeOnXfceChild, ShownWithItsSkipButtonWhileOurSilenceHolds) {
    // The parent test sets this variable for the child process. In an ordinary run it is empty, so
    // this half skips and does not touch the user's own session.
    if (qEnvironmentVariableIsEmpty("KAVRI_XFCE_CHILD"))
        GTEST_SKIP() << "runs in the child of the test below";
    QProcess server;
    server.start(notifyd, {});
    auto* bus = QDBusConnection::sessionBus().interface();
    // The daemon takes its name on the bus some time after starting. Nothing may be sent before
    // that.
    ASSERT_TRUE(waitUntil([&] {
        return bus->isServiceRegistered(QStringLiteral("org.freedesktop.Notifications"));
    })) << "xfce4-notifyd did not take the notification name";

    QTemporaryDir dir;
    // The desktop is given explicitly so that the result does not depend on the environment, and
    // the marker file lives in a temporary directory that vanishes with the test.
    DesktopDoNotDisturb::Options options;
    options.currentDesktop = QStringLiteral("XFCE");
    options.markerPath = dir.filePath("dnd-switched");
    auto silence = std::make_shared<DesktopDoNotDisturb>(options);
    silence->setSilenced(true);
    // The switch is changed asynchronously; its value is read back from Xfce only when the work is
    // done.
    ASSERT_TRUE(waitUntil([&] { return !silence->isBusy(); }));
    ASSERT_EQ(xfceDoNotDisturb(), true);
    EXPECT_TRUE(silence->showsCriticalWhileSilenced());

    auto skipper = std::make_shared<CountingSkipper>();
    auto center = std::make_shared<UserNotificationCenter>(UserNotificationCenter::Dependencies{
        std::make_shared<FreedesktopNotificationCenter>(QDBusConnection::sessionBus()),
        std::make_shared<ManualClock>(),
        std::make_shared<RecordingAlertPresenter>(),
        [skipper] { return skipper; },
        {}});
    center->start();
    center->registerFocusCategory();
    // Sends a notice in the focus category and returns true once the completion callback has run,
    // or false when the wait runs out. Sending one after the other this way keeps their order.
    const auto send = [&](const QString& title, bool critical) {
        UserNotificationMetadata metadata;
        metadata.categoryIdentifier = UserNotificationCenter::focusCategory;
        metadata.critical = critical;
        bool sent = false;
        center->send(title, QStringLiteral("Stand up and stretch."), metadata, [&] { sent = true; });
        return waitUntil([&] { return sent; });
    };

    // A notice of normal urgency stays hidden; the critical one that follows it shows alone.
    ASSERT_TRUE(send(QStringLiteral("Hidden break"), false));
    ASSERT_TRUE(send(QStringLiteral("Time for a break"), true));
    ASSERT_TRUE(waitUntil([] { return !bubbles().isEmpty(); })) << "no bubble on screen";
    // The condition is never true, so this simply lets 300 ms pass. A wrongly shown second bubble
    // gets time to appear before they are counted.
    waitUntil([] { return false; }, std::chrono::milliseconds(300));
    const QStringList shown = bubbles();
    ASSERT_EQ(shown.size(), 1);

    // "Skip break" sits at the bubble's bottom right.
    const QString geometry = xdotool({"getwindowgeometry", "--shell", shown.first()});
    // Reads one number from the KEY=value lines xdotool prints, or 0 when the key does not occur.
    const auto value = [&](const char* key) {
        for (const QString& line : geometry.split('\n'))
            if (line.startsWith(QLatin1String(key) + QLatin1Char('=')))
                return line.section('=', 1).toInt();
        return 0;
    };
    // The position is relative to the bubble: 45 pixels from its right edge and 31 from its
    // bottom. A bubble of 300 x 100 is clicked at 255, 69.
    xdotool({"mousemove", "--window", shown.first(), QString::number(value("WIDTH") - 45),
             QString::number(value("HEIGHT") - 31), "click", "1"});
    EXPECT_TRUE(waitUntil([&] { return skipper->skips == 1; }))
        << "the skip button did not reach the session";

    // The switch is turned back off, and seen to be off, before the daemon is stopped.
    silence->setSilenced(false);
    ASSERT_TRUE(waitUntil([&] { return !silence->isBusy(); }));
    EXPECT_EQ(xfceDoNotDisturb(), false);
    server.terminate();
    server.waitForFinished(5000);
}

TEST(BreakNoticeOnXfce, ShownWithItsSkipButtonWhileOurSilenceHolds) {
    const QString display = qEnvironmentVariable("KAVRI_TEST_DISPLAY");
    if (display.isEmpty() || !QFile::exists(notifyd) || QStandardPaths::findExecutable("xdotool").isEmpty() ||
        QStandardPaths::findExecutable("dbus-run-session").isEmpty())
        GTEST_SKIP() << "needs xfce4-notifyd, xdotool, dbus-run-session and the test display";
    // Runs just the child test, in a process with its own bus, the test display and the variable
    // that lifts its skip.
    runInChildSession("BreakNoticeOnXfceChild.*",
                      {{"KAVRI_XFCE_CHILD", "1"}, {"DISPLAY", display}, {"NO_AT_BRIDGE", "1"}},
                      {QStringLiteral("org.xfce.Xfconf")});
}

} // namespace
} // namespace kavri::test
