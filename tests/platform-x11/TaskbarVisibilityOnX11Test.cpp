/*
 * Checks on a real X server that hiding the application from the taskbar marks windows already
 * open as well as those opened later, and that showing it again clears the mark. The state is read
 * back through xprop, so it is what the server holds and not what Qt believes. Changes arrive with
 * a delay, so the checks poll through waitFor(), which keeps Qt's events running meanwhile.
 * Openbox is started when installed; without it the same steps run unmanaged.
 */
#include "support/TestDisplay.h"

#include "platform/taskbar/X11TaskbarVisibility.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>

#include <gtest/gtest.h>

using namespace kavri;

namespace {

// The window's _NET_WM_STATE as xprop prints it.
QString netWmState(const QWidget& window) {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {"-id", QString::number(window.winId()), "_NET_WM_STATE"});
    if (!xprop.waitForFinished(5000))
        return QStringLiteral("xprop timed out");
    return QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
}

// Lets the X server and the window manager catch up, at most `ms`, until `done` holds.
template <class F> bool waitFor(F done, int ms = 3000) {
    // The limit is looked at only between calls of done(), so a slow condition can overrun it. The
    // last call after the loop decides the result.
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// A window manager for the test, when one is installed.
class WindowManager {
public:
    WindowManager() {
        if (QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty())
            return;
        process_.start(QStringLiteral("openbox"), {"--sm-disable"});
        process_.waitForStarted(3000);
        // The condition never holds, so this is a plain 300 ms pause: a started process is not yet
        // a window manager in charge of the display.
        waitFor([] { return false; }, 300);
    }
    ~WindowManager() {
        // Covers both an openbox that was never started and one that has already exited.
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.terminate();
        if (!process_.waitForFinished(3000))
            process_.kill();
    }

private:
    QProcess process_;
};

} // namespace

TEST(TaskbarVisibilityOnX11, HiddenMarksOpenAndNewWindowsAndShownClearsThem) {
    SKIP_WITHOUT_TEST_DISPLAY();
    // Declared first and so destroyed last, after the windows it manages are gone.
    WindowManager windowManager;
    X11TaskbarVisibility taskbar;
    QWidget open;
    open.resize(200, 100);
    open.show();
    waitFor([&] { return open.isVisible(); });

    taskbar.setShownInTaskbar(false);
    EXPECT_TRUE(waitFor([&] { return netWmState(open).contains("_NET_WM_STATE_SKIP_TASKBAR"); }))
        << netWmState(open).toStdString();
    EXPECT_TRUE(netWmState(open).contains("_NET_WM_STATE_SKIP_PAGER"));

    // Opened after the call, with no second one, so the taskbar object has to notice new windows
    // by itself.
    QWidget later;
    later.resize(200, 100);
    later.show();
    EXPECT_TRUE(waitFor([&] { return netWmState(later).contains("_NET_WM_STATE_SKIP_TASKBAR"); }))
        << netWmState(later).toStdString();

    taskbar.setShownInTaskbar(true);
    EXPECT_TRUE(waitFor([&] { return !netWmState(open).contains("SKIP_TASKBAR"); }))
        << netWmState(open).toStdString();
}
