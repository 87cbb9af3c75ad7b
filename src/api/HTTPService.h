#pragma once

#include "api/ApiConfiguration.h"
#include "api/BackendClockOffset.h"
#include "api/HTTPServicing.h"
#include "api/OAuthAuthenticator.h"
#include "api/TokenRefreshing.h"
#include "api/TokenStoring.h"
#include "platform/HttpSession.h"

#include <memory>

namespace kavri {

class HTTPService final : public HTTPServicing {
public:
    // Each answer of the back-end's API tells `backendClock` its Date before it is decoded.
    HTTPService(std::shared_ptr<HttpSession> httpHandler, std::shared_ptr<TokenStoring> tokenStorage,
                std::shared_ptr<TokenRefreshing> tokenRefresher, ApiConfiguration configuration,
                std::shared_ptr<BackendClockOffset> backendClock = nullptr);

    Publisher<std::any, NetworkingError> perform(const ConfigRequestConvertible& config, TokenCheck check,
                                                 BodyDecoder decode) override;

    // Bodies at least this large are decoded on a worker thread.
    static constexpr qsizetype offThreadDecodingBytes = 32 * 1024;

private:
    class Run;

    std::shared_ptr<HttpSession> httpHandler_;
    std::shared_ptr<TokenStoring> tokenStorage_;
    std::shared_ptr<OAuthAuthenticator> authenticator_;
    ApiConfiguration configuration_;
    std::shared_ptr<BackendClockOffset> backendClock_;
};

} // namespace kavri
