/*
 * Maps silencing to one named mode: change lists the active modes through makoctl, then adds or
 * removes that one only when the list does not already match the wanted state.
 */
#include "platform/dnd/MakoDndBackend.h"

#include "platform/dnd/ProgramRun.h"

namespace kavri::dnd {

namespace {

const QString mode = QStringLiteral("do-not-disturb");

} // namespace

MakoDndBackend::MakoDndBackend(QString program)
    : program_(std::move(program)) {}

void MakoDndBackend::probe(std::function<void(bool)> done) {
    runProgram(program_, {QStringLiteral("mode")}, [done](bool ok, const QString&) { done(ok); });
}

void MakoDndBackend::change(bool silenced, std::function<void(SwitchResult)> done) {
    // "mode" prints one active mode a line.
    const auto active = [](const QString& output) -> std::optional<bool> {
        // Whole lines are compared, so a mode called do-not-disturb-2 does not count. This gives
        // true or false for whatever was printed, so only a failed run makes the reading fail.
        return output.split(QLatin1Char('\n')).contains(mode);
    };
    setThroughProgram(program_, {QStringLiteral("mode")}, active, silenced,
                      {QStringLiteral("mode"), silenced ? QStringLiteral("-a") : QStringLiteral("-r"), mode},
                      std::move(done));
}

void MakoDndBackend::switchOn(std::function<void(SwitchResult)> done) {
    change(true, std::move(done));
}

void MakoDndBackend::switchOff(std::function<void(SwitchResult)> done) {
    change(false, std::move(done));
}

} // namespace kavri::dnd
