#pragma once

// A one-shot outcome that exists before anyone subscribes: the work starts when the Future is
// made, and every subscriber, early or late, receives the same value or error. Unlike a plain
// Publisher recipe, nothing depends on somebody subscribing. Main thread only.

#include "platform/Reactive.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace kavri {

// The value of streams that only signal that something happened.
struct Unit {
    bool operator==(const Unit&) const = default;
};

template <class T, class E> class Future {
public:
    Future()
        : state_(std::make_shared<State>()) {}

    static Future resolved(T value) {
        Future f;
        f.resolve(std::move(value));
        return f;
    }
    static Future rejected(E error) {
        Future f;
        f.reject(std::move(error));
        return f;
    }

    // The first of resolve/reject wins; later calls do nothing.
    void resolve(T value) const { settle(std::move(value), std::nullopt); }
    void reject(E error) const { settle(std::nullopt, std::move(error)); }
    bool isSettled() const { return state_->settled; }

    Publisher<T, E> publisher() const {
        auto state = state_;
        return Publisher<T, E>([state](Subscriber<T, E> down) {
            if (state->settled) {
                deliver(*state, down);
                return AnyCancellable();
            }
            const auto id = state->nextId++;
            state->waiting.push_back({id, std::move(down)});
            std::weak_ptr<State> weak = state;
            return AnyCancellable([weak, id] {
                if (auto s = weak.lock())
                    std::erase_if(s->waiting, [id](const Waiter& w) { return w.id == id; });
            });
        });
    }

private:
    struct Waiter {
        std::uint64_t id;
        Subscriber<T, E> subscriber;
    };
    struct State {
        bool settled = false;
        std::optional<T> value;
        std::optional<E> error;
        std::uint64_t nextId = 0;
        std::vector<Waiter> waiting;
    };

    static void deliver(const State& state, const Subscriber<T, E>& down) {
        if (state.value) {
            down.receive(*state.value);
            down.complete(Completion<E>::finished());
        } else {
            down.complete(Completion<E>::failure(*state.error));
        }
    }

    void settle(std::optional<T> value, std::optional<E> error) const {
        if (state_->settled)
            return;
        state_->settled = true;
        state_->value = std::move(value);
        state_->error = std::move(error);
        auto waiting = std::move(state_->waiting);
        state_->waiting.clear();
        for (auto& w : waiting)
            deliver(*state_, w.subscriber);
    }

    std::shared_ptr<State> state_;
};

} // namespace kavri
