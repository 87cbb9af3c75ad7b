/*
 * Starts a program detached through QProcess and turns a failure into false plus an optional
 * message.
 */
#include "platform/ProcessLauncher.h"

#include <QProcess>

namespace kavri {

bool DetachedProcessLauncher::startDetached(const QString& program, const QStringList& arguments,
                                            QString* error) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    if (process.startDetached())
        return true;
    // A null error is allowed; the reason is then dropped.
    if (error)
        *error = process.errorString();
    return false;
}

} // namespace kavri
