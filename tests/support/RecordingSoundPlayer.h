#pragma once

#include "platform/sound/SoundPlaying.h"

#include <QStringList>

namespace kavri::test {

// Writes down every sound asked for.
class RecordingSoundPlayer final : public SoundPlaying {
public:
    void play(const QString& name) override { played.push_back(name); }
    QStringList played;
};

} // namespace kavri::test
