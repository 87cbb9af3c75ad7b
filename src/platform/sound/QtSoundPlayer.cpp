/*
 * Resolves a sound name to a bundled resource and passes it to a player created by a separately
 * loaded library. An unknown name ends in play() without loading anything; a known one is queued
 * on the event loop, where effects() finds the library on first use and keeps the result.
 */
#include "platform/sound/QtSoundPlayer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QTimer>

namespace kavri {

namespace {

using CreatePlayer = SoundPlaying* (*)(QObject* parent);

constexpr auto moduleFile = "libkavri_sound_qt.so";

} // namespace

QtSoundPlayer::QtSoundPlayer(QObject* parent)
    : QObject(parent) {}

QtSoundPlayer::~QtSoundPlayer() = default;

QString QtSoundPlayer::resourcePath(const QString& name) {
    const QString path = QStringLiteral(":/sounds/%1.wav").arg(name);
    return QFile::exists(path) ? path : QString();
}

QStringList QtSoundPlayer::moduleCandidates() {
    const QString file = QString::fromLatin1(moduleFile);
    QStringList candidates;
#ifdef KAVRI_SOUND_MODULE_DIR
    candidates << QDir(QStringLiteral(KAVRI_SOUND_MODULE_DIR)).filePath(file);
#endif
    // applicationDirPath() needs the application object. A program in /usr/bin gives
    // /usr/bin/../lib/kavri/libkavri_sound_qt.so.
    if (QCoreApplication::instance())
        candidates
            << QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../lib/kavri/") + file);
    return candidates;
}

SoundPlaying* QtSoundPlayer::effects() {
    if (loaded_)
        return effects_;
    // Set before the search, so a failed one isn't repeated at each sound: effects_ then stays
    // null and play() does nothing.
    loaded_ = true;
    for (const QString& path : moduleCandidates()) {
        if (!QFile::exists(path))
            continue;
        QLibrary module(path);
        // Qt Multimedia keeps threads and callbacks: the module stays for the process's life.
        module.setLoadHints(QLibrary::PreventUnloadHint);
        // resolve() loads the library if needed. When that or the lookup fails, the next candidate
        // gets its turn.
        if (auto create = reinterpret_cast<CreatePlayer>(module.resolve("kavriCreateSoundPlayer"))) {
            effects_ = create(this);
            break;
        }
        qWarning("sound module %s: %s", qPrintable(path), qPrintable(module.errorString()));
    }
    return effects_;
}

void QtSoundPlayer::play(const QString& name) {
    const QString path = resourcePath(name);
    if (path.isEmpty())
        return;
    // With this player as the context, the queued call is dropped if the player is destroyed
    // first.
    QTimer::singleShot(0, this, [this, path] {
        if (auto* player = effects())
            player->play(path);
    });
}

} // namespace kavri
