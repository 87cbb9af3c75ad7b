#pragma once

// Operators for streams whose values are Results (back-end answers that never fail as streams).

#include "platform/Reactive.h"
#include "platform/Result.h"

#include <memory>
#include <type_traits>

namespace kavri {

// The success values; the first failure ends the stream with its error.
template <class T, class E> Publisher<T, E> unwrappingResult(const Publisher<Result<T, E>, Never>& source) {
    return Publisher<T, E>([source](Subscriber<T, E> down) {
        auto upstream = std::make_shared<AnyCancellable>();
        auto failed = std::make_shared<bool>(false);
        *upstream = source.subscribe(
            {[down, upstream, failed](const Result<T, E>& result) {
                 if (*failed)
                     return;
                 if (result.isSuccess()) {
                     down.receive(result.value());
                     return;
                 }
                 *failed = true;
                 down.complete(Completion<E>::failure(result.error()));
                 upstream->cancel();
             },
             [down](const Completion<Never>&) { down.complete(Completion<E>::finished()); }});
        if (*failed)
            upstream->cancel();
        return AnyCancellable([upstream] { upstream->cancel(); });
    });
}

// Maps the success value of every Result; failures pass through unchanged.
template <class T, class E, class Failure, class F>
auto mapSuccess(const Publisher<Result<T, E>, Failure>& source, F transform)
    -> Publisher<Result<std::decay_t<std::invoke_result_t<F, const T&>>, E>, Failure> {
    using U = std::decay_t<std::invoke_result_t<F, const T&>>;
    return source.map([transform](const Result<T, E>& result) {
        return result.isSuccess() ? Result<U, E>::success(transform(result.value()))
                                  : Result<U, E>::failure(result.error());
    });
}

} // namespace kavri
