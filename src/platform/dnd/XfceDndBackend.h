#pragma once

#include "platform/dnd/DndBackend.h"

#include <QDBusConnection>

namespace kavri::dnd {

// xfce4-notifyd's switch: Xfconf channel "xfce4-notifyd", property "/do-not-disturb", over D-Bus.
class XfceDndBackend final : public DndBackend {
public:
    explicit XfceDndBackend(QDBusConnection bus = QDBusConnection::sessionBus());
    QString name() const override { return QStringLiteral("xfce"); }
    void probe(std::function<void(bool)> done) override;
    void switchOn(std::function<void(SwitchResult)> done) override;
    void switchOff(std::function<void(SwitchResult)> done) override;
    bool outlivesProcess() const override { return true; }
    // xfce4-notifyd lets critical notifications through its do-not-disturb.
    bool showsCriticalWhileSilenced() const override { return true; }

private:
    QDBusConnection bus_;
};

} // namespace kavri::dnd
