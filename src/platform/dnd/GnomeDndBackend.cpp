#include "platform/dnd/GnomeDndBackend.h"

#include "platform/dnd/ProgramRun.h"

#include <QObject>
#include <QThread>

namespace kavri::dnd {

namespace {

const QString schema = QStringLiteral("org.gnome.desktop.notifications");
const QString key = QStringLiteral("show-banners");

} // namespace

GnomeDndBackend::GnomeDndBackend(QString program)
    : program_(std::move(program))
    , home_(std::make_unique<QObject>())
    , worker_(std::make_unique<QThread>())
    , workerContext_(std::make_unique<QObject>()) {
    worker_->setObjectName(QStringLiteral("gsettings"));
    workerContext_->moveToThread(worker_.get());
    worker_->start();
}

GnomeDndBackend::~GnomeDndBackend() {
    // Every step there waits without blocking, so the loop ends at once; a program still running
    // is left to finish by itself.
    worker_->quit();
    worker_->wait();
}

template <class Result>
void GnomeDndBackend::onWorker(std::function<void(std::function<void(Result)>)> job,
                               std::function<void(Result)> done) {
    QObject* home = home_.get();
    QMetaObject::invokeMethod(
        workerContext_.get(),
        [job = std::move(job), done = std::move(done), home] {
            // The worker is stopped before `home` goes, so it is still there.
            job([done, home](Result result) {
                QMetaObject::invokeMethod(
                    home, [done, result] { done(result); }, Qt::QueuedConnection);
            });
        },
        Qt::QueuedConnection);
}

void GnomeDndBackend::setShowBanners(bool showBanners, std::function<void(SwitchResult)> done) {
    const QString program = program_;
    onWorker<SwitchResult>(
        [program, showBanners](std::function<void(SwitchResult)> report) {
            setThroughProgram(program, {QStringLiteral("get"), schema, key}, booleanOutput, showBanners,
                              {QStringLiteral("set"), schema, key,
                               showBanners ? QStringLiteral("true") : QStringLiteral("false")},
                              std::move(report));
        },
        std::move(done));
}

void GnomeDndBackend::probe(std::function<void(bool)> done) {
    const QString program = program_;
    onWorker<bool>(
        [program](std::function<void(bool)> report) {
            runProgram(program, {QStringLiteral("range"), schema, key},
                       [report](bool ok, const QString&) { report(ok); });
        },
        std::move(done));
}

void GnomeDndBackend::switchOn(std::function<void(SwitchResult)> done) {
    setShowBanners(false, std::move(done));
}

void GnomeDndBackend::switchOff(std::function<void(SwitchResult)> done) {
    setShowBanners(true, std::move(done));
}

} // namespace kavri::dnd
