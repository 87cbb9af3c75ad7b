#pragma once

#include "core/RemoteNotificationPayload.h"

#include <QVariantMap>

#include <optional>

namespace kavri {

// Turns a push message's dictionary into a payload.
class RemoteNotificationParsing {
public:
    virtual ~RemoteNotificationParsing() = default;
    // Nothing when "context" or "code" is missing or not text, or "code" is not a base-10
    // integer; an unknown integration or a missing message leaves that field absent.
    virtual std::optional<RemoteNotificationPayload> parse(const QVariantMap& userInfo) const = 0;
};

} // namespace kavri
