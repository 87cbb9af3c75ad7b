/*
 * Builds push streams out of nested callbacks and the handles that end them. Subscribing travels
 * upstream: each operator wraps the callbacks it was given and subscribes to the publisher it was
 * made from, until a source is reached. Values and the completion come back down through those
 * wrappers as plain calls, and only receiveOnMain queues them. Publisher::subscribe puts a guard
 * with a shared flag around each stage, which silences it after completion or cancellation. The
 * AnyCancellable it returns owns the subscription, so dropping that handle cancels it.
 */
#pragma once

// Streams, their subscribers and cancellation, and the simple sources; the subjects and the
// combinators that build on them are in platform/Reactive.h, which every user includes.

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace kavri {

// The error type of streams that never fail.
struct Never {
    bool operator==(const Never&) const = default;
};

// How a stream ended. The presence of error_ is the whole state, and the private constructors
// leave finished() and failure() as the ways to make one from scratch.
template <class E> class Completion {
public:
    static Completion finished() { return Completion(); }
    static Completion failure(E error) { return Completion(std::move(error)); }

    bool isFinished() const { return !error_.has_value(); }
    bool isFailure() const { return error_.has_value(); }
    // Call this only when isFailure() is true: reading the empty optional of a finished stream is
    // undefined behaviour.
    const E& error() const { return *error_; }

private:
    Completion() = default;
    explicit Completion(E error)
        : error_(std::move(error)) {}
    std::optional<E> error_;
};

// Ends a subscription. Idempotent; safe to call from inside the subscription's own callback.
class AnyCancellable {
public:
    AnyCancellable() = default;
    explicit AnyCancellable(std::function<void()> cancel)
        : state_(std::make_shared<std::function<void()>>(std::move(cancel))) {}
    AnyCancellable(AnyCancellable&&) noexcept = default;
    // The old subscription is cancelled before the new one is taken over. Without the self check,
    // assigning a handle to itself would cancel it.
    AnyCancellable& operator=(AnyCancellable&& other) noexcept {
        if (this != &other) {
            cancel();
            state_ = std::move(other.state_);
        }
        return *this;
    }
    AnyCancellable(const AnyCancellable&) = delete;
    AnyCancellable& operator=(const AnyCancellable&) = delete;
    // A handle that is ignored ends its subscription at once, so callers must keep what
    // subscribe() or sink() returns.
    ~AnyCancellable() { cancel(); }

    void cancel() {
        if (!state_)
            return;
        // Both the state and the function move into locals before the call. A nested cancel() then
        // finds nothing to do, and the function may even destroy this handle while it runs.
        auto state = std::move(state_);
        if (*state) {
            auto fn = std::move(*state);
            *state = nullptr;
            fn();
        }
    }
    // Tells whether a cancel function is still waiting to run. Completion of the stream does not
    // touch the handle, so this can stay true after the last event.
    bool isActive() const { return state_ && *state_; }

    // Callable on an rvalue only, as in std::move(handle).store(set), because ownership passes to
    // the set.
    template <class Set> void store(Set& set) && { set.insert(std::move(*this)); }

private:
    std::shared_ptr<std::function<void()>> state_;
};

// Owns a group of handles and cancels them together. Entries whose streams have completed stay
// until cancelAll(), so size() is not the number of running streams.
class CancellableSet {
public:
    CancellableSet() = default;
    CancellableSet(CancellableSet&&) = default;
    CancellableSet& operator=(CancellableSet&&) = default;
    ~CancellableSet() { cancelAll(); }

    void insert(AnyCancellable c) { items_.push_back(std::move(c)); }
    void cancelAll() {
        // The list is emptied first, so a cancel function may insert into this set or call
        // cancelAll() again without disturbing the loop. A handle inserted meanwhile survives this
        // pass.
        auto items = std::move(items_);
        items_.clear();
        for (auto& c : items)
            c.cancel();
    }
    bool isEmpty() const { return items_.empty(); }
    std::size_t size() const { return items_.size(); }

private:
    std::vector<AnyCancellable> items_;
};

namespace detail {

// Shared flag that every callback of one subscription checks before running.
struct Liveness {
    // A plain bool without a lock: events and cancellation of one subscription must not run on
    // different threads at the same time.
    bool alive = true;
};
using LivenessPtr = std::shared_ptr<Liveness>;

// Runs fn on the main thread's event loop, unless the subscription ended meanwhile.
inline void postToMain(std::function<void()> fn) {
    auto* app = QCoreApplication::instance();
    // Without an application object there is no event loop to post to, so the function runs right
    // here, on the caller's stack.
    if (!app) {
        fn();
        return;
    }
    // Queued even when the caller is already on the main thread, so fn never runs inside this
    // call. The check for an ended subscription has to be inside fn, where receiveOnMain puts it.
    QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

} // namespace detail

template <class T, class E = Never> struct Subscriber {
    std::function<void(const T&)> receive;
    std::function<void(const Completion<E>&)> complete;
};

// Holds only a recipe, so copies are independent of any running subscription. Operators are const
// and return a new publisher; the state they need is created inside the recipe, which gives each
// subscriber its own.
template <class T, class E = Never> class Publisher {
public:
    using Output = T;
    using Failure = E;
    using SubscribeFn = std::function<AnyCancellable(Subscriber<T, E>)>;

    // A default publisher sends nothing and never completes.
    Publisher()
        : subscribe_([](Subscriber<T, E>) { return AnyCancellable(); }) {}
    explicit Publisher(SubscribeFn fn)
        : subscribe_(std::move(fn)) {}

    // Low-level subscription: the callbacks stop as soon as the returned handle is cancelled
    // and after the stream completed.
    AnyCancellable subscribe(Subscriber<T, E> subscriber) const {
        // This flag exists before the recipe runs, because a source such as just() sends and
        // completes inside the subscribe_ call below, before there is a handle.
        auto live = std::make_shared<detail::Liveness>();
        auto receive = std::make_shared<std::function<void(const T&)>>(std::move(subscriber.receive));
        auto complete =
            std::make_shared<std::function<void(const Completion<E>&)>>(std::move(subscriber.complete));
        // Both wrappers are always set, even if the subscriber left a callback empty. That is why
        // operators and sources can call down.receive and down.complete without a null check.
        Subscriber<T, E> guarded{[live, receive](const T& value) {
                                     if (live->alive && *receive)
                                         (*receive)(value);
                                 },
                                 [live, complete](const Completion<E>& completion) {
                                     if (!live->alive)
                                         return;
                                     // Cleared before the callback runs, so a second completion,
                                     // or a value sent from inside the callback, is dropped.
                                     live->alive = false;
                                     if (*complete)
                                         (*complete)(completion);
                                 }};
        auto upstream = std::make_shared<AnyCancellable>(subscribe_(std::move(guarded)));
        // The flag falls before the upstream is cancelled, so whatever is sent during the teardown
        // no longer reaches the subscriber.
        return AnyCancellable([live, upstream] {
            live->alive = false;
            upstream->cancel();
        });
    }

    AnyCancellable sink(std::function<void(const T&)> receive,
                        std::function<void(const Completion<E>&)> complete = nullptr) const {
        return subscribe({std::move(receive), std::move(complete)});
    }

    template <class F> auto map(F f) const -> Publisher<std::decay_t<std::invoke_result_t<F, const T&>>, E> {
        using U = std::decay_t<std::invoke_result_t<F, const T&>>;
        // The recipe keeps a copy of this publisher, so the result stays usable after the original
        // object is gone. The other operators do the same.
        auto self = *this;
        // The lambdas holding f are not mutable, so f must be callable as a const object.
        return Publisher<U, E>([self, f](Subscriber<U, E> down) {
            return self.subscribe(
                {[f, receive = down.receive](const T& v) { receive(f(v)); }, down.complete});
        });
    }

    // Maps to an optional and drops the empty results.
    template <class F>
    auto compactMap(F f) const -> Publisher<typename std::invoke_result_t<F, const T&>::value_type, E> {
        using U = typename std::invoke_result_t<F, const T&>::value_type;
        auto self = *this;
        return Publisher<U, E>([self, f](Subscriber<U, E> down) {
            return self.subscribe({[f, receive = down.receive](const T& v) {
                                       // Tests for presence, not for the value: an optional
                                       // holding 0 is delivered, and only an empty one is dropped.
                                       if (auto u = f(v))
                                           receive(*u);
                                   },
                                   down.complete});
        });
    }

    template <class F> Publisher filter(F predicate) const {
        auto self = *this;
        return Publisher([self, predicate](Subscriber<T, E> down) {
            return self.subscribe({[predicate, receive = down.receive](const T& v) {
                                       if (predicate(v))
                                           receive(v);
                                   },
                                   down.complete});
        });
    }

    // Drops a value equal to the one delivered just before it.
    Publisher removeDuplicates() const {
        return removeDuplicates([](const T& a, const T& b) { return a == b; });
    }

    // The first value always passes. With plain equality, 1, 1, 2, 1 arrives as 1, 2, 1, because
    // only the last delivered value is remembered.
    template <class Eq> Publisher removeDuplicates(Eq equal) const {
        auto self = *this;
        return Publisher([self, equal](Subscriber<T, E> down) {
            auto last = std::make_shared<std::optional<T>>();
            return self.subscribe({[last, equal, receive = down.receive](const T& v) {
                                       if (*last && equal(**last, v))
                                           return;
                                       *last = v;
                                       // Runs after the value is remembered, so a value sent from
                                       // inside this callback is compared with the current one.
                                       receive(v);
                                   },
                                   down.complete});
        });
    }

    Publisher dropFirst(int count = 1) const {
        auto self = *this;
        return Publisher([self, count](Subscriber<T, E> down) {
            auto seen = std::make_shared<int>(0);
            return self.subscribe({[seen, count, receive = down.receive](const T& v) {
                                       // With count 1 the first value tests 0 >= 1 and is dropped,
                                       // the second tests 1 >= 1 and passes. A count of zero or
                                       // less drops nothing.
                                       if ((*seen)++ >= count)
                                           receive(v);
                                   },
                                   down.complete});
        });
    }

    // The first value (or the first matching one), then finished.
    Publisher first() const {
        return first([](const T&) { return true; });
    }

    // If the source ends before a value matches, its completion, failure included, passes on
    // without a value.
    template <class F> Publisher first(F predicate) const {
        auto self = *this;
        return Publisher([self, predicate](Subscriber<T, E> down) {
            auto done = std::make_shared<bool>(false);
            auto upstream = std::make_shared<AnyCancellable>();
            *upstream = self.subscribe({[done, predicate, down, upstream](const T& v) {
                                            // Set before the value goes down, the flag makes this
                                            // stage ignore values that the subscriber causes to be
                                            // sent from its own callback.
                                            if (*done || !predicate(v))
                                                return;
                                            *done = true;
                                            down.receive(v);
                                            down.complete(Completion<E>::finished());
                                            // Does nothing if the source sends during subscribe(),
                                            // because *upstream is not assigned yet; the check
                                            // after the subscription covers that case.
                                            upstream->cancel();
                                        },
                                        [done, down](const Completion<E>& c) {
                                            // With just(5), the match has already sent finished
                                            // when the source's own completion arrives, so that
                                            // one is dropped here.
                                            if (!*done)
                                                down.complete(c);
                                        }});
            if (*done)
                upstream->cancel();
            return AnyCancellable([upstream] { upstream->cancel(); });
        });
    }

    // Delivers every event later, through the main thread's event loop. Events still
    // queued when the subscription ends are dropped.
    Publisher receiveOnMain() const {
        auto self = *this;
        return Publisher([self](Subscriber<T, E> down) {
            // A flag of its own, because the events already posted must be stopped and the one
            // inside subscribe() is out of reach here.
            auto live = std::make_shared<detail::Liveness>();
            auto upstream =
                std::make_shared<AnyCancellable>(self.subscribe({[live, down](const T& v) {
                                                                     // The value is copied into the posted function,
                                                                     // since the reference ends with this call.
                                                                     // Completions take the same queue, so they stay
                                                                     // behind the values sent before them.
                                                                     detail::postToMain([live, down, v] {
                                                                         if (live->alive)
                                                                             down.receive(v);
                                                                     });
                                                                 },
                                                                 [live, down](const Completion<E>& c) {
                                                                     detail::postToMain([live, down, c] {
                                                                         if (live->alive)
                                                                             down.complete(c);
                                                                     });
                                                                 }}));
            return AnyCancellable([live, upstream] {
                live->alive = false;
                upstream->cancel();
            });
        });
    }

    // Runs side effects without changing the stream.
    Publisher handleEvents(std::function<void(const T&)> onValue,
                           std::function<void(const Completion<E>&)> onCompletion = nullptr,
                           std::function<void()> onCancel = nullptr) const {
        auto self = *this;
        return Publisher([self, onValue, onCompletion, onCancel](Subscriber<T, E> down) {
            auto upstream = std::make_shared<AnyCancellable>(
                self.subscribe({[onValue, down](const T& v) {
                                    // The side effect runs before the subscriber sees the value,
                                    // and an empty callback is skipped. Completions are handled in
                                    // the same order.
                                    if (onValue)
                                        onValue(v);
                                    down.receive(v);
                                },
                                [onCompletion, down](const Completion<E>& c) {
                                    if (onCompletion)
                                        onCompletion(c);
                                    down.complete(c);
                                }}));
            return AnyCancellable([upstream, onCancel] {
                if (upstream->isActive() && onCancel)
                    onCancel();
                upstream->cancel();
            });
        });
    }

    // Changes only the error type: values go straight through, and f runs only for a failure.
    template <class F>
    auto mapError(F f) const -> Publisher<T, std::decay_t<std::invoke_result_t<F, const E&>>> {
        using E2 = std::decay_t<std::invoke_result_t<F, const E&>>;
        auto self = *this;
        return Publisher<T, E2>([self, f](Subscriber<T, E2> down) {
            return self.subscribe({down.receive, [f, complete = down.complete](const Completion<E>& c) {
                                       complete(c.isFailure() ? Completion<E2>::failure(f(c.error()))
                                                              : Completion<E2>::finished());
                                   }});
        });
    }

    // Goes on, after a failure, with the publisher `f` makes of it.
    template <class F> Publisher catchError(F f) const {
        static_assert(std::is_same_v<std::invoke_result_t<F, const E&>, Publisher>,
                      "the publisher that goes on must be of the same type");
        auto self = *this;
        return Publisher([self, f](Subscriber<T, E> down) {
            // Holds the subscription to the replacement stream, so that cancelling the result
            // reaches whichever of the two is running.
            auto then = std::make_shared<AnyCancellable>();
            auto upstream = std::make_shared<AnyCancellable>(
                self.subscribe({down.receive, [f, down, then](const Completion<E>& c) {
                                    // The replacement sends straight to down. Values delivered
                                    // before the failure are not taken back, and a failure of the
                                    // replacement itself is passed on, not caught again.
                                    if (c.isFailure())
                                        *then = f(c.error()).subscribe(down);
                                    else
                                        down.complete(c);
                                }}));
            return AnyCancellable([upstream, then] {
                upstream->cancel();
                then->cancel();
            });
        });
    }

    // Replaces a failure with one value, then finishes.
    Publisher<T, Never> replaceError(T value) const {
        auto self = *this;
        return Publisher<T, Never>([self, value](Subscriber<T, Never> down) {
            return self.subscribe({down.receive, [value, down](const Completion<E>& c) {
                                       // The value has to go before the completion, because the
                                       // guard drops everything after it.
                                       if (c.isFailure())
                                           down.receive(value);
                                       down.complete(Completion<Never>::finished());
                                   }});
        });
    }

    // Drops values and failures alike; useful where only the fact of completion matters.
    Publisher<T, Never> ignoreError() const {
        auto self = *this;
        return Publisher<T, Never>([self](Subscriber<T, Never> down) {
            // The subscriber's receive is handed on as it is, so values still arrive; only the
            // completion changes, with a failure becoming finished.
            return self.subscribe({down.receive, [down](const Completion<E>&) {
                                       down.complete(Completion<Never>::finished());
                                   }});
        });
    }

    // Maps every value to an inner publisher and forwards only the newest inner stream; the
    // previous inner subscription is cancelled when a new value arrives.
    template <class F>
    auto switchMap(F f) const -> Publisher<typename std::invoke_result_t<F, const T&>::Output, E> {
        using Inner = std::invoke_result_t<F, const T&>;
        using U = typename Inner::Output;
        static_assert(std::is_same_v<typename Inner::Failure, E>, "inner failure type must match");
        auto self = *this;
        return Publisher<U, E>([self, f](Subscriber<U, E> down) {
            auto inner = std::make_shared<AnyCancellable>();
            auto outerDone = std::make_shared<bool>(false);
            auto innerActive = std::make_shared<bool>(false);
            // Numbers the inner streams. After two values the newest is 2, so a late completion of
            // number 1 is ignored and cannot mark the second stream as ended.
            auto generation = std::make_shared<int>(0);
            auto outer = std::make_shared<AnyCancellable>();
            *outer = self.subscribe({[f, down, inner, outerDone, innerActive, generation](const T& v) {
                                         inner->cancel();
                                         const int mine = ++*generation;
                                         *innerActive = true;
                                         *inner = f(v).subscribe(
                                             {down.receive, [down, outerDone, innerActive, generation,
                                                             mine](const Completion<E>& c) {
                                                  if (mine != *generation)
                                                      return;
                                                  *innerActive = false;
                                                  // An inner stream that finishes ends the result only
                                                  // if the outer one has finished too; otherwise
                                                  // another value may still come. An inner failure
                                                  // ends it at once.
                                                  if (c.isFailure() || *outerDone)
                                                      down.complete(c);
                                              }});
                                     },
                                     [down, inner, outerDone, innerActive](const Completion<E>& c) {
                                         *outerDone = true;
                                         // An outer failure stops the inner stream and goes down
                                         // immediately, while a normal finish waits for an inner
                                         // stream that is still running.
                                         if (c.isFailure()) {
                                             inner->cancel();
                                             down.complete(c);
                                         } else if (!*innerActive) {
                                             down.complete(c);
                                         }
                                     }});
            return AnyCancellable([outer, inner] {
                // The outer stream goes first, so it cannot start another inner one after the
                // inner handle is cancelled. flatMap keeps the same order.
                outer->cancel();
                inner->cancel();
            });
        });
    }

    // Maps every value to an inner publisher and forwards all inner streams at once.
    template <class F>
    auto flatMap(F f) const -> Publisher<typename std::invoke_result_t<F, const T&>::Output, E> {
        using Inner = std::invoke_result_t<F, const T&>;
        using U = typename Inner::Output;
        auto self = *this;
        return Publisher<U, E>([self, f](Subscriber<U, E> down) {
            // Handles of finished inner streams stay here until the subscription is released, so
            // the number still running is in pending, not in the size of this list.
            auto inners = std::make_shared<std::vector<std::shared_ptr<AnyCancellable>>>();
            auto pending = std::make_shared<int>(0);
            auto outerDone = std::make_shared<bool>(false);
            auto outer = std::make_shared<AnyCancellable>();
            *outer =
                self.subscribe({[f, down, inners, pending, outerDone](const T& v) {
                                    // Counted before the inner stream is subscribed, because it
                                    // may complete during that call; the count then goes from 1
                                    // back to 0 instead of below zero.
                                    ++*pending;
                                    // Held by shared pointer, so the handle keeps its address if
                                    // the list grows while the inner stream is being subscribed.
                                    auto handle = std::make_shared<AnyCancellable>();
                                    inners->push_back(handle);
                                    *handle = f(v).subscribe(
                                        {down.receive, [down, pending, outerDone](const Completion<E>& c) {
                                             --*pending;
                                             // With two inner streams and a finished outer one,
                                             // the first to finish takes pending from 2 to 1 and
                                             // nothing is sent; the second reaches 0 and completes
                                             // the result.
                                             if (c.isFailure() || (*outerDone && *pending == 0))
                                                 down.complete(c);
                                         }});
                                },
                                [down, pending, outerDone](const Completion<E>& c) {
                                    *outerDone = true;
                                    // Covers an outer stream that finishes last, or without having
                                    // sent a value: no inner completion would follow to end the
                                    // result.
                                    if (c.isFailure() || *pending == 0)
                                        down.complete(c);
                                }});
            return AnyCancellable([outer, inners] {
                outer->cancel();
                for (auto& i : *inners)
                    i->cancel();
            });
        });
    }

    // Keeps `object` updated: calls setter on it while it lives; stops when it is destroyed.
    template <class Obj, class Setter> AnyCancellable assignWeakly(Obj* object, Setter setter) const {
        // QPointer needs Obj to be a QObject and turns null when the object is destroyed. The
        // subscription itself lasts until its handle is cancelled; later values are just skipped.
        QPointer<Obj> weak(object);
        return sink([weak, setter](const T& v) {
            if (weak)
                std::invoke(setter, weak.data(), v);
        });
    }

private:
    SubscribeFn subscribe_;
};

// Sources -------------------------------------------------------------------------------------

template <class T, class E = Never> Publisher<T, E> just(T value) {
    // The value is stored in the recipe, so each subscriber gets it, followed by finished, before
    // its subscribe() call returns.
    return Publisher<T, E>([value](Subscriber<T, E> down) {
        down.receive(value);
        down.complete(Completion<E>::finished());
        // Nothing is left to cancel once both events are sent, so an empty handle is enough.
        return AnyCancellable();
    });
}

template <class T, class E> Publisher<T, E> fail(E error) {
    return Publisher<T, E>([error](Subscriber<T, E> down) {
        down.complete(Completion<E>::failure(error));
        return AnyCancellable();
    });
}

// With false the stream stays silent: neither a value nor a completion is sent.
template <class T, class E = Never> Publisher<T, E> empty(bool completeImmediately = true) {
    return Publisher<T, E>([completeImmediately](Subscriber<T, E> down) {
        if (completeImmediately)
            down.complete(Completion<E>::finished());
        return AnyCancellable();
    });
}

// Builds the publisher only when someone subscribes.
template <class F> auto deferred(F make) -> std::invoke_result_t<F> {
    using P = std::invoke_result_t<F>;
    // Calls make again for each subscription, so two subscribers may get different publishers. The
    // handle of the inner subscription is returned, so cancelling reaches it directly.
    return P(
        [make](Subscriber<typename P::Output, typename P::Failure> down) { return make().subscribe(down); });
}

} // namespace kavri
