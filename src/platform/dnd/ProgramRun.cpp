/*
 * Runs a helper program without blocking and reports its end through a callback. setThroughProgram
 * builds on runProgram: it reads, compares and only then sets, as two runs one after the other.
 * Each run has its own limit of 5000 ms, so a switch can take about 10 seconds before it fails.
 */
#include "platform/dnd/ProgramRun.h"

#include "platform/dnd/DndBackend.h"

#include <QProcess>
#include <QTimer>

#include <memory>

namespace kavri::dnd {

void runProgram(const QString& program, const QStringList& arguments,
                std::function<void(bool, const QString&)> done) {
    auto* process = new QProcess();
    process->setStandardInputFile(QProcess::nullDevice());
    // Exit, failed start and time-out can each call finish, and a killed program may still emit
    // finished; the shared flag lets only the first one reach done.
    auto finished = std::make_shared<bool>(false);
    auto finish = [process, finished, done, program](bool ok) {
        if (*finished)
            return;
        *finished = true;
        const QString output = QString::fromUtf8(process->readAllStandardOutput()).trimmed();
        const QByteArray errors = process->readAllStandardError().trimmed();
        if (!ok)
            qWarning("do-not-disturb: %s failed: %s", qPrintable(program), errors.constData());
        process->deleteLater();
        done(ok, output);
    };
    QObject::connect(process, &QProcess::finished, process, [finish](int code, QProcess::ExitStatus status) {
        finish(status == QProcess::NormalExit && code == 0);
    });
    // A program that cannot start never emits finished, so it is reported here; a crash does emit
    // it and is left to the handler above.
    QObject::connect(process, &QProcess::errorOccurred, process, [finish](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            finish(false);
    });
    QTimer::singleShot(callTimeoutMs, process, [process, finish] {
        process->kill();
        finish(false);
    });
    process->start(program, arguments);
}

void setThroughProgram(const QString& program, const QStringList& readArguments,
                       std::function<std::optional<bool>(const QString&)> parse, bool wanted,
                       const QStringList& setArguments, std::function<void(SwitchResult)> done) {
    // Captured by value: the references passed in may be gone by the time the program ends.
    runProgram(program, readArguments, [=](bool ok, const QString& output) {
        const auto current = ok ? parse(output) : std::nullopt;
        if (!current) {
            done(SwitchResult::failed);
            return;
        }
        if (*current == wanted) {
            done(SwitchResult::alreadyThere);
            return;
        }
        runProgram(program, setArguments, [done](bool set, const QString&) {
            done(set ? SwitchResult::switched : SwitchResult::failed);
        });
    });
}

// The exact comparison relies on runProgram having trimmed the line end.
std::optional<bool> booleanOutput(const QString& output) {
    if (output == QLatin1String("true"))
        return true;
    if (output == QLatin1String("false"))
        return false;
    return std::nullopt;
}

} // namespace kavri::dnd
