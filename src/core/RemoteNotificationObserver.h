/*
 * Joins a parser to a subject: what receive() gets parsed goes out to the subscribers of
 * payloadPipeline(), which cannot send through the const reference they are given.
 */
#pragma once

#include "core/RemoteNotificationObserving.h"
#include "core/RemoteNotificationParsing.h"

#include <memory>

namespace kavri {

class RemoteNotificationObserver final : public RemoteNotificationObserving {
public:
    explicit RemoteNotificationObserver(std::shared_ptr<const RemoteNotificationParsing> parser);

    const PassthroughSubject<RemoteNotificationPayload>& payloadPipeline() const override {
        return payloadPipeline_;
    }
    void receive(const QVariantMap& userInfo) override;

private:
    // Must not be null: receive() calls through it without a check.
    std::shared_ptr<const RemoteNotificationParsing> parser_;
    PassthroughSubject<RemoteNotificationPayload> payloadPipeline_;
};

} // namespace kavri
