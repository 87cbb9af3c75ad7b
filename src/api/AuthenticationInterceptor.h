#pragma once

// The credential handling of one request: puts its credential on the request and decides,
// after a refusal, whether to send it again.

#include "api/OAuthAuthenticator.h"

#include <memory>

namespace kavri {

class AuthenticationInterceptor {
public:
    AuthenticationInterceptor(std::shared_ptr<OAuthAuthenticator> authenticator,
                              SessionCredential credential);

    void adapt(URLRequest& request) const;

    // After a 401 on `sent`: finishes when the request should be sent again with the new
    // credential, fails when it should not. Another request may already have refreshed the
    // token; then the stored credential is taken without a refresh of its own. A request
    // refreshes once: refused again with the token it refreshed, it is refused, not sent again.
    Publisher<Unit, NetworkingError> retry(const URLRequest& sent);

private:
    std::shared_ptr<OAuthAuthenticator> authenticator_;
    SessionCredential credential_;
    bool refreshed_ = false;
};

} // namespace kavri
