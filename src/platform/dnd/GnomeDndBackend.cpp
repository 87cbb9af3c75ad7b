#include "platform/dnd/GnomeDndBackend.h"

#include "platform/dnd/ProgramRun.h"

namespace kavri::dnd {

namespace {

const QString schema = QStringLiteral("org.gnome.desktop.notifications");
const QString key = QStringLiteral("show-banners");

void setShowBanners(const QString& program, bool showBanners, std::function<void(SwitchResult)> done) {
    setThroughProgram(
        program, {QStringLiteral("get"), schema, key}, booleanOutput, showBanners,
        {QStringLiteral("set"), schema, key, showBanners ? QStringLiteral("true") : QStringLiteral("false")},
        std::move(done));
}

} // namespace

GnomeDndBackend::GnomeDndBackend(QString program)
    : program_(std::move(program)) {}

void GnomeDndBackend::probe(std::function<void(bool)> done) {
    runProgram(program_, {QStringLiteral("range"), schema, key},
               [done](bool ok, const QString&) { done(ok); });
}

void GnomeDndBackend::switchOn(std::function<void(SwitchResult)> done) {
    setShowBanners(program_, false, std::move(done));
}

void GnomeDndBackend::switchOff(std::function<void(SwitchResult)> done) {
    setShowBanners(program_, true, std::move(done));
}

} // namespace kavri::dnd
