/*
 * Exchanges the stored refresh token for a new access token, one exchange at a time. The path runs
 * from refresh(), which loads the store, through sendRefresh and handleRefreshResponse to
 * complete(), which settles the shared future. Each way out ends in complete(), since until then
 * inFlight_ makes later calls join the same attempt. The session is declared ended only for a
 * missing or refused refresh token.
 */
#include "api/TokenRefresher.h"

#include "api/RequestTransport.h"
#include "api/ResponseDecoding.h"
#include "api/ResponseValidation.h"

namespace kavri {

bool fromJson(const QJsonValue& json, TokenRefreshResponse& out) {
    return json.isObject() && json::read(json.toObject(), "accessToken", out.accessToken);
}

// The three arguments have the same type, so the compiler does not notice swapped ones.
TokenRefresher::Config TokenRefresher::Config::refresh(QString token, QString apiKey,
                                                       QString deviceIdentifier) {
    Config c;
    c.token_ = std::move(token);
    c.apiKey_ = std::move(apiKey);
    c.deviceIdentifier_ = std::move(deviceIdentifier);
    return c;
}

std::optional<HTTPHeaders> TokenRefresher::Config::headers() const {
    return HTTPHeaders{{QStringLiteral("refresh-token"), token_},
                       {QStringLiteral("X-KAVRI-API-KEY"), apiKey_},
                       {QStringLiteral("Content-Type"), QStringLiteral("application/json")},
                       {QStringLiteral("x-kavri-device-id"), deviceIdentifier_}};
}

TokenRefresher::TokenRefresher(std::shared_ptr<HttpSession> httpHandler,
                               std::shared_ptr<TokenStoring> tokenStorage, ApiConfiguration configuration)
    : httpHandler_(std::move(httpHandler))
    , tokenStorage_(std::move(tokenStorage))
    , configuration_(std::move(configuration)) {}

Publisher<Unit> TokenRefresher::tokenRefreshFailurePublisher() const {
    return tokenRefreshFailureSubject_.publisher();
}

Publisher<TokenRefreshResponse, NetworkingError> TokenRefresher::refresh() {
    if (inFlight_)
        return inFlight_->publisher();
    Future<TokenRefreshResponse, NetworkingError> outcome;
    // Set before the load starts, because an already loaded store may answer inside sink(), and
    // complete() needs inFlight_.
    inFlight_ = outcome;
    // The pair is in memory once loaded; a store that cannot be read ends nothing.
    loadWork_ = tokenStorage_->load().sink(
        [this](const Unit&) {
            const auto refreshToken = tokenStorage_->refreshToken();
            if (!refreshToken) {
                // The signal goes out before the outcome, while inFlight_ is still set: a listener
                // that calls refresh() joins this attempt and starts no second one.
                endSession(false);
                complete(std::nullopt, NetworkingError(APIErrorCode::authorizationError));
                return;
            }
            sendRefresh(*refreshToken);
        },
        [this](const Completion<TokenStoreError>& completion) {
            // Successful completion needs nothing here, as the value handler above has done the
            // work.
            if (completion.isFailure())
                complete(std::nullopt,
                         NetworkingError::fromClientError(
                             {ClientError::Kind::tokenStoreUnavailable, completion.error().message}));
        });
    // Taken from the local copy: complete() may already have emptied inFlight_ by now.
    return outcome.publisher();
}

void TokenRefresher::sendRefresh(const QString& refreshToken) {
    const auto config =
        Config::refresh(refreshToken, configuration_.apiKey, configuration_.currentDeviceIdentifier());
    auto built = buildURLRequest(config, configuration_);
    if (built.isFailure()) {
        complete(std::nullopt, NetworkingError::fromClientError(built.error()));
        return;
    }
    requestWork_ = httpHandler_->send(toHttpRequest(built.value()), [this](const HttpResponse& response) {
        handleRefreshResponse(response);
    });
}

void TokenRefresher::handleRefreshResponse(const HttpResponse& response) {
    if (response.error) {
        complete(std::nullopt, NetworkingError::fromClientError(clientErrorOf(*response.error)));
        return;
    }
    if (auto rejected = validateStatus(response.status, response.body)) {
        // Only these two statuses condemn the refresh token. A 500, for example, is reported to
        // the callers but keeps the session.
        if (response.status == 401 || response.status == 403)
            endSession(true);
        complete(std::nullopt, std::move(*rejected));
        return;
    }
    auto decoded = decodeResponse<TokenRefreshResponse>(response.status, response.body);
    if (decoded.isFailure()) {
        complete(std::nullopt, NetworkingError::fromClientError(decoded.error()));
        return;
    }
    // Must come before complete(): OAuthAuthenticator reads the store as soon as the outcome
    // arrives and would otherwise find the old token. The result of the save is not awaited.
    tokenStorage_->saveAccessToken(decoded.value().accessToken);
    complete(decoded.value(), std::nullopt);
}

void TokenRefresher::endSession(bool refused) {
    if (refused && configuration_.logEvent)
        configuration_.logEvent(QStringLiteral("refreshTokenInvalid"));
    tokenRefreshFailureSubject_.send(Unit{});
}

// Needs a refresh under way and exactly one of value and error; a value, when present, decides.
void TokenRefresher::complete(std::optional<TokenRefreshResponse> value,
                              std::optional<NetworkingError> error) {
    auto outcome = std::move(*inFlight_);
    // Emptied before the outcome is told, so that a subscriber who calls refresh() again starts a
    // new attempt and does not get the finished one.
    inFlight_.reset();
    if (value)
        outcome.resolve(std::move(*value));
    else
        outcome.reject(std::move(*error));
}

} // namespace kavri
