#include "platform/sound/SoundProcessPlayer.h"

#include "platform/BundledSounds.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include <chrono>

namespace kavri {

namespace {

constexpr auto helperFile = "kavri-sound";

// Starting the helper forks this process, which holds up whatever the main thread is doing: a
// toast's first paint came measurably later when the start came in the next turn of the loop
// (docs/performance-log.md, the sounds). A window shown with its sound paints within this; the
// helper's own start-up is longer.
constexpr std::chrono::milliseconds startDelay{100};

} // namespace

SoundProcessPlayer::SoundProcessPlayer(QStringList helperCandidates, QObject* parent)
    : QObject(parent)
    , candidates_(std::move(helperCandidates)) {}

QStringList SoundProcessPlayer::defaultHelperCandidates() {
    const QString file = QString::fromLatin1(helperFile);
    QStringList candidates;
#ifdef KAVRI_SOUND_HELPER_DIR
    candidates << QDir(QStringLiteral(KAVRI_SOUND_HELPER_DIR)).filePath(file);
#endif
    if (QCoreApplication::instance())
        candidates
            << QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../lib/kavri/") + file);
    return candidates;
}

QString SoundProcessPlayer::helper() {
    if (looked_)
        return helper_;
    looked_ = true;
    for (const QString& path : std::as_const(candidates_)) {
        const QFileInfo info(path);
        if (info.isFile() && info.isExecutable()) {
            helper_ = info.absoluteFilePath();
            return helper_;
        }
    }
    qWarning("no sound helper (%s): sounds stay silent", qPrintable(candidates_.join(QStringLiteral(", "))));
    return helper_;
}

void SoundProcessPlayer::play(const QString& name) {
    // Only names of our own sounds reach the helper's command line.
    if (!sounds::isBundled(name))
        return;
    QTimer::singleShot(startDelay, this, [this, name] {
        const QString program = helper();
        if (!program.isEmpty() && !QProcess::startDetached(program, {name}))
            qWarning("sound helper %s did not start", qPrintable(program));
    });
}

} // namespace kavri
