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
#include <type_traits>

namespace kavri {

enum class TokenCheck { required, none };

template <class T> using RequestResult = Result<T, NetworkingError>;

// Turns a value-or-failure stream into one that publishes the failure as a value; `valueOf`
// gives the T of each source value (by reference, so it is copied once, into the result).
template <class T, class S, class F>
Publisher<RequestResult<T>> asResult(Publisher<S, NetworkingError> source, F valueOf) {
    return Publisher<RequestResult<T>>([source, valueOf](Subscriber<RequestResult<T>> down) {
        return source.subscribe(
            {[down, valueOf](const S& v) { down.receive(RequestResult<T>::success(valueOf(v))); },
             [down](const Completion<NetworkingError>& c) {
                 if (c.isFailure())
                     down.receive(RequestResult<T>::failure(c.error()));
                 down.complete(Completion<Never>::finished());
             }});
    });
}

template <class T> Publisher<RequestResult<T>> asResult(Publisher<T, NetworkingError> source) {
    return asResult<T>(std::move(source), [](const T& v) -> const T& { return v; });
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
        return resultOf<T>(config, TokenCheck::required, Whole{});
    }
    template <class T> Publisher<RequestResult<T>> resultRequest(const ConfigRequestConvertible& config) {
        return resultOf<T>(config, TokenCheck::none, Whole{});
    }
    // The same, publishing a part of the decoded T: `part` takes the T where it was decoded and
    // moves the part out, so a large part is not copied on its way.
    template <class T, class Part>
    auto authorizedResultRequest(const ConfigRequestConvertible& config, Part part) {
        return resultOf<T>(config, TokenCheck::required, std::move(part));
    }

private:
    struct Whole {
        template <class T> T operator()(T&& decoded) const { return std::move(decoded); }
    };
    template <class T, class Part> using PartOf = std::decay_t<std::invoke_result_t<Part, T&&>>;

    template <class T, class Part> static BodyDecoder decoderOf(Part part) {
        return [part](int status, QByteArray body) -> Result<std::any, ClientError> {
            auto decoded = decodeResponse<T>(status, std::move(body));
            if (decoded.isFailure())
                return Result<std::any, ClientError>::failure(decoded.error());
            return Result<std::any, ClientError>::success(std::any(part(std::move(decoded.value()))));
        };
    }

    template <class T>
    Publisher<T, NetworkingError> typed(const ConfigRequestConvertible& config, TokenCheck check) {
        return perform(config, check, decoderOf<T>(Whole{})).map([](const std::any& value) {
            return std::any_cast<const T&>(value);
        });
    }

    template <class T, class Part>
    Publisher<RequestResult<PartOf<T, Part>>> resultOf(const ConfigRequestConvertible& config,
                                                       TokenCheck check, Part part) {
        using U = PartOf<T, Part>;
        return asResult<U>(perform(config, check, decoderOf<T>(std::move(part))),
                           [](const std::any& value) -> const U& { return std::any_cast<const U&>(value); });
    }
};

} // namespace kavri
