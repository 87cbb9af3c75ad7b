#pragma once

#include "core/contracts/FocusDNDHandling.h"
#include "platform/sound/SoundPlaying.h"

#include <QStringList>

namespace kavri::test {

class RecordingSound final : public SoundPlaying {
public:
    void play(const QString& name) override { played << name; }
    QStringList played;
};

// Records the switches as "on"/"off".
class RecordingDNDHelper final : public FocusDNDHandling {
public:
    Publisher<DNDShortcutState> shortcutStatePublisher() override { return just(DNDShortcutState{}); }
    void checkShortcutInstalled() override {}
    void installShortcut() override {}
    void setEnabled(bool, DNDFeatureType) override {}
    void turnOn() override { switches << QStringLiteral("on"); }
    void turnOff() override { switches << QStringLiteral("off"); }
    QStringList switches;
};

} // namespace kavri::test
