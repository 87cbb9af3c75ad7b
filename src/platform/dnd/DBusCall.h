#pragma once

#include <QDBusConnection>
#include <QDBusMessage>

#include <functional>

namespace kavri::dnd {

// Sends asynchronously with the back-ends' time-out; `done` runs on the main loop with the reply
// or the error message.
void callAsync(const QDBusConnection& bus, const QDBusMessage& message,
               std::function<void(const QDBusMessage&)> done);

// Whether `service` has an owner now or can be started on demand.
void serviceAvailable(const QDBusConnection& bus, const QString& service, std::function<void(bool)> done);

} // namespace kavri::dnd
