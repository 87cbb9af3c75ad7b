#include "platform/dnd/GnomeDndBackend.h"

#include <QProcess>
#include <QTimer>

#include <memory>
#include <optional>

namespace kavri::dnd {

namespace {

const QString schema = QStringLiteral("org.gnome.desktop.notifications");
const QString key = QStringLiteral("show-banners");

// Runs the program; `done` gets whether it exited 0 and its trimmed output.
void run(const QString& program, const QStringList& arguments,
         std::function<void(bool, const QString&)> done) {
    auto* process = new QProcess();
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    auto finished = std::make_shared<bool>(false);
    auto finish = [process, finished, done](bool ok) {
        if (*finished)
            return;
        *finished = true;
        const QString output = QString::fromUtf8(process->readAll()).trimmed();
        process->deleteLater();
        done(ok, output);
    };
    QObject::connect(process, &QProcess::finished, process,
                     [process, finish](int code, QProcess::ExitStatus status) {
                         finish(status == QProcess::NormalExit && code == 0);
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, finish](QProcess::ProcessError error) {
                         if (error == QProcess::FailedToStart)
                             finish(false);
                     });
    QTimer::singleShot(callTimeoutMs, process, [process, finish] {
        process->kill();
        finish(false);
    });
    process->start(program, arguments);
}

void read(const QString& program, std::function<void(std::optional<bool>)> done) {
    run(program, {QStringLiteral("get"), schema, key}, [done](bool ok, const QString& output) {
        if (!ok || (output != QLatin1String("true") && output != QLatin1String("false")))
            done(std::nullopt);
        else
            done(output == QLatin1String("true"));
    });
}

void write(const QString& program, bool showBanners, std::function<void()> done) {
    run(program,
        {QStringLiteral("set"), schema, key, showBanners ? QStringLiteral("true") : QStringLiteral("false")},
        [done](bool, const QString&) { done(); });
}

} // namespace

GnomeDndBackend::GnomeDndBackend(QString program)
    : program_(std::move(program)) {}

void GnomeDndBackend::probe(std::function<void(bool)> done) {
    run(program_, {QStringLiteral("range"), schema, key}, [done](bool ok, const QString&) { done(ok); });
}

void GnomeDndBackend::switchOn(std::function<void(bool)> done) {
    read(program_, [program = program_, done](std::optional<bool> showBanners) {
        if (showBanners != true) {
            done(false);
            return;
        }
        write(program, false, [done] { done(true); });
    });
}

void GnomeDndBackend::switchOff(std::function<void()> done) {
    read(program_, [program = program_, done](std::optional<bool> showBanners) {
        if (showBanners != false) {
            done();
            return;
        }
        write(program, true, done);
    });
}

} // namespace kavri::dnd
