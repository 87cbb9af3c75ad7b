/*
 * Passes each push dictionary through the parser and publishes the result; a dictionary that does
 * not parse sends nothing to subscribers.
 */
#include "core/RemoteNotificationObserver.h"

namespace kavri {

RemoteNotificationObserver::RemoteNotificationObserver(
    std::shared_ptr<const RemoteNotificationParsing> parser)
    : parser_(std::move(parser)) {}

void RemoteNotificationObserver::receive(const QVariantMap& userInfo) {
    if (const auto payload = parser_->parse(userInfo))
        payloadPipeline_.send(*payload);
}

} // namespace kavri
