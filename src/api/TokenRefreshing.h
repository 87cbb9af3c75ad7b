#pragma once

#include "api/NetworkingError.h"
#include "platform/Future.h"
#include "platform/Reactive.h"

#include <QJsonValue>
#include <QString>

namespace kavri {

// The body of a successful refresh; the refresh token is never replaced.
struct TokenRefreshResponse {
    QString accessToken;
    bool operator==(const TokenRefreshResponse&) const = default;
};
bool fromJson(const QJsonValue& json, TokenRefreshResponse& out);

class TokenRefreshing {
public:
    virtual ~TokenRefreshing() = default;

    // Exchanges the stored refresh token for a new access token and stores it. Calls made while
    // a refresh is under way share it: one request to the back-end, one outcome for all.
    virtual Publisher<TokenRefreshResponse, NetworkingError> refresh() = 0;

    // One signal each time the session has ended: the back-end refused the refresh token, or
    // none is stored. A refresh that fails for other reasons (no connection, time-out, server
    // error) keeps the session and sends nothing.
    virtual Publisher<Unit> tokenRefreshFailurePublisher() const = 0;
};

} // namespace kavri
