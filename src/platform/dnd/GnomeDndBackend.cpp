#include "platform/dnd/GnomeDndBackend.h"

#include "platform/dnd/ProgramRun.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <utility>

namespace kavri::dnd {

namespace {

const QString schema = QStringLiteral("org.gnome.desktop.notifications");
const QString key = QStringLiteral("show-banners");

} // namespace

GnomeDndBackend::GnomeDndBackend(QString program)
    : program_(std::move(program))
    , waiting_(std::make_shared<Waiting>())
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
    // `done` stays on this thread: what it holds (often the backend's owner) must never be let go
    // of, and so destroyed, on the worker. Answers come back through the application object, which
    // outlives every backend; one that finds the backend gone is dropped.
    const quint64 id = waiting_->next++;
    waiting_->calls.emplace(
        id, [done = std::move(done)](const std::any& result) { done(std::any_cast<Result>(result)); });
    std::weak_ptr<Waiting> waiting = waiting_;
    QObject* home = QCoreApplication::instance();
    QMetaObject::invokeMethod(
        workerContext_.get(),
        [job = std::move(job), waiting, home, id] {
            job([waiting, home, id](Result result) {
                QMetaObject::invokeMethod(
                    home, [waiting, id, result] { answer(waiting, id, result); }, Qt::QueuedConnection);
            });
        },
        Qt::QueuedConnection);
}

void GnomeDndBackend::answer(const std::weak_ptr<Waiting>& waiting, quint64 id, const std::any& result) {
    const auto calls = waiting.lock();
    if (!calls)
        return;
    const auto it = calls->calls.find(id);
    if (it == calls->calls.end())
        return;
    const auto done = std::move(it->second);
    calls->calls.erase(it);
    done(result);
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
