#pragma once

// The one way services talk to the back-end. Each operation takes a request description and
// answers on the main thread, once:
//   authorizedRequest        token check; the decoded value, or fails with NetworkingError
//   request                  no token check; the same
//   authorizedResultRequest  token check; one Result (value or NetworkingError); never fails
//   resultRequest            no token check; the same
// The token check fails at once, without a request, when the stored pair is incomplete (and
// wipes it then); it fails without wiping when the Secret Service cannot be read. The request
// is built when the operation is called and sent when the publisher is subscribed; cancelling
// the subscription aborts it.

#include "api/ConfigRequestConvertible.h"
#include "api/NetworkingError.h"
#include "api/ResponseDecoding.h"
#include "platform/Reactive.h"
#include "platform/Result.h"

#include <any>
#include <functional>

namespace kavri {

enum class TokenCheck { required, none };

template <class T> using RequestResult = Result<T, NetworkingError>;

// Turns a value-or-failure stream into one that publishes the failure as a value.
template <class T> Publisher<RequestResult<T>> asResult(Publisher<T, NetworkingError> source) {
    return Publisher<RequestResult<T>>([source](Subscriber<RequestResult<T>> down) {
        return source.subscribe({[down](const T& v) { down.receive(RequestResult<T>::success(v)); },
                                 [down](const Completion<NetworkingError>& c) {
                                     if (c.isFailure())
                                         down.receive(RequestResult<T>::failure(c.error()));
                                     down.complete(Completion<Never>::finished());
                                 }});
    });
}

class HTTPServicing {
public:
    // Decodes an accepted response; may run off the main thread, so it must touch no shared state.
    // It owns the body, and may rewrite it in place.
    using BodyDecoder = std::function<Result<std::any, ClientError>(int status, QByteArray body)>;

    virtual ~HTTPServicing() = default;

    // The untyped core of the four operations below.
    virtual Publisher<std::any, NetworkingError> perform(const ConfigRequestConvertible& config,
                                                         TokenCheck check, BodyDecoder decode) = 0;

    template <class T>
    Publisher<T, NetworkingError> authorizedRequest(const ConfigRequestConvertible& config) {
        return typed<T>(config, TokenCheck::required);
    }
    template <class T> Publisher<T, NetworkingError> request(const ConfigRequestConvertible& config) {
        return typed<T>(config, TokenCheck::none);
    }
    template <class T>
    Publisher<RequestResult<T>> authorizedResultRequest(const ConfigRequestConvertible& config) {
        return asResult(typed<T>(config, TokenCheck::required));
    }
    template <class T> Publisher<RequestResult<T>> resultRequest(const ConfigRequestConvertible& config) {
        return asResult(typed<T>(config, TokenCheck::none));
    }

private:
    template <class T>
    Publisher<T, NetworkingError> typed(const ConfigRequestConvertible& config, TokenCheck check) {
        BodyDecoder decode = [](int status, QByteArray body) -> Result<std::any, ClientError> {
            auto decoded = decodeResponse<T>(status, std::move(body));
            if (decoded.isFailure())
                return Result<std::any, ClientError>::failure(decoded.error());
            return Result<std::any, ClientError>::success(std::any(std::move(decoded.value())));
        };
        return perform(config, check, std::move(decode)).map([](const std::any& value) {
            return std::any_cast<const T&>(value);
        });
    }
};

} // namespace kavri
