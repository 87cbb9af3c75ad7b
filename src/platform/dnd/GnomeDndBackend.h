#pragma once

#include "platform/dnd/DndBackend.h"

#include <QStringList>

namespace kavri::dnd {

// GSettings "org.gnome.desktop.notifications show-banners", through the gsettings program (run
// by argument list, no shell).
class GnomeDndBackend final : public DndBackend {
public:
    explicit GnomeDndBackend(QString program = QStringLiteral("gsettings"));
    QString name() const override { return QStringLiteral("gnome"); }
    void probe(std::function<void(bool)> done) override;
    void switchOn(std::function<void(SwitchResult)> done) override;
    void switchOff(std::function<void(SwitchResult)> done) override;
    bool outlivesProcess() const override { return true; }
    // GNOME Shell shows banners of critical notifications whatever show-banners says.
    bool showsCriticalWhileSilenced() const override { return true; }

private:
    QString program_;
};

} // namespace kavri::dnd
