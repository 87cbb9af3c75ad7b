// The focus engine's running costs, two figures:
//  - the CPU of the once-a-second road while a session runs (repository tick -> running-session
//    model -> status-bar title -> tray item), per second of session, from many ticks driven on a
//    manual clock and timed in process CPU time;
//  - the longest stall of the GUI thread while do-not-disturb switches on and off against a
//    peer that answers after 2 s (gsettings behind a 2 s delay), sampled by a 1 ms timer;
//  - the GUI thread's CPU for one do-not-disturb toggle (on, then off, each waited for) against
//    the real gsettings, with the preferences in their INI file, after the desktop was found.
//
//   dbus-run-session -- build/bench/focus_bench [ticks]

#include "focus/FocusActionViewModel.h"
#include "focus/FocusDNDHelper.h"
#include "focus/FocusSessionRepository.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"
#include "platform/dnd/DesktopDoNotDisturb.h"
#include "platform/tray/StatusNotifierItem.h"
#include "support/ManualClock.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <ctime>

using namespace kavri;
using namespace std::chrono_literals;

namespace {

double cpuSeconds(clockid_t clock = CLOCK_PROCESS_CPUTIME_ID) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Runs the main loop until `desktop` has no work left.
void settle(const std::shared_ptr<DesktopDoNotDisturb>& desktop) {
    QEventLoop wait;
    desktop->whenIdle([&wait] { wait.quit(); });
    if (desktop->isBusy())
        wait.exec();
}

// The GUI thread's CPU seconds per toggle, averaged over `toggles`.
double guiCpuPerToggle(int toggles) {
    QTemporaryDir dir;
    Preferences::setStore(
        std::make_shared<SettingsPreferenceStore>(dir.filePath(QStringLiteral("kavri.conf"))));
    DesktopDoNotDisturb::Options options;
    options.currentDesktop = QStringLiteral("GNOME");
    options.markerPath = dir.filePath(QStringLiteral("marker"));
    auto desktop = std::make_shared<DesktopDoNotDisturb>(options);
    auto helper = std::make_shared<FocusDNDHelper>(std::make_shared<DoNotDisturbHolders>(desktop));
    helper->start();
    settle(desktop);
    const double start = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    for (int i = 0; i < toggles; ++i) {
        helper->turnOn(DNDFeatureType::focus);
        settle(desktop);
        helper->turnOff(DNDFeatureType::focus);
        settle(desktop);
    }
    const double perToggle = (cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - start) / toggles;
    Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
    return perToggle;
}

class RunningSessionService final : public FocusServicing {
public:
    Publisher<StartReadBack, NetworkingError> startFocus(const FocusStartRequest& request,
                                                         const FocusStartOrigin&) override {
        ProfileActiveFocusSession session;
        session.id = QStringLiteral("fs_bench");
        session.startTime = QStringLiteral("2026-03-10T09:00:00.000Z");
        session.durationInSeconds = request.durationInSeconds;
        session.goal = request.goal;
        return just<StartReadBack, NetworkingError>(StartReadBack{session, true});
    }
    Publisher<StartReadBack, NetworkingError> readBackStart(const FocusStartRequest&,
                                                            const FocusStartOrigin&) override {
        return empty<StartReadBack, NetworkingError>();
    }
    Publisher<ProfileActiveFocusSession, NetworkingError> updateFocus(const FocusUpdateRequest&) override {
        return empty<ProfileActiveFocusSession, NetworkingError>();
    }
    Publisher<EmptyResponse, NetworkingError> endFocus() override {
        return just<EmptyResponse, NetworkingError>(EmptyResponse{});
    }
};

class NoDND final : public FocusDNDHandling {
public:
    Publisher<DNDShortcutState> shortcutStatePublisher() override { return just(DNDShortcutState{}); }
    void checkShortcutInstalled() override {}
    void installShortcut() override {}
    void setEnabled(bool, DNDFeatureType) override {}
    void turnOn(DNDFeatureType) override {}
    void turnOff(DNDFeatureType) override {}
    void keepUntilDecided(DNDFeatureType) override {}
};

// Per second of session: the tick and everything that follows from it.
double secondsOfCpuPerTick(int ticks) {
    auto clock = std::make_shared<test::ManualClock>(QDateTime(QDate(2026, 3, 10), QTime(9, 0), Qt::UTC));
    auto repository = std::make_shared<FocusSessionRepository>(FocusSessionRepository::Dependencies{
        clock, std::make_shared<RunningSessionService>(), std::make_shared<NoDND>(), nullptr, nullptr,
        QStringLiteral("kavri.example")});
    FocusActionViewModel model({repository, nullptr, nullptr, nullptr, nullptr, clock, nullptr});
    StatusNotifierItem item;
    // Hours of session, so no break or end falls inside the run.
    repository->startFocusSession(QStringLiteral("Write the quarterly report"), 24 * 60 * 7,
                                  makeFocusTimeFrames(1, 24 * 60 * 7, 5, true), nullptr);
    auto road = repository->timePipeline().sink([&](qint64) {
        item.setTitle(model.statusBarTitle(20));
        item.setToolTip(model.focusGoal());
    });
    const double start = cpuSeconds();
    for (int i = 0; i < ticks; ++i)
        clock->advance(1s);
    return (cpuSeconds() - start) / ticks;
}

// The longest gap between firings of a 1 ms main-thread timer while do-not-disturb switches on
// and then off, each step answered 2 s late.
qint64 longestStallMs(const QString& slowGsettings) {
    QTemporaryDir dir;
    DesktopDoNotDisturb::Options options;
    options.currentDesktop = QStringLiteral("GNOME");
    options.markerPath = dir.filePath(QStringLiteral("marker"));
    options.gsettingsProgram = slowGsettings;
    auto desktop = std::make_shared<DesktopDoNotDisturb>(options);
    auto helper = std::make_shared<FocusDNDHelper>(std::make_shared<DoNotDisturbHolders>(desktop));
    helper->start();
    QEventLoop wait;
    const auto settle = [&] {
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &wait, [&] {
            if (!desktop->isBusy())
                wait.quit();
        });
        poll.start(10);
        wait.exec();
    };
    settle();

    qint64 longest = 0;
    QElapsedTimer sinceLast;
    QTimer sampler;
    sampler.setTimerType(Qt::PreciseTimer);
    QObject::connect(&sampler, &QTimer::timeout, [&] { longest = std::max(longest, sinceLast.restart()); });
    sinceLast.start();
    sampler.start(1);
    helper->turnOn(DNDFeatureType::focus);
    settle();
    helper->turnOff(DNDFeatureType::focus);
    settle();
    sampler.stop();
    return longest;
}

// The same sampler on an idle loop: what the machine's load alone costs.
qint64 longestIdleGapMs(int ms) {
    qint64 longest = 0;
    QElapsedTimer sinceLast;
    QTimer sampler;
    sampler.setTimerType(Qt::PreciseTimer);
    QObject::connect(&sampler, &QTimer::timeout, [&] { longest = std::max(longest, sinceLast.restart()); });
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    sinceLast.start();
    sampler.start(1);
    loop.exec();
    return longest;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
    const int ticks = argc > 1 ? std::atoi(argv[1]) : 200000;

    const double perTick = secondsOfCpuPerTick(ticks);
    std::printf("once-a-second road: %.2f us of CPU per tick = %.5f %% of one core\n", perTick * 1e6,
                perTick * 100.0);

    QTemporaryDir dir;
    const QString slow = dir.filePath(QStringLiteral("gsettings"));
    QFile script(slow);
    script.open(QIODevice::WriteOnly);
    script.write("#!/bin/sh\nsleep 2\nexec gsettings \"$@\"\n");
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    QElapsedTimer switching;
    switching.start();
    const qint64 stall = longestStallMs(slow);
    const qint64 took = switching.elapsed();
    std::printf("do-not-disturb against a peer answering after 2 s: longest GUI-thread stall %lld ms "
                "(switching took %lld ms)\n",
                static_cast<long long>(stall), static_cast<long long>(took));
    std::printf("idle loop for as long: longest gap %lld ms\n",
                static_cast<long long>(longestIdleGapMs(int(took))));
    std::printf("do-not-disturb toggle (on and off) against gsettings: %.2f ms of GUI-thread CPU\n",
                guiCpuPerToggle(20) * 1e3);
    return 0;
}
