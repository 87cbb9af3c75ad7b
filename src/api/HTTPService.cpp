/*
 * Builds a request when it is described and carries it out anew for each subscription, in a Run of
 * its own. An API request loads the tokens, takes a credential, is sent, and on an authentication
 * failure goes back to sending once the interceptor agrees; a website request starts at the
 * sending step. An accepted answer is decoded and delivered, and every other outcome ends in
 * fail(). The steps share one finished flag, so a subscriber gets at most one ending, and their
 * callbacks hold the Run weakly.
 */
#include "api/HTTPService.h"

#include "api/AuthenticationInterceptor.h"
#include "api/RequestTransport.h"
#include "api/ResponseValidation.h"

#include <QThreadPool>

namespace kavri {

// One request from subscription to delivery: the token check, the credential, the 401
// refresh-and-retry loop, validation and decoding.
class HTTPService::Run : public std::enable_shared_from_this<Run> {
public:
    // Shared pointers of its own, so a run in progress does not depend on the HTTPService still
    // existing.
    struct Dependencies {
        std::shared_ptr<HttpSession> session;
        std::shared_ptr<TokenStoring> tokenStorage;
        std::shared_ptr<OAuthAuthenticator> authenticator;
        std::shared_ptr<BackendClockOffset> backendClock;
    };

    Run(Dependencies dependencies, Result<URLRequest, ClientError> built, TokenCheck check,
        BodyDecoder decode, Subscriber<std::any, NetworkingError> down)
        : deps_(std::move(dependencies))
        , built_(std::move(built))
        , check_(check)
        , decode_(std::move(decode))
        , down_(std::move(down)) {}

    void start() {
        if (built_.isFailure()) {
            // start() runs before perform() has returned the cancellable, so the failure is posted
            // instead of being handed to the subscriber from inside its own subscribe call.
            detail::postToMain([weak = weak_from_this(), error = built_.error()] {
                if (auto self = weak.lock())
                    self->fail(NetworkingError::fromClientError(error));
            });
            return;
        }
        if (built_.value().base == BaseAddress::website) {
            // The web site gets no credentials and needs no token.
            send();
            return;
        }
        std::weak_ptr<Run> weak = weak_from_this();
        // The value continues the run and the completion does so only on failure; otherwise a load
        // that publishes and then finishes would continue it twice.
        loadWork_ = deps_.tokenStorage->load().sink(
            [weak](const Unit&) {
                if (auto self = weak.lock())
                    self->continueWithTokens(std::nullopt);
            },
            [weak](const Completion<TokenStoreError>& completion) {
                if (auto self = weak.lock(); self && completion.isFailure())
                    self->continueWithTokens(completion.error());
            });
    }

    void cancel() {
        // Set before the steps are cancelled, so that whatever still arrives is dropped. This also
        // covers a decode on a worker thread, which cannot be stopped. The subscriber gets no
        // completion after a cancel.
        finished_ = true;
        loadWork_.cancel();
        transfer_.cancel();
        retryWork_.cancel();
    }

private:
    void continueWithTokens(const std::optional<TokenStoreError>& storeError) {
        auto& store = *deps_.tokenStorage;
        if (check_ == TokenCheck::required) {
            // Must come before the check of the pair: after a failed load, missing tokens say
            // nothing about what is stored, and wiping them could destroy a good pair.
            if (storeError) {
                fail(NetworkingError::fromClientError(
                    {ClientError::Kind::tokenStoreUnavailable,
                     QStringLiteral("The keychain could not be read: %1").arg(storeError->message)}));
                return;
            }
            if (!store.accessToken() || !store.refreshToken()) {
                store.wipeTokens();
                fail(NetworkingError(APIErrorCode::authorizationError));
                return;
            }
        }
        // A plain request goes out even when the store cannot be read, with empty tokens.
        const SessionCredential credential =
            storeError ? SessionCredential{} : deps_.authenticator->storedCredential();
        // Only API requests get an interceptor; without one, a 401 is treated like any other
        // status. It is created once per run and not per attempt, because it remembers whether
        // this request has already refreshed.
        interceptor_.emplace(deps_.authenticator, credential);
        send();
    }

    void send() {
        if (finished_)
            return;
        // Each attempt starts from the built request, so nothing the previous credential added is
        // carried over. The adapted copy is kept because retry() needs to see the request that was
        // refused.
        sent_ = built_.value();
        if (interceptor_)
            interceptor_->adapt(sent_);
        std::weak_ptr<Run> weak = weak_from_this();
        transfer_ = deps_.session->send(toHttpRequest(sent_), [weak](HttpResponse response) {
            if (auto self = weak.lock())
                self->handle(std::move(response));
        });
    }

    void handle(HttpResponse response) {
        if (response.error) {
            fail(NetworkingError::fromClientError(clientErrorOf(*response.error)));
            return;
        }
        // Done before the status is looked at, so refused answers count too, and before delivery,
        // so a subscriber that converts times on receipt uses this answer's measure. Website
        // answers come from another address and are left out.
        if (deps_.backendClock && sent_.base == BaseAddress::api)
            deps_.backendClock->answered(response.date);
        if (interceptor_ && OAuthAuthenticator::isAuthenticationFailure(response.status)) {
            std::weak_ptr<Run> weak = weak_from_this();
            // The published value carries nothing, so only the completion is used: a failure ends
            // the run, a finish sends again.
            retryWork_ =
                interceptor_->retry(sent_).sink(nullptr, [weak](const Completion<NetworkingError>& c) {
                    auto self = weak.lock();
                    if (!self)
                        return;
                    if (c.isFailure())
                        self->fail(c.error());
                    else
                        self->send();
                });
            return;
        }
        if (auto rejected = validateStatus(response.status, response.body)) {
            fail(std::move(*rejected));
            return;
        }
        decodeAndDeliver(response.status, std::move(response.body));
    }

    // The body moves on to the decoder, which owns it alone and may rewrite it in place.
    void decodeAndDeliver(int status, QByteArray body) {
        // A body of 32767 bytes is decoded right here, one of 32768 goes to the pool.
        if (body.size() < offThreadDecodingBytes) {
            deliver(decode_(status, std::move(body)));
            return;
        }
        std::weak_ptr<Run> weak = weak_from_this();
        // The worker gets copies of the decoder and the status and takes over the body, but never
        // touches the Run, which may be gone by the time it is done. The weak pointer is locked
        // only after the result is back on the main thread.
        QThreadPool::globalInstance()->start(
            [weak, decode = decode_, status, body = std::move(body)]() mutable {
                auto decoded = decode(status, std::move(body));
                detail::postToMain([weak, decoded = std::move(decoded)] {
                    if (auto self = weak.lock())
                        self->deliver(decoded);
                });
            });
    }

    void deliver(const Result<std::any, ClientError>& decoded) {
        if (decoded.isFailure()) {
            fail(NetworkingError::fromClientError(decoded.error()));
            return;
        }
        if (finished_)
            return;
        // Set before the value goes out, so a fail() reached from within receive() cannot add a
        // second completion.
        finished_ = true;
        down_.receive(decoded.value());
        down_.complete(Completion<NetworkingError>::finished());
    }

    void fail(const NetworkingError& error) {
        if (finished_)
            return;
        finished_ = true;
        down_.complete(Completion<NetworkingError>::failure(error));
    }

    Dependencies deps_;
    Result<URLRequest, ClientError> built_;
    TokenCheck check_;
    BodyDecoder decode_;
    Subscriber<std::any, NetworkingError> down_;
    std::optional<AuthenticationInterceptor> interceptor_;
    URLRequest sent_;
    AnyCancellable loadWork_;
    AnyCancellable transfer_;
    AnyCancellable retryWork_;
    // A plain bool, as the worker thread never reads or writes it.
    bool finished_ = false;
};

// Members are initialised in the order they are declared in the class, so authenticator_ can read
// tokenStorage_ and copy the configuration before it is moved. One authenticator serves all runs
// of this service.
HTTPService::HTTPService(std::shared_ptr<HttpSession> httpHandler, std::shared_ptr<TokenStoring> tokenStorage,
                         std::shared_ptr<TokenRefreshing> tokenRefresher, ApiConfiguration configuration,
                         std::shared_ptr<BackendClockOffset> backendClock)
    : httpHandler_(std::move(httpHandler))
    , tokenStorage_(std::move(tokenStorage))
    , authenticator_(
          std::make_shared<OAuthAuthenticator>(std::move(tokenRefresher), tokenStorage_, configuration))
    , configuration_(std::move(configuration))
    , backendClock_(std::move(backendClock)) {}

Publisher<std::any, NetworkingError> HTTPService::perform(const ConfigRequestConvertible& config,
                                                          TokenCheck check, BodyDecoder decode) {
    // Built now because `config` is only a reference and may be gone when someone subscribes. A
    // failed build is kept as well and reported to each subscriber.
    auto built = buildURLRequest(config, configuration_);
    Run::Dependencies deps{httpHandler_, tokenStorage_, authenticator_, backendClock_};
    return Publisher<std::any, NetworkingError>(
        [deps, built, check, decode](Subscriber<std::any, NetworkingError> down) {
            auto run = std::make_shared<Run>(deps, built, check, decode, std::move(down));
            run->start();
            // This closure holds the only lasting strong reference to the run; once it is
            // destroyed, callbacks still pending find nothing to lock.
            return AnyCancellable([run] { run->cancel(); });
        });
}

} // namespace kavri
