#pragma once

#include "core/RemoteNotificationPayload.h"
#include "platform/Reactive.h"

#include <QVariantMap>

namespace kavri {

// Push messages reach their subscribers through here, on the main thread.
class RemoteNotificationObserving {
public:
    virtual ~RemoteNotificationObserving() = default;
    virtual const PassthroughSubject<RemoteNotificationPayload>& payloadPipeline() const = 0;
    // Parses a push dictionary and sends the payload when it parses; nothing otherwise.
    virtual void receive(const QVariantMap& userInfo) = 0;
};

} // namespace kavri
