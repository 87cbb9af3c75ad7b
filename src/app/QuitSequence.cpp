/*
 * Takes a quit from the user's click or a signal to the end of the process. The click path logs,
 * asks the focus owner to end its session and calls terminate from the first callback or timer to
 * arrive. The signal path crosses from the handler to the main loop over a socket pair kept for
 * the whole process. Do-not-disturb is undone by pumping events until the switch is idle or time
 * is up.
 */
#include "app/QuitSequence.h"

#include "account/FocusSessionRegistering.h"
#include "platform/dnd/DoNotDisturbSwitching.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace kavri {

void runQuitSequence(const QString& page, const std::shared_ptr<FocusSessionRegistering>& focus,
                     const std::function<void()>& terminate, const AnalyticsLogger& log,
                     std::chrono::milliseconds answerBound) {
    log(QStringLiteral("quitClicked"), {{QStringLiteral("page"), page}});
    if (!focus) {
        terminate();
        return;
    }
    // Whichever comes first, the answer or the bound, terminates; the other is ignored.
    auto once = std::make_shared<std::function<void()>>(terminate);
    // Both callbacks and the timer share one slot, emptied before the function in it runs, so a
    // later call, even one from inside terminate, finds null and does nothing.
    const auto leave = [once] {
        if (const auto pending = std::exchange(*once, nullptr))
            pending();
    };
    // Owned by the application, as this function returns before the answer comes.
    auto* bound = new QTimer(QCoreApplication::instance());
    bound->setSingleShot(true);
    QObject::connect(bound, &QTimer::timeout, bound, [leave, bound] {
        bound->deleteLater();
        leave();
    });
    bound->start(answerBound);
    focus->endFocusSession(true, leave, leave);
}

void undoDoNotDisturbBeforeLeaving(DoNotDisturbSwitching& doNotDisturb, std::chrono::milliseconds bound) {
    doNotDisturb.setSilenced(false);
    // Events are handled directly rather than in a nested loop: once the application's loop
    // was told to exit, a nested loop would return at once.
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer wake;
    // WaitForMoreEvents sleeps until something arrives; this tick wakes it so the bound is checked
    // about every 20 ms even when nothing else happens.
    wake.start(std::chrono::milliseconds(20));
    while (doNotDisturb.isBusy() && elapsed.elapsed() < bound.count())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

namespace {

int signalPipe[2] = {-1, -1};

// Runs in signal context, where only async-signal-safe calls such as write are allowed; no Qt
// here.
void onSignal(int number) {
    const char byte = char(number);
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

} // namespace

void leaveEventLoops() {
    QCoreApplication::exit(0);
}

void quitOnTerminationSignals(std::function<void()> quit) {
    // Without the pair no handler is installed, and the signals keep the action they had.
    if (signalPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [quit] {
        char byte = 0;
        [[maybe_unused]] const auto read = ::read(signalPipe[0], &byte, 1);
        quit();
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(number, &action, nullptr);
}

} // namespace kavri
