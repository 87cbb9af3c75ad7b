#pragma once

// The focus session on the real switches: dconf and xfconfd on a bus of their own, a run of the
// application's parts that decide the silence, and a watch on the switch as another client of the
// desktop's settings would keep it. A run may be a process of its own, ended by SIGKILL.

#include "account/ProfileRefreshDuringFocus.h"
#include "account/UserService.h"
#include "api/BackendClockOffset.h"
#include "api/HTTPService.h"
#include "api/TokenRefresher.h"
#include "api/TokenStorage.h"
#include "focus/FocusDNDHelper.h"
#include "focus/FocusService.h"
#include "focus/FocusSessionRepository.h"
#include "local-backend/LocalBackend.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"
#include "platform/dnd/DesktopDoNotDisturb.h"
#include "support/Await.h"
#include "support/ChildSession.h"
#include "support/FocusStartOutcomes.h"
#include "support/GnomeBanners.h"
#include "support/ManualClock.h"
#include "support/MemoryKeychain.h"
#include "support/XfconfReader.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace kavri::test {

using namespace std::chrono_literals;

inline constexpr const char* desktopBusChildVariable = "KAVRI_DND_RESTART_CHILD";
inline constexpr const char* firstRunVariable = "KAVRI_DND_RESTART_FIRST_RUN";

// What both runs share, handed to the first run in its environment.
struct RunSetup {
    QString desktop;     // "GNOME" or "XFCE"
    QString apiBaseUrl;  // the local back-end of the test
    QString accessToken; // the signed-in user's pair
    QString refreshToken;
    QString preferences;            // the preferences file, kept over the kill
    QString marker;                 // the switch's marker file
    bool fetchedAfterStart = false; // the first run fetched the profile after the start

    QProcessEnvironment environment() const {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(firstRunVariable, QStringLiteral("1"));
        e.insert("KAVRI_DND_DESKTOP", desktop);
        e.insert("KAVRI_DND_API", apiBaseUrl);
        e.insert("KAVRI_DND_ACCESS", accessToken);
        e.insert("KAVRI_DND_REFRESH", refreshToken);
        e.insert("KAVRI_DND_PREFERENCES", preferences);
        e.insert("KAVRI_DND_MARKER", marker);
        e.insert("KAVRI_DND_FETCHED_AFTER_START", fetchedAfterStart ? "1" : "0");
        return e;
    }
    // A run against `backend` signed in with `pair`, its files in `dir`.
    static RunSetup on(const QString& desktop, const backend::LocalBackend& backend,
                       const backend::TokenPair& pair, const QTemporaryDir& dir,
                       bool fetchedAfterStart = false) {
        return {desktop,
                QString::fromStdString(backend.apiBaseUrl()),
                QString::fromStdString(pair.accessToken),
                QString::fromStdString(pair.refreshToken),
                dir.filePath("kavri.conf"),
                dir.filePath("dnd-switched"),
                fetchedAfterStart};
    }
    static RunSetup fromEnvironment() {
        return {qEnvironmentVariable("KAVRI_DND_DESKTOP"),
                qEnvironmentVariable("KAVRI_DND_API"),
                qEnvironmentVariable("KAVRI_DND_ACCESS"),
                qEnvironmentVariable("KAVRI_DND_REFRESH"),
                qEnvironmentVariable("KAVRI_DND_PREFERENCES"),
                qEnvironmentVariable("KAVRI_DND_MARKER"),
                qEnvironmentVariable("KAVRI_DND_FETCHED_AFTER_START") == "1"};
    }
};

// One process's parts that decide the silence, as the container wires them: the user service
// (which hands a fetched session to the repository), the focus repository with the back-end's
// clock as the answers tell it, one switch, and the profile asked for while a session shows.
struct AppRun {
    // The back-end stamps sessions with the real time: by default the clock starts there.
    explicit AppRun(const RunSetup& setup, const QDateTime& startsAt = QDateTime::currentDateTimeUtc())
        : clock(std::make_shared<ManualClock>(startsAt)) {
        Preferences::setStore(std::make_shared<SettingsPreferenceStore>(setup.preferences));
        ApiConfiguration api;
        api.apiBaseUrl = QUrl(setup.apiBaseUrl);
        api.apiKey = QStringLiteral("dnd-restart-key");
        tokens = std::make_shared<TokenStorage>(std::make_shared<MemoryKeychain>());
        session = std::make_shared<HttpSession>(clock);
        backendClock = std::make_shared<BackendClockOffset>(clock);
        const auto refresher = std::make_shared<TokenRefresher>(session, tokens, api);
        const auto http = std::make_shared<HTTPService>(session, tokens, refresher, api, backendClock);
        DesktopDoNotDisturb::Options options;
        options.currentDesktop = setup.desktop;
        options.markerPath = setup.marker;
        switcher = std::make_shared<DesktopDoNotDisturb>(options);
        helper = std::make_shared<FocusDNDHelper>(std::make_shared<DoNotDisturbHolders>(switcher));
        helper->start();
        repository = std::make_shared<FocusSessionRepository>(FocusSessionRepository::Dependencies{
            clock, std::make_shared<FocusService>(http, backendClock), helper, nullptr, [](const QString&) {},
            QStringLiteral("kavri.example"), backendClock});
        users = std::make_shared<UserService>(
            http, tokens, clock, [r = repository] { return r; }, [] { return nullptr; });
        refresh = std::make_shared<ProfileRefreshDuringFocus>(users, repository, clock);
        refresh->start();
        EXPECT_TRUE(waitUntil([this] { return tokens->isLoaded(); }));
        EXPECT_TRUE(await(tokens->saveTokens(setup.accessToken, setup.refreshToken)).finished);
    }
    ~AppRun() {
        refresh.reset();
        users.reset();
        repository.reset();
        session.reset();
    }
    bool settle() const {
        return waitUntil([this] { return !switcher->isBusy(); }, 20s);
    }
    bool fetchProfile() {
        const auto fetched = await(users->fetchProfile(QStringLiteral("a test")));
        return fetched.values.size() == 1 && fetched.values[0].isSuccess();
    }
    bool startSession(const QString& goal = QStringLiteral("Report"), qint64 minutes = 25) {
        bool started = false;
        repository->startFocusSession(goal, minutes, {}, whenStarted([&] { started = true; }));
        return waitUntil([&] { return started; });
    }
    bool stopSession() {
        bool stopped = false;
        repository->endFocusSession(
            true, [&] { stopped = true; }, [] {});
        return waitUntil([&] { return stopped; });
    }
    QString shownSessionId() const {
        const auto& shown = repository->currentFocusSessionSubject().value();
        return shown ? shown->id : QString();
    }

    std::shared_ptr<ManualClock> clock;
    std::shared_ptr<TokenStorage> tokens;
    std::shared_ptr<HttpSession> session;
    std::shared_ptr<BackendClockOffset> backendClock;
    std::shared_ptr<DesktopDoNotDisturb> switcher;
    std::shared_ptr<FocusDNDHelper> helper;
    std::shared_ptr<FocusSessionRepository> repository;
    std::shared_ptr<UserService> users;
    std::shared_ptr<ProfileRefreshDuringFocus> refresh;
};

// The first run of a restart, in a process of its own: the test `test` of this binary, with
// `setup` in its environment.
struct FirstRun {
    FirstRun(const RunSetup& setup, const QString& test) {
        process.setProcessEnvironment(setup.environment());
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=" + test});
    }
    // It ended by SIGKILL (killThisRun) after saying `line`.
    ::testing::AssertionResult killedAfterSaying(const char* line) {
        if (!process.waitForFinished(60000))
            return ::testing::AssertionFailure() << "the first run is still running";
        const QByteArray output = process.readAll();
        if (process.exitStatus() != QProcess::CrashExit || !output.contains(line))
            return ::testing::AssertionFailure() << output.toStdString();
        return ::testing::AssertionSuccess();
    }
    QProcess process;
};

// Ends the first run as a crash would, once it told the test `line`.
[[noreturn]] inline void killThisRun(const char* line) {
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    std::raise(SIGKILL);
    std::abort();
}

inline bool silenced(const QString& desktop) {
    return desktop == QLatin1String("GNOME") ? gnomeShowBanners() == "false" : xfceDoNotDisturb() == true;
}

inline void setSilenced(const QString& desktop, bool on) {
    if (desktop == QLatin1String("GNOME"))
        setGnomeShowBanners(!on);
    else
        QProcess::execute("xfconf-query", {"-c", "xfce4-notifyd", "-p", "/do-not-disturb", "-n", "-t", "bool",
                                           "-s", on ? "true" : "false"});
}

// Watches the desktop's switch as another client of its settings would, with the monitor the
// desktop's own tools offer; each write of the switch is one line.
class SwitchMonitor {
public:
    explicit SwitchMonitor(const QString& desktop)
        : gnome_(desktop == QLatin1String("GNOME")) {
        if (gnome_)
            monitor_.start("gsettings", {"monitor", "org.gnome.desktop.notifications"});
        else
            monitor_.start("xfconf-query", {"-c", "xfce4-notifyd", "-m"});
    }
    ~SwitchMonitor() {
        monitor_.kill();
        monitor_.waitForFinished(5000);
    }
    // Writes another key of the same settings until the monitor reports it: every write made
    // before has been reported then, and the switch's writes are counted from there.
    bool mark() {
        const QString sentinel =
            gnome_ ? QStringLiteral("show-in-lock-screen") : QStringLiteral("/kavri-test-sentinel");
        const auto seen = [this, &sentinel] {
            read();
            return lines_.filter(sentinel).size();
        };
        const qsizetype before = seen();
        for (int i = 0; i < 20; ++i) {
            if (gnome_)
                QProcess::execute("gsettings", {"set", "org.gnome.desktop.notifications", sentinel,
                                                i % 2 ? "true" : "false"});
            else
                QProcess::execute("xfconf-query", {"-c", "xfce4-notifyd", "-p", sentinel, "-n", "-t", "int",
                                                   "-s", QString::number(i)});
            if (waitUntil([&] { return seen() > before; }, 500ms)) {
                marked_ = allSwitchWrites().size();
                return true;
            }
        }
        return false;
    }
    // The writes of the switch reported since the mark, one a line.
    std::vector<std::string> switchWrites() {
        read();
        const QStringList all = allSwitchWrites();
        std::vector<std::string> writes;
        for (qsizetype i = marked_; i < all.size(); ++i)
            writes.push_back(all[i].toStdString());
        return writes;
    }

private:
    void read() {
        lines_ << QString::fromUtf8(monitor_.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    }
    QStringList allSwitchWrites() const {
        return lines_.filter(gnome_ ? QStringLiteral("show-banners") : QStringLiteral("/do-not-disturb"));
    }

    bool gnome_;
    QProcess monitor_;
    QStringList lines_;
    qsizetype marked_ = 0;
};

// The first program these tests need that is not installed; none when all are.
inline const char* missingDesktopTool() {
    for (const char* program : {"dbus-run-session", "gsettings", "xfconf-query"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
            return program;
    return nullptr;
}

// Runs the tests `filter` names again in a child session whose bus activates dconf and xfconfd,
// which keep their settings under a configuration folder of that run alone.
inline void runOnDesktopBus(const char* filter) {
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    runInChildSession(
        filter,
        {{desktopBusChildVariable, "1"}, {"XDG_CONFIG_HOME", config.path()}, {"GSETTINGS_BACKEND", "dconf"}},
        {"ca.desrt.dconf", "org.xfce.Xfconf"});
}

} // namespace kavri::test

// In the test's own process: runs the tests `filter` names in the child session and ends there;
// in that child, the test goes on.
#define RUN_ON_DESKTOP_BUS(filter)                                                                           \
    if (!qEnvironmentVariableIsSet(kavri::test::desktopBusChildVariable)) {                                  \
        if (const char* missing = kavri::test::missingDesktopTool())                                         \
            GTEST_SKIP() << "needs " << missing;                                                             \
        kavri::test::runOnDesktopBus(filter);                                                                \
        return;                                                                                              \
    }
