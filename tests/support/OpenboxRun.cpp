/*
 * Reruns this test executable with a gtest filter in a child process while an openbox runs beside
 * it, then reports how the child ended and what it printed.
 */
#include "support/OpenboxRun.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace kavri::test {

bool openboxInstalled() {
    return !QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty();
}

ChildTestRun runUnderOpenbox(const QString& filter, const QStringList& environment) {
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
    // waitForStarted() says only that the process runs; the pause leaves openbox time to become
    // the display's window manager.
    QTest::qWait(500);

    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment childEnvironment = QProcessEnvironment::systemEnvironment();
    // Only the first '=' splits an entry: "A=b=c" sets A to "b=c". An entry replaces a system
    // variable of the same name.
    for (const QString& entry : environment)
        childEnvironment.insert(entry.section('=', 0, 0), entry.section('=', 1));
    child.setProcessEnvironment(childEnvironment);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
    run.finished = child.waitForFinished(60000);
    run.exitCode = child.exitCode();
    run.output = child.readAll().toStdString();
    windowManager.terminate();
    windowManager.waitForFinished(startLimitMs);
    return run;
}

} // namespace kavri::test
