#pragma once

#include "platform/dnd/DndBackend.h"

#include <QDBusConnection>

#include <memory>
#include <optional>

namespace kavri::dnd {

// The notification server's Inhibit/UnInhibit (Plasma). One cookie at most; the server drops
// the hold itself when our connection ends.
class KdeDndBackend final : public DndBackend {
public:
    explicit KdeDndBackend(QDBusConnection bus = QDBusConnection::sessionBus());
    QString name() const override { return QStringLiteral("kde"); }
    void probe(std::function<void(bool)> done) override;
    void switchOn(std::function<void(SwitchResult)> done) override;
    void switchOff(std::function<void(SwitchResult)> done) override;
    bool outlivesProcess() const override { return false; }
    // Plasma shows critical notifications while inhibited unless its owner turned that off.
    bool showsCriticalWhileSilenced() const override;

private:
    QDBusConnection bus_;
    std::shared_ptr<std::optional<uint>> cookie_ = std::make_shared<std::optional<uint>>();
};

} // namespace kavri::dnd
