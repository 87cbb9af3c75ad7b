#include "api/AuthenticationInterceptor.h"

namespace kavri {

AuthenticationInterceptor::AuthenticationInterceptor(std::shared_ptr<OAuthAuthenticator> authenticator,
                                                     SessionCredential credential,
                                                     std::shared_ptr<Clock> clock, RefreshWindow window)
    : authenticator_(std::move(authenticator))
    , credential_(std::move(credential))
    , clock_(std::move(clock))
    , window_(window) {}

void AuthenticationInterceptor::adapt(URLRequest& request) const {
    authenticator_->applyCredential(credential_, request);
}

bool AuthenticationInterceptor::isRefreshExcessive() {
    const QDateTime now = clock_->now();
    while (!refreshes_.empty() && refreshes_.front().msecsTo(now) >= window_.interval.count())
        refreshes_.pop_front();
    return static_cast<int>(refreshes_.size()) >= window_.maximumRefreshes;
}

Publisher<Unit, NetworkingError> AuthenticationInterceptor::retry(const URLRequest& sent) {
    const SessionCredential stored = authenticator_->storedCredential();
    if (!OAuthAuthenticator::carriesCredential(sent, credential_) ||
        !OAuthAuthenticator::carriesCredential(sent, stored)) {
        // The token changed since this request went out: send it again with the current one.
        credential_ = stored;
        return just<Unit, NetworkingError>(Unit{});
    }
    if (isRefreshExcessive())
        return fail<Unit, NetworkingError>(NetworkingError::fromClientError(
            {ClientError::Kind::refreshFailed,
             QStringLiteral("The access token was refused again after %1 refreshes within %2 seconds")
                 .arg(window_.maximumRefreshes)
                 .arg(window_.interval.count() / 1000)}));
    refreshes_.push_back(clock_->now());
    return authenticator_->refreshCredential()
        .mapError([](const NetworkingError& error) {
            return NetworkingError::fromClientError(
                {ClientError::Kind::refreshFailed,
                 QStringLiteral("The access token could not be refreshed: %1").arg(error.message)});
        })
        .handleEvents([this](const SessionCredential& fresh) { credential_ = fresh; })
        .map([](const SessionCredential&) { return Unit{}; });
}

} // namespace kavri
