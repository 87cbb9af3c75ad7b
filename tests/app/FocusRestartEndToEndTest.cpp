// A focus session that outlives the process: started by one run of the application, picked up
// by the next run from the profile, and stopped there, against the local back-end.

#include "account/FocusSessionRegistering.h"
#include "account/UserProfileManagement.h"
#include "api/TokenStoring.h"
#include "app/ApplicationStateObserving.h"
#include "app/QuitSequence.h"
#include "app/StatusBarViewModel.h"
#include "calendar/EventsAggregating.h"
#include "calendar/events/AnyEvent.h"
#include "core/PreferenceKeys.h"
#include "focus/FocusActionViewModel.h"
#include "local-backend/LocalBackend.h"
#include "menu/day/action/ActionWrapperViewModel.h"
#include "platform/BuildConfig.h"
#include "platform/PreferenceStore.h"
#include "platform/dnd/DesktopDoNotDisturb.h"
#include "support/AppOnLocalBackend.h"
#include "support/Await.h"
#include "support/FocusStartOutcomes.h"
#include "support/PlasmaNotificationServer.h"
#include "support/TestNotificationServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace kavri;
using namespace kavri::test;
using namespace std::chrono_literals;

namespace {

// One run of the application: its own container over the shared back-end, stored preferences
// and keychain, as after a restart.
struct AppRun {
    AppRun(const backend::LocalBackend& backend, std::shared_ptr<ManualClock> clock,
           std::shared_ptr<MemoryKeychain> keychain) {
        registerAppOnLocalBackend(container, backend, std::move(clock), std::move(keychain),
                                  QStringLiteral("focus-restart-key"));
    }
    // What the launch does with a stored session: fetch the profile, build the tray and the menu.
    void launch(const std::optional<backend::TokenPair>& signIn = std::nullopt) {
        const auto tokens = container.resolve<TokenStoring>();
        ASSERT_TRUE(waitUntil([&] { return tokens->isLoaded(); }));
        if (signIn) {
            ASSERT_TRUE(await(tokens->saveTokens(QString::fromStdString(signIn->accessToken),
                                                 QString::fromStdString(signIn->refreshToken)))
                            .finished);
            Preferences::set(PreferenceKeys::loggedIn, true);
        }
        // The tray and the menu exist before the profile arrives, and hold what they use.
        statusBar = container.resolve<StatusBarViewModel>();
        card = container.resolve<ActionWrapperViewModel>();
        focus = container.resolve<FocusSessionRegistering>();
        const auto fetched = await(container.resolve<UserProfileManagement>()->fetchProfile("a test"));
        ASSERT_EQ(fetched.values.size(), 1u);
        ASSERT_TRUE(fetched.values[0].isSuccess());
    }
    void refreshEventsUntilTheBlockerIsIn() {
        const auto events = container.resolve<EventsAggregating>();
        auto seen = std::make_shared<bool>(false);
        const auto watch = events->events().sink([seen](const std::vector<AnyEventPtr>& list) {
            for (const auto& event : list)
                *seen = *seen || event->title().startsWith(QStringLiteral("Focus"));
        });
        events->refreshEvents(true, false);
        ASSERT_TRUE(waitUntil([&] { return *seen; }));
    }
    QString title() const { return statusBar->barItemElementsSubject().value().title.value_or(QString()); }
    bool cardShowsARunningSession() const {
        const auto& type = card->actionViewType();
        return type.kind() == ActionViewType::Case::focus && type.focusViewType() &&
               type.focusViewType()->kind() == FocusActionViewType::Kind::focusEvent;
    }

    Container container;
    std::shared_ptr<StatusBarViewModel> statusBar;
    std::shared_ptr<ActionWrapperViewModel> card;
    std::shared_ptr<FocusSessionRegistering> focus;
};

class FocusRestartEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        putOffTheMenusOwnCards();
        // A day without meetings: only the sessions' blockers come and go.
        const auto error = backend.calendar().loadFixture(
            QJsonDocument::fromJson(R"({"events": []})").object(), clock->now());
        ASSERT_FALSE(error.has_value()) << *error;
        ASSERT_GT(backend.start(), 0);
    }
    void TearDown() override { Preferences::setStore(std::make_shared<MemoryPreferenceStore>()); }

    bool sessionAtBackEnd() { return backend.state().focusSession().has_value(); }

    // Its blockers carry the signature this build recognises, as a real back-end's do.
    backend::LocalBackend backend{{{}, build::webBaseUrl}};
    // The back-end stamps sessions with the real time: the clock starts there.
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(QDateTime::currentDateTimeUtc());
    std::shared_ptr<MemoryKeychain> keychain = std::make_shared<MemoryKeychain>();
};

} // namespace

TEST_F(FocusRestartEndToEndTest, ARestoredSessionStoppedAfterARestartLeavesNoTrace) {
    {
        AppRun first(backend, clock, keychain);
        ASSERT_NO_FATAL_FAILURE(first.launch(backend.state().signIn()));
        bool started = false;
        first.focus->startFocusSession(QStringLiteral("Report"), 25, {},
                                       kavri::test::whenStarted([&] { started = true; }));
        ASSERT_TRUE(waitUntil([&] { return started; }));
        ASSERT_TRUE(waitUntil([&] { return first.title().startsWith(QStringLiteral("☂️ Report")); }))
            << first.title().toStdString();
        // The session's blocker starts now, as a meeting about to start would: it is the
        // session's own, and the title keeps the session's one format.
        ASSERT_NO_FATAL_FAILURE(first.refreshEventsUntilTheBlockerIsIn());
        clock->advance(21s);
        EXPECT_EQ(first.title(), QStringLiteral("☂️ Report (24m left)"));
        // The process ends without a word to the back-end.
    }
    clock->advance(30s);

    AppRun second(backend, clock, keychain);
    ASSERT_NO_FATAL_FAILURE(second.launch());
    ASSERT_TRUE(waitUntil([&] { return second.title().startsWith(QStringLiteral("☂️ Report")); }))
        << "the restored session holds the title: " << second.title().toStdString();
    ASSERT_TRUE(waitUntil([&] { return second.cardShowsARunningSession(); }));

    bool stopped = false;
    second.focus->endFocusSession(
        true, [&] { stopped = true; }, [] {});
    ASSERT_TRUE(waitUntil([&] { return stopped; }));
    EXPECT_FALSE(sessionAtBackEnd());
    // Past the completed title's few seconds and a refresh or two.
    for (int i = 0; i < 4; ++i) {
        clock->advance(10s);
        waitUntil([] { return false; }, 50ms);
    }
    EXPECT_FALSE(second.focus->currentFocusSessionSubject().value().has_value());
    EXPECT_FALSE(second.title().contains(QStringLiteral("left)"))) << second.title().toStdString();
    EXPECT_FALSE(second.cardShowsARunningSession());

    bool restarted = false;
    second.focus->startFocusSession(QStringLiteral("Slides"), 25, {},
                                    kavri::test::whenStarted([&] { restarted = true; }));
    ASSERT_TRUE(waitUntil([&] { return restarted; }));
    EXPECT_TRUE(waitUntil([&] { return second.title().startsWith(QStringLiteral("☂️ Slides")); }))
        << "the new session takes the title: " << second.title().toStdString();

    bool paused = false;
    second.focus->endFocusSession(
        false, [&] { paused = true; }, [] {});
    ASSERT_TRUE(waitUntil([&] { return paused; }));
    EXPECT_TRUE(second.title().startsWith(QStringLiteral("☂️ Paused"))) << second.title().toStdString();
}

namespace {

// Its notices as the server has them, and which of them were withdrawn.
struct ServerNotices {
    QStringList shown;
    QStringList open;
};

ServerNotices noticesOf(const test::TestNotificationServer& server) {
    ServerNotices notices;
    for (const auto& n : server.notifications) {
        notices.shown << n.summary;
        if (std::find(server.closeRequests.begin(), server.closeRequests.end(), n.id) ==
            server.closeRequests.end())
            notices.open << n.summary;
    }
    return notices;
}

} // namespace

// A session with breaks, a break skipped, the process ended without a word: the next run keeps the
// break skipped, and every notice of the session is withdrawn once the session is over, whether it
// ends in the next run or ended while none ran. Plasma keeps such notices on screen until closed.
TEST_F(FocusRestartEndToEndTest, ARestartKeepsASkippedBreakSkippedAndTheSessionsNoticesEndWithIt) {
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "needs the private session bus";
    test::TestNotificationServer server;
    ASSERT_TRUE(server.registered());
    const QString breakTime = QStringLiteral("Time for a break");
    const QString breakOver = QStringLiteral("Break is over");
    struct Case {
        bool endedWhileDown;
        const char* why;
    };
    std::optional<backend::TokenPair> signIn = backend.state().signIn();
    for (const Case& c : {Case{true, "ended while no process ran"}, Case{false, "stopped in the next run"}}) {
        SCOPED_TRACE(c.why);
        server.notifications.clear();
        server.closeRequests.clear();
        // The back-end stamps its sessions with the real time.
        clock->setWallClock(QDateTime::currentDateTimeUtc());
        {
            AppRun first(backend, clock, keychain);
            ASSERT_NO_FATAL_FAILURE(first.launch(std::exchange(signIn, std::nullopt)));
            const auto model = first.container.resolve<FocusActionViewModel>();
            bool started = false;
            // A minute of focus, a minute's break, a minute of focus, a last break.
            first.focus->startFocusSession(QStringLiteral("Report"), 4, makeFocusTimeFrames(2, 1, 1, true),
                                           kavri::test::whenStarted([&] { started = true; }));
            ASSERT_TRUE(waitUntil([&] { return started; }));
            clock->advance(61s);
            ASSERT_TRUE(waitUntil([&] { return noticesOf(server).open == QStringList{breakTime}; }))
                << noticesOf(server).shown.join(", ").toStdString() << " / "
                << noticesOf(server).open.join(", ").toStdString();
            model->skipBreak();
            clock->advance(1s);
            ASSERT_TRUE(waitUntil([&] { return noticesOf(server).open == QStringList{breakOver}; }))
                << noticesOf(server).open.join(", ").toStdString();
            // The server's answer reaches the process, which then ends without a word to the
            // server or the back-end.
            waitUntil([] { return false; }, 200ms);
        }
        clock->advance(30s);
        if (c.endedWhileDown)
            backend.state().endFocusSession();

        AppRun second(backend, clock, keychain);
        ASSERT_NO_FATAL_FAILURE(second.launch());
        const auto model = second.container.resolve<FocusActionViewModel>();
        if (c.endedWhileDown) {
            EXPECT_TRUE(waitUntil([&] { return noticesOf(server).open.isEmpty(); }))
                << noticesOf(server).open.join(", ").toStdString();
            continue;
        }
        ASSERT_TRUE(
            waitUntil([&] { return second.focus->currentFocusSessionSubject().value().has_value(); }));
        const auto frames = second.focus->focusTimeFramesSubject().value();
        ASSERT_EQ(frames.size(), 4u) << "the session goes on with its breaks";
        EXPECT_LT(frames[1].duration, 60) << "the skipped break stays skipped";
        clock->advance(20s);
        waitUntil([] { return false; }, 200ms);
        EXPECT_EQ(noticesOf(server).shown, (QStringList{breakTime, breakOver})) << "no break ran again";
        EXPECT_FALSE(model->currentlyInBreakSession());
        EXPECT_EQ(noticesOf(server).open, QStringList{breakOver})
            << "it lasts as long as it did in the first run";
        bool stopped = false;
        second.focus->endFocusSession(
            true, [&] { stopped = true; }, [] {});
        ASSERT_TRUE(waitUntil([&] { return stopped; }));
        EXPECT_TRUE(waitUntil([&] { return noticesOf(server).open.isEmpty(); }))
            << noticesOf(server).open.join(", ").toStdString();
    }
}

// mako's do-not-disturb is a mode of its own; a makoctl stand-in keeps the active modes in a file.
class MakoRestart : public FocusRestartEndToEndTest {
protected:
    void SetUp() override {
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "needs the private session bus";
        FocusRestartEndToEndTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        if (realMako)
            return;
        QFile script(dir.filePath("makoctl"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral(R"(#!/bin/sh
modes="%1/modes"; touch "$modes"
case "$2" in
  -a) echo "$3" >> "$modes" ;;
  -r) grep -vx "$3" "$modes" > "$modes.new"; mv "$modes.new" "$modes" ;;
esac
echo default; cat "$modes"
)")
                         .arg(dir.path())
                         .toUtf8());
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        ASSERT_TRUE(server.start()) << "the notification server's name is taken";
    }
    // Each run has its own switch, as each process has; the marker file is the desktop's.
    void useMako(AppRun& run) {
        DesktopDoNotDisturb::Options options;
        options.currentDesktop = QStringLiteral("sway");
        options.markerPath = dir.filePath("dnd-switched");
        options.makoctlProgram = realMako ? QStringLiteral("makoctl") : dir.filePath("makoctl");
        run.container
            .add<DesktopDoNotDisturb>(
                [options](Container&) { return std::make_shared<DesktopDoNotDisturb>(options); })
            .as<DoNotDisturbSwitching>()
            .lifetime(Lifetime::process);
    }
    // mako started afresh: only its default mode.
    void forgetModes() {
        if (realMako)
            QProcess::execute(QStringLiteral("makoctl"),
                              {QStringLiteral("mode"), QStringLiteral("-s"), QStringLiteral("default")});
        else
            QFile::remove(dir.filePath("modes"));
    }
    bool silenced() {
        if (realMako) {
            QProcess makoctl;
            makoctl.start(QStringLiteral("makoctl"), {QStringLiteral("mode")});
            makoctl.waitForFinished(5000);
            return makoctl.readAllStandardOutput().contains("do-not-disturb");
        }
        QFile modes(dir.filePath("modes"));
        return modes.open(QIODevice::ReadOnly) && modes.readAll().contains("do-not-disturb");
    }

    // A run that fetches the profile at its launch, then starts a session and silences mako;
    // `then` runs before the process ends without a word to mako or the back-end.
    void runUntilSilenced(std::optional<backend::TokenPair> signIn,
                          const std::function<void(DoNotDisturbSwitching&)>& then) {
        AppRun first(backend, clock, keychain);
        useMako(first);
        ASSERT_NO_FATAL_FAILURE(first.launch(signIn));
        bool started = false;
        first.focus->startFocusSession(QStringLiteral("Report"), 25, {},
                                       kavri::test::whenStarted([&] { started = true; }));
        ASSERT_TRUE(waitUntil([&] { return started; }));
        const auto doNotDisturb = first.container.resolve<DoNotDisturbSwitching>();
        ASSERT_TRUE(waitUntil([&] { return silenced() && !doNotDisturb->isBusy(); }, 10s));
        then(*doNotDisturb);
    }

    // Set by the test below when it runs this one in a session where a real mako serves.
    const bool realMako = qEnvironmentVariableIsSet("KAVRI_TEST_REAL_MAKO");
    QTemporaryDir dir;
    test::PlasmaNotificationServer server{QStringLiteral("mako"), false};
};

TEST_F(MakoRestart, ARestartDuringASessionSilencesMakoAgain) {
    struct Case {
        bool undoneAtQuit;
        const char* why;
    };
    const Case cases[] = {
        {true, "SIGTERM: the quit let mako speak again"},
        // The desktop session ended: mako went with it before our undo reached it, and the
        // next session's mako starts without the mode while our marker is still there.
        {false, "the quit could not undo it, and mako started afresh"},
    };
    std::optional<backend::TokenPair> signIn = backend.state().signIn();
    for (const auto& c : cases) {
        ASSERT_NO_FATAL_FAILURE(
            runUntilSilenced(std::exchange(signIn, std::nullopt), [&](DoNotDisturbSwitching& doNotDisturb) {
                clock->advance(21s);
                if (c.undoneAtQuit)
                    undoDoNotDisturbBeforeLeaving(doNotDisturb, 10s);
                else
                    forgetModes();
                ASSERT_FALSE(silenced()) << c.why;
            }));
        clock->advance(30s);

        AppRun second(backend, clock, keychain);
        useMako(second);
        ASSERT_NO_FATAL_FAILURE(second.launch());
        ASSERT_TRUE(
            waitUntil([&] { return second.focus->currentFocusSessionSubject().value().has_value(); }));
        const auto doNotDisturb = second.container.resolve<DoNotDisturbSwitching>();
        EXPECT_TRUE(waitUntil([&] { return silenced() && !doNotDisturb->isBusy(); }, 10s))
            << "the restored session silences mako again: " << c.why;

        bool stopped = false;
        second.focus->endFocusSession(
            true, [&] { stopped = true; }, [] {});
        ASSERT_TRUE(waitUntil([&] { return stopped; }));
        EXPECT_TRUE(waitUntil([&] { return !silenced() && !doNotDisturb->isBusy(); }, 10s))
            << "the end lets mako speak again: " << c.why;
        EXPECT_FALSE(QFile::exists(dir.filePath("dnd-switched"))) << c.why;
    }
}

// A restart while the back-end cannot be reached: the start's profile request fails. The silence
// the killed run left stays until the back-end answers; then the profile is asked for again, the
// session shows, and its silence ends with it.
TEST_F(MakoRestart, AStartWhoseProfileRequestFailedShowsTheSessionOnceTheBackEndAnswers) {
    if (realMako)
        GTEST_SKIP() << "the restart above covers the real mako";
    struct Case {
        bool dayFetched; // the day's fetch succeeds first; otherwise nothing else asks the back-end
        const char* why;
    };
    const Case cases[] = {
        {true, "asked again as the day comes"},
        {false, "asked again after the waits"},
    };
    std::optional<backend::TokenPair> signIn = backend.state().signIn();
    // The session's minutes pass at the back-end too.
    backend.state().followClock([clock = clock] { return clock->nowFromAnyThread(); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        clock->setWallClock(QDateTime::currentDateTimeUtc());
        // The profile is fetched at the launch, before the session starts; the run is killed.
        ASSERT_NO_FATAL_FAILURE(
            runUntilSilenced(std::exchange(signIn, std::nullopt), [](DoNotDisturbSwitching&) {}));
        clock->advance(30s);
        backend.respondNext(c.dayFetched ? 1 : 2, 503, R"({"code": 9000, "message": "Unavailable"})",
                            "/auth/profile");

        AppRun second(backend, clock, keychain);
        useMako(second);
        const auto tokens = second.container.resolve<TokenStoring>();
        ASSERT_TRUE(waitUntil([&] { return tokens->isLoaded(); }));
        second.statusBar = second.container.resolve<StatusBarViewModel>();
        second.card = second.container.resolve<ActionWrapperViewModel>();
        second.focus = second.container.resolve<FocusSessionRegistering>();
        const auto doNotDisturb = second.container.resolve<DoNotDisturbSwitching>();
        // The day the tray fetched as it was made is in before the start's fetch of the profile.
        ASSERT_NO_FATAL_FAILURE(second.refreshEventsUntilTheBlockerIsIn());
        const auto profileRequests = [&] { return backend.requests().forPath("/auth/profile").size(); };
        const auto before = profileRequests();
        second.container.resolve<ApplicationStateObserving>()->observe();
        ASSERT_TRUE(waitUntil([&] { return profileRequests() == before + 1 && !doNotDisturb->isBusy(); }));
        waitUntil([] { return false; }, 200ms);
        EXPECT_TRUE(second.focus->currentFocusSessionSubject().value().has_value())
            << "the stored session shows, with its stop, while the silence is kept for it";
        EXPECT_TRUE(silenced()) << "kept until the back-end says";

        if (c.dayFetched) {
            second.container.resolve<EventsAggregating>()->refreshEvents(true, false);
        } else {
            clock->advance(15s);
            ASSERT_TRUE(waitUntil([&] { return profileRequests() == before + 2; }));
            waitUntil([] { return false; }, 200ms);
            EXPECT_TRUE(second.focus->currentFocusSessionSubject().value().has_value());
            clock->advance(30s);
        }
        ASSERT_TRUE(waitUntil([&] { return profileRequests() == before + (c.dayFetched ? 2u : 3u); }));
        ASSERT_TRUE(waitUntil([&] { return second.cardShowsARunningSession(); }))
            << "the running session shows: " << second.title().toStdString();
        EXPECT_TRUE(second.title().startsWith(QStringLiteral("☂️ Report")))
            << second.title().toStdString();
        ASSERT_TRUE(waitUntil([&] { return !doNotDisturb->isBusy(); }, 10s));
        EXPECT_TRUE(silenced());
        EXPECT_EQ(profileRequests(), before + (c.dayFetched ? 2u : 3u))
            << "asked until it came, then no more";

        // The countdown runs out, the back-end ends the session, the desktop speaks again.
        for (int minute = 0; minute < 26 && second.focus->currentFocusSessionSubject().value(); ++minute) {
            clock->advance(60s);
            waitUntil([] { return false; }, 20ms);
        }
        ASSERT_TRUE(waitUntil([&] { return !second.focus->currentFocusSessionSubject().value(); }));
        EXPECT_TRUE(waitUntil([&] { return !sessionAtBackEnd(); }));
        EXPECT_TRUE(waitUntil([&] { return !silenced() && !doNotDisturb->isBusy(); }, 10s));
        EXPECT_FALSE(QFile::exists(dir.filePath("dnd-switched")));
        clock->advance(1h);
    }
}

// The same restart on a real mako, which needs a Wayland compositor: a headless sway on a bus of
// its own (sway refuses to run as root, so as root the session runs as "nobody").
TEST(MakoRestartOnSway, ARealMakoIsSilencedAgainAfterARestart) {
    for (const char* program : {"sway", "mako", "makoctl", "jq", "busctl", "dbus-run-session", "setpriv"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
            GTEST_SKIP() << "needs " << program;
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString run = scratch.filePath("run");
    ASSERT_TRUE(QDir().mkpath(run));
    QFile::setPermissions(scratch.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                              QFileDevice::ExeOther);
    QFile::setPermissions(run, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QStringList command;
    if (::geteuid() == 0) {
        for (const QString& path : {scratch.path(), run})
            ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
        command << "setpriv"
                << "--reuid=nobody"
                << "--regid=nogroup"
                << "--clear-groups"
                << "--";
    }
    const QString script = QStringLiteral(R"(
sway -c /dev/null >/dev/null 2>&1 &
sway_pid=$!
# Whatever way the script ends, the compositor (and the notification daemon) end with it.
trap 'kill $mako_pid $sway_pid 2>/dev/null' EXIT
socket=""
for i in $(seq 40); do
  socket=$(ls "$XDG_RUNTIME_DIR" | grep -m1 '^wayland-[0-9]*$') && break
  sleep 0.25
done
[ -n "$socket" ] || { echo "no headless sway"; exit 77; }
export WAYLAND_DISPLAY="$socket"
mako >/dev/null 2>&1 &
mako_pid=$!
ready=""
for i in $(seq 40); do makoctl mode >/dev/null 2>&1 && { ready=1; break; }; sleep 0.25; done
[ -n "$ready" ] || { echo "no mako"; exit 77; }
KAVRI_TEST_REAL_MAKO=1 "$0" --gtest_filter=MakoRestart.*
)");
    command << "dbus-run-session"
            << "--"
            << "sh"
            << "-c" << script << QCoreApplication::applicationFilePath();
    QProcess child;
    QProcessEnvironment environment;
    environment.insert("PATH", qEnvironmentVariable("PATH"));
    environment.insert("HOME", scratch.path());
    environment.insert("XDG_RUNTIME_DIR", run);
    environment.insert("WLR_BACKENDS", "headless");
    environment.insert("WLR_LIBINPUT_NO_DEVICES", "1");
    environment.insert("WLR_RENDERER", "pixman");
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(command.takeFirst(), command);
    if (!child.waitForFinished(120000))
        child.kill();
    const QByteArray output = child.readAll();
    if (child.exitCode() == 77)
        GTEST_SKIP() << "no headless sway with mako here: " << output.right(400).toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.right(2000).toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.right(2000).toStdString();
}
