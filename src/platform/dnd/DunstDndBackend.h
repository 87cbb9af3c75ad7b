#pragma once

#include "platform/dnd/DndBackend.h"

namespace kavri::dnd {

// dunst's pause, through dunstctl ("is-paused", "set-paused true|false"), by argument list.
class DunstDndBackend final : public DndBackend {
public:
    explicit DunstDndBackend(QString program = QStringLiteral("dunstctl"));
    QString name() const override { return QStringLiteral("dunst"); }
    void probe(std::function<void(bool)> done) override;
    void switchOn(std::function<void(SwitchResult)> done) override;
    void switchOff(std::function<void(SwitchResult)> done) override;
    bool outlivesProcess() const override { return true; }
    // A paused dunst holds critical notifications back too.
    bool showsCriticalWhileSilenced() const override { return false; }

private:
    void change(bool paused, std::function<void(SwitchResult)> done);
    QString program_;
};

} // namespace kavri::dnd
