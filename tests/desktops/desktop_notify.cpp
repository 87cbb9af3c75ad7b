// Kavri's notices from a process of their own, for the desktop scenarios and the toast's desktop
// check (tests/notifications/toast-desktop.sh):
//   desktop_notify          a focus break's notification on the session's server: prints "notified"
//                           once the server took it, then "skipped" once its Skip button reached
//                           this process (or "not skipped" after 60 s, exiting 1)
//   desktop_notify --sent   the same notification; exits once the server took it
//   desktop_notify --toast  the goal reminder's toast, on the display the app would choose; prints
//                           "shown", then "closed" once it was closed (or after 60 s)
//   desktop_notify --toasts N on|off MS
//                           N goal reminder toasts 0.7 s apart, each closing the one before, with
//                           the notification sound on or off; prints "shown N" and keeps the last
//                           until it is closed or MS milliseconds have passed

#include "app/ProcessSetup.h"
#include "core/PreferenceKeys.h"
#include "focus/FocusBreakSkipping.h"
#include "notifications/ToastDispatcher.h"
#include "notifications/UserNotificationCenter.h"
#include "platform/Clock.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"
#include "platform/notifications/FreedesktopNotificationCenter.h"
#include "platform/sound/SoundProcessPlayer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QWidget>

#include <cstdio>
#include <functional>

using namespace kavri;

namespace {

// The running session as the notification's skip action reaches it.
class PrintingSkipper final : public FocusBreakSkipping {
public:
    bool skipped = false;
    void skipBreakOrEndSession() override {
        skipped = true;
        std::printf("skipped\n");
        std::fflush(stdout);
    }
};

bool waitFor(const std::function<bool()>& done, QDeadlineTimer deadline) {
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return done();
}

} // namespace

int showToast() {
    ToastDispatcher toasts({});
    toasts.showGoalSettingReminder(nullptr, nullptr);
    std::printf("shown\n");
    std::fflush(stdout);
    waitFor([&] { return !toasts.window() || !toasts.window()->isVisible(); }, QDeadlineTimer(60000));
    std::printf("closed\n");
    return 0;
}

int showToasts(int count, bool soundOn, int stayMs) {
    Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
    Preferences::set(PreferenceKeys::playSoundForNotificationsEnabled, soundOn);
    ToastDispatcher toasts({std::make_shared<SoundProcessPlayer>(), nullptr, nullptr, nullptr});
    for (int i = 0; i < count; ++i) {
        toasts.showGoalSettingReminder(nullptr, nullptr);
        waitFor([] { return false; }, QDeadlineTimer(700));
    }
    std::printf("shown %d\n", count);
    std::fflush(stdout);
    waitFor([&] { return !toasts.window() || !toasts.window()->isVisible(); }, QDeadlineTimer(stayMs));
    return 0;
}

int notify(bool untilSkipped) {
    auto skipper = std::make_shared<PrintingSkipper>();
    auto center = std::make_shared<UserNotificationCenter>(UserNotificationCenter::Dependencies{
        std::make_shared<FreedesktopNotificationCenter>(), std::make_shared<SystemClock>(), nullptr,
        [skipper] { return skipper; }, nullptr});
    center->start();
    center->registerFocusCategory();
    bool sent = false;
    center->sendFocusNotification(
        QStringLiteral("Time for a break"),
        QStringLiteral("Five minutes away from the screen. Skip it if you are in the flow."),
        [&] { sent = true; });
    if (!waitFor([&] { return sent; }, QDeadlineTimer(5000)))
        return 1;
    std::printf("notified\n");
    std::fflush(stdout);
    if (!untilSkipped)
        return 0;
    if (waitFor([&] { return skipper->skipped; }, QDeadlineTimer(60000)))
        return 0;
    std::printf("not skipped\n");
    return 1;
}

int main(int argc, char** argv) {
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    const bool toasts = mode == "--toast" || mode == "--toasts";
    // The toasts on the display the app takes (X11 wherever an X display exists), set up as the
    // app is; the notification needs none.
    if (!toasts && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ProcessSetup setup(argc, argv);
    QApplication app(setup.argc(), setup.argv());
    if (mode == "--toast")
        return showToast();
    if (mode == "--toasts" && argc > 4)
        return showToasts(QByteArray(argv[2]).toInt(), QByteArray(argv[3]) == "on",
                          QByteArray(argv[4]).toInt());
    return notify(mode != "--sent");
}
