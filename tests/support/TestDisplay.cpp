#include "support/TestDisplay.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

// Runs before the test main creates the application, so it connects to the test display.
const bool displayChosen = [] {
    const QByteArray display = qgetenv("KAVRI_TEST_DISPLAY");
    if (display.isEmpty())
        return false;
    qputenv("DISPLAY", display);
    qputenv("QT_QPA_PLATFORM", "xcb");
    return true;
}();

} // namespace

namespace kavri::test {

bool onTestDisplay() {
    return displayChosen && QGuiApplication::platformName() == QLatin1String("xcb");
}

bool windowManagerRuns() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    const char name[] = "_NET_SUPPORTING_WM_CHECK";
    auto* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
    if (!atom)
        return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    auto* property = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
    free(atom);
    if (!property || xcb_get_property_value_length(property) != 4) {
        free(property);
        return false;
    }
    const xcb_window_t announced = *static_cast<xcb_window_t*>(xcb_get_property_value(property));
    free(property);
    auto* attributes = xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, announced), nullptr);
    const bool exists = attributes != nullptr;
    free(attributes);
    return exists;
}

bool openboxInstalled() {
    return !QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty();
}

ChildTestRun runUnderOpenbox(const QString& filter) {
    constexpr int startLimitMs = 5000;
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("mousemove"), QStringLiteral("1"), QStringLiteral("1")});
    QProcess windowManager;
    windowManager.setStandardOutputFile(QProcess::nullDevice());
    windowManager.setStandardErrorFile(QProcess::nullDevice());
    windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    ChildTestRun run;
    if (!windowManager.waitForStarted(startLimitMs))
        return run;
    QTest::qWait(500);

    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
    run.finished = child.waitForFinished(60000);
    run.exitCode = child.exitCode();
    run.output = child.readAll().toStdString();
    windowManager.terminate();
    windowManager.waitForFinished(startLimitMs);
    return run;
}

} // namespace kavri::test
