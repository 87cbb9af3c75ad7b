/*
 * Test doubles that append each call to a string list in call order, so a test can compare a whole
 * run with one expected list. The sound double keeps the names it was asked to play. The switch
 * double builds its entries through one shared formatter, while its shortcut calls and setEnabled
 * leave no trace in the list.
 */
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
    // A session's switches read "on"/"off"; another feature's carry its name.
    void turnOn(DNDFeatureType feature) override { switches << named(QStringLiteral("on"), feature); }
    void turnOff(DNDFeatureType feature) override { switches << named(QStringLiteral("off"), feature); }
    void keepUntilDecided(DNDFeatureType feature) override {
        switches << named(QStringLiteral("keep"), feature);
    }
    static QString named(const QString& what, DNDFeatureType feature) {
        return feature == DNDFeatureType::focus ? what : what + QLatin1Char(' ') + toRaw(feature);
    }
    QStringList switches;
};

} // namespace kavri::test
