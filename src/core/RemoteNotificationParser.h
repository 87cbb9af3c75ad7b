/*
 * The implementation keeps no state, so one instance can serve several observers.
 */
#pragma once

#include "core/RemoteNotificationParsing.h"

namespace kavri {

class RemoteNotificationParser final : public RemoteNotificationParsing {
public:
    std::optional<RemoteNotificationPayload> parse(const QVariantMap& userInfo) const override;
};

} // namespace kavri
