#pragma once

// Bounded waits on the main loop for tests that talk to a real peer.

#include "platform/Reactive.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kavri::test {

// Runs the main loop until `condition` holds or `limit` passed; returns the condition.
bool waitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds limit = std::chrono::seconds(10));

template <class T, class E> struct Outcome {
    std::vector<T> values;
    std::optional<E> error;
    bool finished = false;
    bool isDone() const { return finished || error.has_value(); }
};

// Subscribes and collects what arrives until the stream ends (or the limit passed).
template <class T, class E>
Outcome<T, E> await(const Publisher<T, E>& publisher,
                    std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    auto outcome = std::make_shared<Outcome<T, E>>();
    auto subscription = publisher.sink([outcome](const T& v) { outcome->values.push_back(v); },
                                       [outcome](const Completion<E>& c) {
                                           if (c.isFailure())
                                               outcome->error = c.error();
                                           else
                                               outcome->finished = true;
                                       });
    waitUntil([&] { return outcome->isDone(); }, limit);
    return *outcome;
}

} // namespace kavri::test
