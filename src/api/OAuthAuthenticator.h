#pragma once

#include "api/ApiConfiguration.h"
#include "api/ConfigRequestConvertible.h"
#include "api/TokenRefreshing.h"
#include "api/TokenStoring.h"

#include <memory>

namespace kavri {

// The tokens one request is sent with; an absent token is the empty text. It is never
// refreshed ahead of time, only after the back-end refused it.
struct SessionCredential {
    QString accessToken;
    QString refreshToken;
    bool requiresRefresh = false;
    bool operator==(const SessionCredential&) const = default;
};

// Puts the credentials on API requests and obtains new ones after a refusal.
class OAuthAuthenticator {
public:
    OAuthAuthenticator(std::shared_ptr<TokenRefreshing> tokenRefresher,
                       std::shared_ptr<TokenStoring> tokenStorage, ApiConfiguration configuration);

    // "Authorization", "X-KAVRI-API-KEY", "Content-Type" and "x-kavri-device-id", each
    // replacing a header of the same name.
    void applyCredential(const SessionCredential& credential, URLRequest& request) const;
    static bool isAuthenticationFailure(int status) { return status == 401; }
    static bool carriesCredential(const URLRequest& request, const SessionCredential& credential);

    // The credential the token store holds now.
    SessionCredential storedCredential() const;
    // Refreshes (sharing a refresh already under way), then answers the stored credential.
    Publisher<SessionCredential, NetworkingError> refreshCredential();

private:
    std::shared_ptr<TokenRefreshing> tokenRefresher_;
    std::shared_ptr<TokenStoring> tokenStorage_;
    ApiConfiguration configuration_;
};

QString bearer(const QString& accessToken);

} // namespace kavri
