/*
 * Runs one program per call, blocking the calling thread until it ends or the limit passes.
 */
#include "core/ShellExecutor.h"

#include <QProcess>

namespace kavri {

ShellExecutor::ShellExecutor(std::chrono::milliseconds limit)
    : limit_(limit) {}

std::optional<QString> ShellExecutor::run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // A program that reads input gets end of file at once instead of waiting.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments, QIODevice::ReadOnly);
    if (!process.waitForStarted())
        return std::nullopt;
    if (!process.waitForFinished(static_cast<int>(limit_.count()))) {
        process.kill();
        // kill() does not wait, so this lets the process end before its output is read.
        process.waitForFinished();
    }
    return QString::fromUtf8(process.readAll());
}

} // namespace kavri
