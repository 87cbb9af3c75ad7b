// kavri-sound NAME: plays one bundled sound and exits. The tray process starts it for each sound,
// so Qt Multimedia and the audio client live only as long as a sound plays.

#include "platform/BundledSounds.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <cstdio>

namespace {

// The longest sound lasts under a second; past this the process goes whatever the audio stack
// is doing (a server that never answers, a stream that never ends).
constexpr std::chrono::seconds lifetime{5};

enum ExitCode { played = 0, failed = 1, unknownSound = 2, timedOut = 3 };

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const QString name = arguments.size() == 2 ? arguments.at(1) : QString();
    if (!kavri::sounds::isBundled(name)) {
        std::fprintf(stderr, "usage: kavri-sound NAME, NAME one of the bundled sounds\n");
        return unknownSound;
    }

    // No audio server or device: QSoundEffect would wait for one without a word.
    if (QMediaDevices::defaultAudioOutput().isNull())
        return failed;
    QTimer::singleShot(lifetime, &app, [] { QCoreApplication::exit(timedOut); });
    QSoundEffect effect;
    QObject::connect(&effect, &QSoundEffect::statusChanged, &app, [&effect] {
        if (effect.status() == QSoundEffect::Error)
            QCoreApplication::exit(failed);
    });
    QObject::connect(&effect, &QSoundEffect::playingChanged, &app, [&effect] {
        if (!effect.isPlaying())
            QCoreApplication::exit(played);
    });
    effect.setSource(QUrl(QStringLiteral("qrc:/sounds/%1.wav").arg(name)));
    effect.play();
    return app.exec();
}
