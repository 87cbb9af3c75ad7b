// Do-not-disturb's detection and switch roads on real peers: GNOME's settings through a
// gsettings that can be told to lose its switch or refuse a write (it always chatters on
// standard error), a real dunst on a bus of its own, and mako through a recorded makoctl.

#include "account/UserProfilePreference.h"
#include "core/Iso8601.h"
#include "core/PreferenceKeys.h"
#include "focus/FocusDNDHelper.h"
#include "focus/FocusSessionRepository.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"
#include "platform/dnd/DesktopDoNotDisturb.h"
#include "platform/dnd/GnomeDndBackend.h"
#include "support/Await.h"
#include "support/ChildSession.h"
#include "support/ManualClock.h"
#include "support/PlasmaNotificationServer.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>

using namespace kavri;

namespace {

void writeFile(const QString& path, const QByteArray& content, bool executable = false) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.close();
    if (executable)
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

QStringList linesOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(20000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

class DoNotDisturbRoadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "needs the private test bus";
        ASSERT_TRUE(dir.isValid());
        store = std::make_shared<MemoryPreferenceStore>();
        Preferences::setStore(store);
        previousBackend = qgetenv("GSETTINGS_BACKEND");
        qputenv("GSETTINGS_BACKEND", "keyfile");
        // Logs each call, then lets the real gsettings answer unless told otherwise.
        writeFile(dir.filePath("gsettings"),
                  QStringLiteral(R"(#!/bin/sh
echo "$*" >> "%1/calls"
echo "(gsettings:1): a warning that is not the value" >&2
case "$1" in
  range) [ -e "%1/no-switch" ] && exit 1 ;;
  set) [ -e "%1/refuse-set" ] && exit 1 ;;
esac
exec gsettings "$@"
)")
                      .arg(dir.path())
                      .toUtf8(),
                  true);
        setShowBanners(true);
    }
    void TearDown() override {
        if (IsSkipped())
            return;
        setShowBanners(true);
        qputenv("GSETTINGS_BACKEND", previousBackend);
    }

    static QString showBanners() {
        return run("gsettings", {"get", "org.gnome.desktop.notifications", "show-banners"});
    }
    static void setShowBanners(bool value) {
        run("gsettings",
            {"set", "org.gnome.desktop.notifications", "show-banners", value ? "true" : "false"});
    }

    std::shared_ptr<DesktopDoNotDisturb> gnome() {
        DesktopDoNotDisturb::Options options;
        options.currentDesktop = QStringLiteral("GNOME");
        options.markerPath = dir.filePath("dnd-switched");
        options.gsettingsProgram = dir.filePath("gsettings");
        return std::make_shared<DesktopDoNotDisturb>(options);
    }
    std::shared_ptr<FocusDNDHelper> helperOver(const std::shared_ptr<DesktopDoNotDisturb>& switcher) {
        auto helper = std::make_shared<FocusDNDHelper>(std::make_shared<DoNotDisturbHolders>(switcher));
        helper->start();
        EXPECT_TRUE(settle(switcher));
        return helper;
    }
    static bool settle(const std::shared_ptr<DesktopDoNotDisturb>& switcher) {
        return test::waitUntil([&] { return !switcher->isBusy(); });
    }
    void toggle(const QString& file, bool present) {
        if (present)
            writeFile(dir.filePath(file), "");
        else
            QFile::remove(dir.filePath(file));
    }
    QStringList calls(const QString& verb) const {
        return linesOf(dir.filePath("calls")).filter(QRegularExpression("^" + verb + "\\b"));
    }

    QTemporaryDir dir;
    std::shared_ptr<MemoryPreferenceStore> store;
    QByteArray previousBackend;
};

TEST_F(DoNotDisturbRoadsTest, ASwitchThatAppearsAfterTheFirstLookSilencesTheNextSession) {
    toggle("no-switch", true);
    auto switcher = gnome();
    auto helper = helperOver(switcher);
    ASSERT_FALSE(helper->shortcutState().installed);

    // The desktop's switch is there now; a session starts without anybody asking to look.
    toggle("no-switch", false);
    helper->turnOn(DNDFeatureType::focus);
    ASSERT_TRUE(settle(switcher));
    EXPECT_EQ(showBanners(), "false");
    EXPECT_TRUE(helper->shortcutState().installed);
    helper->turnOff(DNDFeatureType::focus);
    ASSERT_TRUE(settle(switcher));
    EXPECT_EQ(showBanners(), "true");
}

TEST_F(DoNotDisturbRoadsTest, WhatSilencedTheDesktopUndoesItWhateverALaterLookFinds) {
    auto switcher = gnome();
    auto helper = helperOver(switcher);
    ASSERT_EQ(switcher->desktop(), "gnome");

    // A look that finds nothing while the switch-on is on its way.
    helper->turnOn(DNDFeatureType::focus);
    toggle("no-switch", true);
    std::optional<bool> found;
    switcher->redetect([&](bool f) { found = f; });
    ASSERT_TRUE(settle(switcher));
    ASSERT_EQ(found, false);
    EXPECT_EQ(showBanners(), "false");

    helper->turnOff(DNDFeatureType::focus);
    ASSERT_TRUE(settle(switcher));
    EXPECT_EQ(showBanners(), "true");
    EXPECT_FALSE(QFile::exists(dir.filePath("dnd-switched")));
}

TEST_F(DoNotDisturbRoadsTest, LooksOncePerSessionAndStoresOnlyChanges) {
    auto switcher = gnome();
    auto helper = helperOver(switcher);
    ASSERT_TRUE(helper->shortcutState().installed);
    int writes = 0;
    auto counting = store->changes().sink([&](const QString& name) {
        if (name == QLatin1String("macDNDAutomationState"))
            ++writes;
    });

    for (int i = 0; i < 3; ++i) {
        helper->turnOn(DNDFeatureType::focus);
        ASSERT_TRUE(settle(switcher));
        EXPECT_EQ(showBanners(), "false") << "the value is read from standard output alone";
        helper->turnOff(DNDFeatureType::focus);
        ASSERT_TRUE(settle(switcher));
        EXPECT_EQ(showBanners(), "true");
    }
    // Another helper (the container makes one per user) asks the same desktop.
    helperOver(switcher)->turnOn(DNDFeatureType::focus);
    ASSERT_TRUE(settle(switcher));
    EXPECT_EQ(calls("range").size(), 1) << "one look for the whole desktop session";
    EXPECT_EQ(writes, 0) << "an unchanged state is not written again";

    // The user asks on the do-not-disturb section: that looks again.
    helper->checkShortcutInstalled();
    ASSERT_TRUE(settle(switcher));
    EXPECT_EQ(calls("range").size(), 2);
    helper->turnOff(DNDFeatureType::focus);
    ASSERT_TRUE(settle(switcher));
}

TEST_F(DoNotDisturbRoadsTest, ARefusedSwitchIsNotCountedAsOursAndTheNextOneLooksAgain) {
    auto switcher = gnome();
    auto helper = helperOver(switcher);
    toggle("refuse-set", true);
    helper->turnOn(DNDFeatureType::focus);
    ASSERT_TRUE(settle(switcher));
    EXPECT_EQ(showBanners(), "true");
    EXPECT_FALSE(QFile::exists(dir.filePath("dnd-switched"))) << "nothing of ours to undo";

    toggle("refuse-set", false);
    helper->turnOn(DNDFeatureType::focus);
    ASSERT_TRUE(settle(switcher));
    EXPECT_EQ(showBanners(), "false");
    EXPECT_EQ(calls("range").size(), 2) << "a failed switch sends the next one through a new look";
    helper->turnOff(DNDFeatureType::focus);
    ASSERT_TRUE(settle(switcher));
    EXPECT_EQ(showBanners(), "true");
}

// gsettings runs on a thread of its own: the read and the write go through while the GUI thread is
// busy, and the answer comes back on the GUI thread.
TEST_F(DoNotDisturbRoadsTest, GsettingsRunsWhileTheGuiThreadIsBusy) {
    dnd::GnomeDndBackend backend(dir.filePath("gsettings"));
    std::optional<dnd::SwitchResult> result;
    std::optional<bool> answeredOnGuiThread;
    backend.switchOn([&](dnd::SwitchResult r) {
        result = r;
        answeredOnGuiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
    });
    // No event is handled here meanwhile: only a worker of its own gets to the write.
    const QDeadlineTimer deadline(10000);
    while (calls("set").isEmpty() && !deadline.hasExpired())
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(calls("get").size(), 1);
    EXPECT_EQ(calls("set").size(), 1);
    EXPECT_FALSE(result.has_value()) << "the answer waits for the GUI thread";
    ASSERT_TRUE(test::waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, dnd::SwitchResult::switched);
    EXPECT_EQ(answeredOnGuiThread, true);
    EXPECT_EQ(showBanners(), "false");

    std::optional<dnd::SwitchResult> undone;
    backend.switchOff([&](dnd::SwitchResult r) { undone = r; });
    ASSERT_TRUE(test::waitUntil([&] { return undone.has_value(); }));
    EXPECT_EQ(*undone, dnd::SwitchResult::switched);
    EXPECT_EQ(showBanners(), "true");
    std::optional<bool> present;
    backend.probe([&](bool p) { present = p; });
    ASSERT_TRUE(test::waitUntil([&] { return present.has_value(); }));
    EXPECT_TRUE(*present);
}

TEST_F(DoNotDisturbRoadsTest, ASessionRestoredAtStartKeepsTheSwitchLeftOnByTheEndedProcess) {
    // The ended process silenced the desktop and left its marker.
    setShowBanners(false);
    writeFile(dir.filePath("dnd-switched"), "gnome");

    // At start the helper looks at the desktop; the stored session asks to keep the switch as
    // it is before the look has finished, and the back-end's answer says the session still runs.
    auto switcher = gnome();
    auto helper = std::make_shared<FocusDNDHelper>(std::make_shared<DoNotDisturbHolders>(switcher));
    helper->start();
    helper->keepUntilDecided(DNDFeatureType::focus);
    ASSERT_TRUE(settle(switcher));
    helper->turnOn(DNDFeatureType::focus);
    ASSERT_TRUE(settle(switcher));
    EXPECT_EQ(showBanners(), "false");
    EXPECT_TRUE(calls("set").isEmpty()) << "banners were never let through meanwhile";

    // It is still ours to undo.
    helper->turnOff(DNDFeatureType::focus);
    ASSERT_TRUE(settle(switcher));
    EXPECT_EQ(showBanners(), "true");
    EXPECT_FALSE(QFile::exists(dir.filePath("dnd-switched")));
}

// A restart during a session, whether the stored profile named it or the killed process started it
// after its last fetch of the profile: the switch is left as the ended process left it until the
// back-end answers, and then follows the answer alone.
TEST_F(DoNotDisturbRoadsTest, ARestartDuringASessionSwitchesNothingBeforeTheBackEndsAnswer) {
    ProfileActiveFocusSession running;
    running.id = QStringLiteral("s1");
    running.startTime = iso8601::format(QDateTime::currentDateTimeUtc().addSecs(-600));
    running.durationInSeconds = 1500;
    const auto storeProfile = [](std::optional<ProfileActiveFocusSession> session) {
        UserProfile profile;
        profile.email = QStringLiteral("ada@example.com");
        profile.focusMode = std::move(session);
        Preferences::set(PreferenceKeys::userProfile, std::optional<UserProfile>(profile));
    };
    struct Case {
        bool startedAfterFetch; // the killed process started the session after it last fetched the profile
        bool leftOn;            // the ended process left the desktop silenced (killed, or its undo lost)
        bool stillRunning;      // the back-end's answer holds the session
        const char* banners;    // after the answer
        const char* why;
    };
    const Case cases[] = {
        {false, true, true, "false", "left on and still running: never let through"},
        {false, true, false, "true", "left on, the session ended meanwhile: undone at the answer"},
        {false, false, true, "false", "undone at the quit: switched on at the answer, not before"},
        {false, false, false, "true", "undone at the quit and ended: nothing at all"},
        {true, true, true, "false", "started after the last fetch, killed, still running: never let through"},
        {true, true, false, "true",
         "started after the last fetch, killed, ended meanwhile: undone at the answer"},
    };
    const auto clock = std::make_shared<test::ManualClock>(QDateTime::currentDateTimeUtc());
    const auto wire = [&clock](const std::shared_ptr<DesktopDoNotDisturb>& switcher) {
        auto helper = std::make_shared<FocusDNDHelper>(std::make_shared<DoNotDisturbHolders>(switcher));
        helper->start();
        return std::make_shared<FocusSessionRepository>(FocusSessionRepository::Dependencies{
            clock, nullptr, helper, nullptr, [](const QString&) {}, QString()});
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        setShowBanners(!c.leftOn || c.startedAfterFetch);
        toggle("dnd-switched", false);
        if (c.leftOn && !c.startedAfterFetch)
            writeFile(dir.filePath("dnd-switched"), "gnome");
        if (c.startedAfterFetch) {
            // The last fetch found no session; the start's answer then came, and the process was
            // killed with the desktop silenced.
            storeProfile(std::nullopt);
            auto killed = gnome();
            wire(killed)->setActiveFocusSession(running);
            ASSERT_TRUE(settle(killed));
            ASSERT_EQ(showBanners(), "false");
        } else {
            storeProfile(running);
        }
        QFile::remove(dir.filePath("calls"));

        auto switcher = gnome();
        auto repository = wire(switcher);
        ASSERT_TRUE(settle(switcher));
        test::waitUntil([] { return false; }, std::chrono::milliseconds(100));
        EXPECT_TRUE(calls("set").isEmpty()) << "nothing switched before the answer";
        EXPECT_EQ(showBanners(), c.leftOn ? "false" : "true");

        // The answer, as the user service stores and hands it on.
        storeProfile(c.stillRunning ? std::optional(running) : std::nullopt);
        if (c.stillRunning)
            repository->setActiveFocusSession(running);
        else
            repository->backEndHoldsNoSession();
        ASSERT_TRUE(settle(switcher));
        EXPECT_EQ(showBanners(), c.banners);
        EXPECT_EQ(calls("set").size(), qsizetype(c.leftOn == c.stillRunning ? 0 : 1)) << "one switch at most";
        EXPECT_EQ(QFile::exists(dir.filePath("dnd-switched")), c.stillRunning)
            << "ours to undo while it runs";
        repository.reset();
        switcher->setSilenced(false);
        ASSERT_TRUE(settle(switcher));
    }
}

TEST_F(DoNotDisturbRoadsTest, MakoIsSwitchedByItsModeThroughTheArgumentList) {
    // A makoctl that records its arguments and keeps the active modes in a file.
    writeFile(dir.filePath("makoctl"),
              QStringLiteral(R"(#!/bin/sh
printf '%s|' "$@" >> "%1/makoctl-calls"; echo >> "%1/makoctl-calls"
modes="%1/modes"; touch "$modes"
case "$2" in
  -a) echo "$3" >> "$modes" ;;
  -r) grep -vx "$3" "$modes" > "$modes.new"; mv "$modes.new" "$modes" ;;
esac
echo default; cat "$modes"
)")
                  .arg(dir.path())
                  .toUtf8(),
              true);
    test::PlasmaNotificationServer server(QStringLiteral("mako"), false);
    ASSERT_TRUE(server.start()) << "the notification server's name is taken";
    DesktopDoNotDisturb::Options options;
    options.currentDesktop = QStringLiteral("sway");
    options.markerPath = dir.filePath("dnd-switched");
    options.makoctlProgram = dir.filePath("makoctl");
    auto switcher = std::make_shared<DesktopDoNotDisturb>(options);
    auto helper = helperOver(switcher);
    ASSERT_EQ(switcher->desktop(), "mako");

    helper->turnOn(DNDFeatureType::focus);
    ASSERT_TRUE(settle(switcher));
    EXPECT_EQ(linesOf(dir.filePath("dnd-switched")), QStringList{"mako"}) << "undone after a crash too";
    helper->turnOff(DNDFeatureType::focus);
    ASSERT_TRUE(settle(switcher));
    EXPECT_EQ(linesOf(dir.filePath("makoctl-calls")),
              (QStringList{"mode|", "mode|", "mode|-a|do-not-disturb|", "mode|", "mode|-r|do-not-disturb|"}));
    EXPECT_FALSE(QFile::exists(dir.filePath("dnd-switched")));
}

// A real dunst on the test's own bus, ended with the test.
class RunningDunst {
public:
    RunningDunst() { process_.start(QStringLiteral("dunst"), {}); }
    ~RunningDunst() {
        process_.terminate();
        process_.waitForFinished(5000);
    }
    // Waits until dunst owns the notification name, as long as it keeps running: on a loaded
    // machine it may take many seconds to reach the display and the bus.
    bool serving() {
        const QString name = QStringLiteral("org.freedesktop.Notifications");
        auto bus = QDBusConnection::sessionBus();
        bool owned = false;
        QDBusServiceWatcher watcher(name, bus, QDBusServiceWatcher::WatchForRegistration);
        QObject::connect(&watcher, &QDBusServiceWatcher::serviceRegistered, [&owned] { owned = true; });
        owned = owned || bus.interface()->isServiceRegistered(name);
        test::waitUntil([&] { return owned || process_.state() == QProcess::NotRunning; },
                        std::chrono::seconds(60));
        if (!owned)
            std::fprintf(stderr, "dunst: %s\n", process_.readAllStandardError().constData());
        return owned && run("dunstctl", {"is-paused"}) == "false";
    }

private:
    QProcess process_;
};

// Run only as the child of the test below, on a bus of its own where a real dunst serves.
TEST(DoNotDisturbOnDunst, DISABLED_PausesAndResumesARealDunst) {
    RunningDunst dunst;
    ASSERT_TRUE(dunst.serving()) << "dunst did not come up";
    QTemporaryDir dir;
    DesktopDoNotDisturb::Options options;
    options.currentDesktop = QStringLiteral("i3");
    options.markerPath = dir.filePath("dnd-switched");
    auto switcher = std::make_shared<DesktopDoNotDisturb>(options);
    switcher->setSilenced(true);
    ASSERT_TRUE(test::waitUntil([&] { return !switcher->isBusy(); }));
    EXPECT_EQ(switcher->desktop(), "dunst");
    EXPECT_EQ(run("dunstctl", {"is-paused"}), "true");
    EXPECT_EQ(linesOf(dir.filePath("dnd-switched")), QStringList{"dunst"});
    switcher->setSilenced(false);
    ASSERT_TRUE(test::waitUntil([&] { return !switcher->isBusy(); }));
    EXPECT_EQ(run("dunstctl", {"is-paused"}), "false");

    // The user's own pause stays when we undo.
    run("dunstctl", {"set-paused", "true"});
    switcher->setSilenced(true);
    switcher->setSilenced(false);
    ASSERT_TRUE(test::waitUntil([&] { return !switcher->isBusy(); }));
    EXPECT_EQ(run("dunstctl", {"is-paused"}), "true");
}

// Xfce's switch, as xfce4-notifyd reads it; nothing when xfconfd does not answer.
std::optional<bool> xfceSwitch() {
    QDBusMessage call = QDBusMessage::createMethodCall("org.xfce.Xfconf", "/org/xfce/Xfconf",
                                                       "org.xfce.Xfconf", "GetProperty");
    call << QStringLiteral("xfce4-notifyd") << QStringLiteral("/do-not-disturb");
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
    if (reply.type() == QDBusMessage::ErrorMessage &&
        reply.errorName() == QLatin1String("org.xfce.Xfconf.Error.PropertyNotFound"))
        return false;
    if (reply.type() != QDBusMessage::ReplyMessage)
        return std::nullopt;
    return reply.arguments().first().value<QDBusVariant>().variant().toBool();
}

bool setXfceSwitch(bool on) {
    QDBusMessage call = QDBusMessage::createMethodCall("org.xfce.Xfconf", "/org/xfce/Xfconf",
                                                       "org.xfce.Xfconf", "SetProperty");
    call << QStringLiteral("xfce4-notifyd") << QStringLiteral("/do-not-disturb")
         << QVariant::fromValue(QDBusVariant(on));
    return QDBusConnection::sessionBus().call(call, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
}

// Run only as the child of the test below, on a bus of its own where a real dunst shows the
// notifications of an Xfce session and xfconfd holds xfce4-notifyd's switch.
TEST(DoNotDisturbOnDunst, DISABLED_OnXfcePausesTheDunstThatShowsTheNotifications) {
    RunningDunst dunst;
    ASSERT_TRUE(dunst.serving()) << "dunst did not come up";
    QTemporaryDir dir;
    // An earlier run switched xfce4-notifyd's setting, the one that silences nothing here, and
    // ended before undoing it.
    ASSERT_TRUE(setXfceSwitch(true));
    writeFile(dir.filePath("dnd-switched"), "xfce");
    DesktopDoNotDisturb::Options options;
    options.currentDesktop = QStringLiteral("XFCE");
    options.markerPath = dir.filePath("dnd-switched");
    auto switcher = std::make_shared<DesktopDoNotDisturb>(options);
    switcher->setSilenced(true);
    ASSERT_TRUE(test::waitUntil([&] { return !switcher->isBusy(); }));
    EXPECT_EQ(switcher->desktop(), "dunst");
    EXPECT_EQ(run("dunstctl", {"is-paused"}), "true");
    EXPECT_EQ(xfceSwitch(), false) << "the earlier run's switch is undone";
    EXPECT_EQ(linesOf(dir.filePath("dnd-switched")), QStringList{"dunst"});

    // What quitting does: the pause is ours, and it goes.
    switcher->setSilenced(false);
    ASSERT_TRUE(test::waitUntil([&] { return !switcher->isBusy(); }));
    EXPECT_EQ(run("dunstctl", {"is-paused"}), "false");
    EXPECT_EQ(xfceSwitch(), false);
    EXPECT_FALSE(QFile::exists(dir.filePath("dnd-switched")));
}

TEST(DoNotDisturbOnDunst, PausesAndResumesARealDunst) {
    test::runOnDunstBus("DoNotDisturbOnDunst.DISABLED_PausesAndResumesARealDunst", {});
}

TEST(DoNotDisturbOnDunst, OnXfceTheServerThatShowsTheNotificationsIsSilenced) {
    test::runOnDunstBus("DoNotDisturbOnDunst.DISABLED_OnXfcePausesTheDunstThatShowsTheNotifications",
                        {"org.xfce.Xfconf"});
}

} // namespace
