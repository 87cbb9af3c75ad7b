#pragma once

// The bundled sounds, each played by a kavri-sound process started for it and left to exit by
// itself: Qt Multimedia and the audio client (a dozen libraries) never enter the tray process.
// Without the helper, an audio device or a sound of that name nothing plays.

#include "platform/sound/SoundPlaying.h"

#include <QObject>
#include <QStringList>

namespace kavri {

class SoundProcessPlayer final : public QObject, public SoundPlaying {
    Q_OBJECT
public:
    // `helperCandidates`: where the helper is looked for, in order, at the first sound.
    explicit SoundProcessPlayer(QStringList helperCandidates = defaultHelperCandidates(),
                                QObject* parent = nullptr);

    // Starts the helper a moment later, so the window shown with the sound is painted first.
    void play(const QString& name) override;

    // The build's output folder first, then lib/kavri beside the installed application.
    static QStringList defaultHelperCandidates();

private:
    QString helper();

    QStringList candidates_;
    bool looked_ = false;
    QString helper_;
};

} // namespace kavri
