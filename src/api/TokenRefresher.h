/*
 * Declares the shared refresh of the access token. Callers use refresh() and
 * tokenRefreshFailurePublisher(); the private methods are the later steps of one attempt and rely
 * on inFlight_ being set by refresh(). Config describes the single request this class sends, with
 * the refresh token in a header and no parameters.
 */
#pragma once

#include "api/ApiConfiguration.h"
#include "api/ConfigRequestConvertible.h"
#include "api/TokenRefreshing.h"
#include "api/TokenStoring.h"
#include "platform/HttpSession.h"

#include <memory>

namespace kavri {

class TokenRefresher final : public TokenRefreshing {
public:
    // GET "auth/refresh" with its own four headers and no "Authorization".
    class Config final : public ConfigRequestConvertible {
    public:
        static Config refresh(QString token, QString apiKey, QString deviceIdentifier);

        std::optional<QString> path() const override { return QStringLiteral("auth/refresh"); }
        HTTPMethod method() const override { return HTTPMethod::get; }
        QJsonObject parameters() const override { return {}; }
        std::optional<HTTPHeaders> headers() const override;

    private:
        QString token_;
        QString apiKey_;
        QString deviceIdentifier_;
    };

    TokenRefresher(std::shared_ptr<HttpSession> httpHandler, std::shared_ptr<TokenStoring> tokenStorage,
                   ApiConfiguration configuration);

    Publisher<TokenRefreshResponse, NetworkingError> refresh() override;
    Publisher<Unit> tokenRefreshFailurePublisher() const override;

private:
    void sendRefresh(const QString& refreshToken);
    void handleRefreshResponse(const HttpResponse& response);
    // Ends the attempt with either a value or an error, once per refresh.
    void complete(std::optional<TokenRefreshResponse> value, std::optional<NetworkingError> error);
    // `refused`: the back-end rejected the refresh token (rather than none being stored).
    void endSession(bool refused);

    std::shared_ptr<HttpSession> httpHandler_;
    std::shared_ptr<TokenStoring> tokenStorage_;
    ApiConfiguration configuration_;
    PassthroughSubject<Unit> tokenRefreshFailureSubject_;
    // Holds a value exactly while an attempt runs; its presence is what makes further calls share
    // it.
    std::optional<Future<TokenRefreshResponse, NetworkingError>> inFlight_;
    // The handles of the two asynchronous steps, the store's load and then the HTTP request; each
    // new attempt replaces them.
    AnyCancellable loadWork_;
    AnyCancellable requestWork_;
};

} // namespace kavri
