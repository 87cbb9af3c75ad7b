#pragma once

// The bundled sounds through Qt Multimedia, which sits in a module loaded at the first sound
// (Qt Multimedia brings an audio client and a dozen libraries a waiting tray item does not
// need). Without the module, an audio device or a file of that name nothing plays.

#include "platform/sound/SoundPlaying.h"

#include <QObject>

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
    // Where the Qt Multimedia module is looked for, in order.
    static QStringList moduleCandidates();

private:
    SoundPlaying* effects();

    bool loaded_ = false;
    SoundPlaying* effects_ = nullptr; // a child of this player
};

} // namespace kavri
