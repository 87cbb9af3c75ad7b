#pragma once

#include "platform/Clock.h"
#include "platform/session/SystemWakeMonitoring.h"

#include <QDBusConnection>
#include <QObject>

namespace kavri {

// Wakes as logind reports them: PrepareForSleep(false) on the system bus. Only signals from
// the owner of "org.freedesktop.login1" count. Without a system bus it never fires.
class LogindWakeMonitor final : public QObject, public SystemWakeMonitoring {
    Q_OBJECT
public:
    explicit LogindWakeMonitor(QDBusConnection bus = QDBusConnection::systemBus(), QObject* parent = nullptr);

    Publisher<SystemWake> wakePublisher() const override { return wakes_.publisher(); }
    // False when there is no bus to listen on.
    bool isListening() const { return listening_; }
    // Each wake makes `clock` compare itself with running time, so everything that follows the
    // wall clock looks again at once.
    void tellOnWake(std::weak_ptr<Clock> clock) { clock_ = std::move(clock); }

Q_SIGNALS:
    // The same wakes as a Qt signal, for timers and connections that must catch up after sleep.
    void resumed();

private Q_SLOTS:
    void prepareForSleep(bool goingToSleep);

private:
    PassthroughSubject<SystemWake> wakes_;
    bool listening_ = false;
    std::weak_ptr<Clock> clock_;
};

} // namespace kavri
