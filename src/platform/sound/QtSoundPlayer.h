#pragma once

// The bundled sounds through Qt Multimedia. One effect per sound, created on its first use;
// without an audio device or a file of that name nothing plays.

#include "platform/sound/SoundPlaying.h"

#include <QObject>

#include <map>

class QSoundEffect;

namespace kavri {

class QtSoundPlayer final : public QObject, public SoundPlaying {
    Q_OBJECT
public:
    explicit QtSoundPlayer(QObject* parent = nullptr);
    ~QtSoundPlayer() override;

    // Plays in a later turn of the main loop, so the caller's window is painted first.
    void play(const QString& name) override;

    // The resource URL of a bundled sound; empty when there is none of that name.
    static QString resourcePath(const QString& name);

private:
    std::map<QString, QSoundEffect*> effects_;
};

} // namespace kavri
