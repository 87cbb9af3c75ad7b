/*
 * Answers the probe and both switches by running dunstctl; change reads the paused state before it
 * writes, so a dunst already in the wanted state is left alone.
 */
#include "platform/dnd/DunstDndBackend.h"

#include "platform/dnd/ProgramRun.h"

namespace kavri::dnd {

DunstDndBackend::DunstDndBackend(QString program)
    : program_(std::move(program)) {}

void DunstDndBackend::probe(std::function<void(bool)> done) {
    // An exit code of 0 alone is not enough: the output must also read true or false.
    runProgram(program_, {QStringLiteral("is-paused")},
               [done](bool ok, const QString& output) { done(ok && booleanOutput(output).has_value()); });
}

void DunstDndBackend::change(bool paused, std::function<void(SwitchResult)> done) {
    setThroughProgram(
        program_, {QStringLiteral("is-paused")}, booleanOutput, paused,
        {QStringLiteral("set-paused"), paused ? QStringLiteral("true") : QStringLiteral("false")},
        std::move(done));
}

void DunstDndBackend::switchOn(std::function<void(SwitchResult)> done) {
    change(true, std::move(done));
}

void DunstDndBackend::switchOff(std::function<void(SwitchResult)> done) {
    change(false, std::move(done));
}

} // namespace kavri::dnd
