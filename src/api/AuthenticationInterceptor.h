#pragma once

// The credential handling of one request: puts its credential on the request and decides,
// after a refusal, whether to send it again.

#include "api/OAuthAuthenticator.h"
#include "platform/Clock.h"

#include <QDateTime>

#include <chrono>
#include <deque>
#include <memory>

namespace kavri {

struct RefreshWindow {
    std::chrono::milliseconds interval{30000};
    int maximumRefreshes = 5;
};

class AuthenticationInterceptor {
public:
    AuthenticationInterceptor(std::shared_ptr<OAuthAuthenticator> authenticator, SessionCredential credential,
                              std::shared_ptr<Clock> clock, RefreshWindow window = {});

    void adapt(URLRequest& request) const;

    // After a 401 on `sent`: finishes when the request should be sent again with the new
    // credential, fails when it should not. Another request may already have refreshed the
    // token; then the stored credential is taken without a refresh of its own.
    Publisher<Unit, NetworkingError> retry(const URLRequest& sent);

private:
    bool isRefreshExcessive();

    std::shared_ptr<OAuthAuthenticator> authenticator_;
    SessionCredential credential_;
    std::shared_ptr<Clock> clock_;
    RefreshWindow window_;
    std::deque<QDateTime> refreshes_;
};

} // namespace kavri
