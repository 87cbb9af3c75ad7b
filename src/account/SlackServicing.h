#pragma once

#include "api/EmptyResponse.h"
#include "api/NetworkingError.h"
#include "platform/Reactive.h"

namespace kavri {

// The chat-workspace integration's one back-end call.
class SlackServicing {
public:
    virtual ~SlackServicing() = default;
    virtual Publisher<EmptyResponse, NetworkingError> disconnect() = 0;
};

} // namespace kavri
