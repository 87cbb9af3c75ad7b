/*
 * Polls the child's state under QTest::qWaitFor() instead of blocking in waitForFinished(), so
 * this process goes on handling events meanwhile.
 */
#include "support/ProcessRunner.h"

#include <QProcess>
#include <QTest>

namespace kavri::test {

int runProcess(const QString& program, const QStringList& arguments, std::chrono::milliseconds deadline,
               QString* standardOutput) {
    QProcess process;
    process.start(program, arguments);
    const bool finished = QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; },
                                          static_cast<int>(deadline.count()));
    if (!finished) {
        process.kill();
        // Reaps the killed child, waiting at most one second, before the QProcess is destroyed.
        process.waitForFinished(1000);
        return -1;
    }
    // A crashed child's output is still handed over; after a timeout the caller's string stays
    // untouched.
    if (standardOutput)
        *standardOutput = QString::fromUtf8(process.readAllStandardOutput());
    if (process.error() == QProcess::FailedToStart || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

} // namespace kavri::test
