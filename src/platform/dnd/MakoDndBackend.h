#pragma once

#include "platform/dnd/DndBackend.h"

namespace kavri::dnd {

// mako's "do-not-disturb" mode, through makoctl ("mode" lists the active modes, "mode -a" adds
// one, "mode -r" removes it), by argument list. The user's configuration gives the mode its
// meaning (usually "[mode=do-not-disturb] invisible=1").
class MakoDndBackend final : public DndBackend {
public:
    explicit MakoDndBackend(QString program = QStringLiteral("makoctl"));
    QString name() const override { return QStringLiteral("mako"); }
    void probe(std::function<void(bool)> done) override;
    void switchOn(std::function<void(SwitchResult)> done) override;
    void switchOff(std::function<void(SwitchResult)> done) override;
    bool outlivesProcess() const override { return true; }
    // What the do-not-disturb mode hides is the user's own configuration.
    bool showsCriticalWhileSilenced() const override { return false; }

private:
    void change(bool silenced, std::function<void(SwitchResult)> done);
    QString program_;
};

} // namespace kavri::dnd
