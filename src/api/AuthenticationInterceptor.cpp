#include "api/AuthenticationInterceptor.h"

namespace kavri {

AuthenticationInterceptor::AuthenticationInterceptor(std::shared_ptr<OAuthAuthenticator> authenticator,
                                                     SessionCredential credential)
    : authenticator_(std::move(authenticator))
    , credential_(std::move(credential)) {}

void AuthenticationInterceptor::adapt(URLRequest& request) const {
    authenticator_->applyCredential(credential_, request);
}

Publisher<Unit, NetworkingError> AuthenticationInterceptor::retry(const URLRequest& sent) {
    const SessionCredential stored = authenticator_->storedCredential();
    if (!OAuthAuthenticator::carriesCredential(sent, credential_) ||
        !OAuthAuthenticator::carriesCredential(sent, stored)) {
        // The token changed since this request went out: send it again with the current one.
        credential_ = stored;
        return just<Unit, NetworkingError>(Unit{});
    }
    // A token refused just after its refresh will not do better at once: each refusal gets one
    // refresh, not a loop of them.
    if (refreshed_)
        return fail<Unit, NetworkingError>(NetworkingError::fromClientError(
            {ClientError::Kind::refreshFailed,
             QStringLiteral("The access token was refused again after its refresh")}));
    refreshed_ = true;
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
