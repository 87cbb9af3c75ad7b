#pragma once

#include <QString>

namespace kavri {

// Plays one of the bundled sounds by name ("startdong", "success_chime", a toast sound...).
// Without an audio device or a file of that name nothing plays and nothing fails.
class SoundPlaying {
public:
    virtual ~SoundPlaying() = default;
    virtual void play(const QString& name) = 0;
};

} // namespace kavri
