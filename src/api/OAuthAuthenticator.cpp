/*
 * Dresses requests with the session's tokens and fetches a new pair after a refusal. The token
 * store is the single source of tokens: storedCredential reads it directly, and refreshCredential
 * reads it again once the refresher has finished. A credential is therefore a snapshot, which
 * carriesCredential can compare with what a request was sent with.
 */
#include "api/OAuthAuthenticator.h"

namespace kavri {

QString bearer(const QString& accessToken) {
    return QStringLiteral("Bearer ") + accessToken;
}

OAuthAuthenticator::OAuthAuthenticator(std::shared_ptr<TokenRefreshing> tokenRefresher,
                                       std::shared_ptr<TokenStoring> tokenStorage,
                                       ApiConfiguration configuration)
    : tokenRefresher_(std::move(tokenRefresher))
    , tokenStorage_(std::move(tokenStorage))
    , configuration_(std::move(configuration)) {}

void OAuthAuthenticator::applyCredential(const SessionCredential& credential, URLRequest& request) const {
    request.headers.set(QStringLiteral("Authorization"), bearer(credential.accessToken));
    request.headers.set(QStringLiteral("X-KAVRI-API-KEY"), configuration_.apiKey);
    request.headers.set(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
    request.headers.set(QStringLiteral("x-kavri-device-id"), configuration_.currentDeviceIdentifier());
}

// Compares the whole header text, built by the same bearer() that applyCredential uses, so token
// "abc" matches only "Bearer abc". A request without the header carries no credential.
bool OAuthAuthenticator::carriesCredential(const URLRequest& request, const SessionCredential& credential) {
    const auto header = request.headers.value(QStringLiteral("Authorization"));
    return header && *header == bearer(credential.accessToken);
}

SessionCredential OAuthAuthenticator::storedCredential() const {
    return {tokenStorage_->accessToken().value_or(QString()),
            tokenStorage_->refreshToken().value_or(QString()), false};
}

Publisher<SessionCredential, NetworkingError> OAuthAuthenticator::refreshCredential() {
    std::weak_ptr<TokenStoring> storage = tokenStorage_;
    // The response is ignored because the refresher saves the new access token before it resolves,
    // so the store already holds the complete pair.
    return tokenRefresher_->refresh().map([storage](const TokenRefreshResponse&) {
        auto store = storage.lock();
        // The weak pointer keeps a pending refresh from holding the store alive; if the store is
        // gone, the answer is an empty credential.
        if (!store)
            return SessionCredential{};
        return SessionCredential{store->accessToken().value_or(QString()),
                                 store->refreshToken().value_or(QString()), false};
    });
}

} // namespace kavri
