#pragma once

// A small push-based reactive layer: subjects, publishers and subscriptions.
//
//  - Publisher<T, E>: a recipe for a stream of T values that ends with a Completion<E>
//    (finished, or failed with an E). Subscribing runs the recipe for that subscriber;
//    nothing happens until someone subscribes. E = Never for streams that cannot fail.
//  - CurrentValueSubject<T> (replays its value to new subscribers), PassthroughSubject<T, E>
//    (only what is sent after subscribing) and BufferedSubject<T> (keeps what nobody took yet)
//    are the sources of state.
//  - sink() returns an AnyCancellable; destroying or cancelling it ends the subscription, and
//    no callback runs after that. A CancellableSet owned by an object ends all of its
//    subscriptions when the object dies.
//  - Delivery is synchronous, on the sender's stack, unless receiveOnMain() is asked for:
//    then every event is posted through the Qt event loop of the main thread.
//
// Re-entrancy: a subscriber may cancel itself or others, subscribe, or send on the same
// subject from inside a callback. Sends reach the subscribers present when the send
// started; a subscriber cancelled meanwhile is skipped.

#include "platform/Publisher.h"

#include <deque>
#include <tuple>
#include <utility>
#include <vector>

namespace kavri {

namespace detail {

template <class T, class E> class SubjectCore : public std::enable_shared_from_this<SubjectCore<T, E>> {
public:
    struct Entry {
        std::uint64_t id;
        LivenessPtr live;
        Subscriber<T, E> subscriber;
    };

    AnyCancellable add(Subscriber<T, E> subscriber, const std::optional<T>& replay) {
        if (completion_) {
            if (replay)
                subscriber.receive(*replay);
            subscriber.complete(*completion_);
            return AnyCancellable();
        }
        const auto id = nextId_++;
        auto live = std::make_shared<Liveness>();
        entries_.push_back({id, live, subscriber});
        std::weak_ptr<SubjectCore> weak = this->shared_from_this();
        if (replay && live->alive)
            subscriber.receive(*replay);
        return AnyCancellable([weak, id, live] {
            live->alive = false;
            if (auto self = weak.lock())
                self->remove(id);
        });
    }

    void send(const T& value) {
        if (completion_)
            return;
        auto snapshot = entries_;
        for (auto& e : snapshot)
            if (e.live->alive)
                e.subscriber.receive(value);
    }

    void complete(const Completion<E>& c) {
        if (completion_)
            return;
        completion_ = c;
        auto snapshot = std::move(entries_);
        entries_.clear();
        for (auto& e : snapshot)
            if (e.live->alive) {
                e.live->alive = false;
                e.subscriber.complete(c);
            }
    }

    std::size_t count() const { return entries_.size(); }

private:
    void remove(std::uint64_t id) {
        std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
    }

    std::vector<Entry> entries_;
    std::uint64_t nextId_ = 0;
    std::optional<Completion<E>> completion_;
};

} // namespace detail

// Sends only what arrives after a subscriber joined.
template <class T, class E = Never> class PassthroughSubject {
public:
    PassthroughSubject()
        : core_(std::make_shared<detail::SubjectCore<T, E>>()) {}

    void send(const T& value) const { core_->send(value); }
    void sendCompletion(const Completion<E>& c) const { core_->complete(c); }

    Publisher<T, E> publisher() const {
        std::weak_ptr<detail::SubjectCore<T, E>> weak = core_;
        return Publisher<T, E>([weak](Subscriber<T, E> down) {
            if (auto core = weak.lock())
                return core->add(std::move(down), std::nullopt);
            return AnyCancellable();
        });
    }
    AnyCancellable sink(std::function<void(const T&)> receive,
                        std::function<void(const Completion<E>&)> complete = nullptr) const {
        return publisher().sink(std::move(receive), std::move(complete));
    }
    std::size_t subscriberCount() const { return core_->count(); }

private:
    std::shared_ptr<detail::SubjectCore<T, E>> core_;
};

// A value that changes over time: new subscribers get the current value first.
template <class T, class E = Never> class CurrentValueSubject {
public:
    explicit CurrentValueSubject(T initial)
        : core_(std::make_shared<detail::SubjectCore<T, E>>())
        , value_(std::make_shared<T>(std::move(initial))) {}

    const T& value() const { return *value_; }
    void send(const T& value) const {
        *value_ = value;
        core_->send(*value_);
    }
    void sendCompletion(const Completion<E>& c) const { core_->complete(c); }

    Publisher<T, E> publisher() const {
        std::weak_ptr<detail::SubjectCore<T, E>> weak = core_;
        std::weak_ptr<T> weakValue = value_;
        return Publisher<T, E>([weak, weakValue](Subscriber<T, E> down) {
            auto core = weak.lock();
            auto value = weakValue.lock();
            if (!core || !value)
                return AnyCancellable();
            return core->add(std::move(down), std::optional<T>(*value));
        });
    }
    AnyCancellable sink(std::function<void(const T&)> receive,
                        std::function<void(const Completion<E>&)> complete = nullptr) const {
        return publisher().sink(std::move(receive), std::move(complete));
    }
    std::size_t subscriberCount() const { return core_->count(); }

private:
    std::shared_ptr<detail::SubjectCore<T, E>> core_;
    std::shared_ptr<T> value_;
};

// Sends like a PassthroughSubject while someone subscribes; what is sent while nobody does is kept
// (the latest `capacity` values) and handed, in order, to the next subscriber that joins. For
// requests that may arrive before whoever takes them exists.
template <class T> class BufferedSubject {
public:
    explicit BufferedSubject(std::size_t capacity)
        : capacity_(capacity)
        , kept_(std::make_shared<std::deque<T>>()) {}

    void send(const T& value) const {
        if (subject_.subscriberCount() > 0) {
            subject_.send(value);
            return;
        }
        kept_->push_back(value);
        while (kept_->size() > capacity_)
            kept_->pop_front();
    }

    Publisher<T> publisher() const {
        const Publisher<T> live = subject_.publisher();
        std::weak_ptr<std::deque<T>> weakKept = kept_;
        return Publisher<T>([live, weakKept](Subscriber<T> down) {
            auto subscription = live.subscribe(down);
            if (auto kept = weakKept.lock())
                for (const T& value : std::exchange(*kept, {}))
                    down.receive(value);
            return subscription;
        });
    }
    AnyCancellable sink(std::function<void(const T&)> receive) const {
        return publisher().sink(std::move(receive));
    }
    std::size_t keptCount() const { return kept_->size(); }

private:
    std::size_t capacity_;
    PassthroughSubject<T> subject_;
    std::shared_ptr<std::deque<T>> kept_;
};

// Combinators ---------------------------------------------------------------------------------

// Forwards every value of every source; finishes when all finished, fails on the first failure.
template <class T, class E> Publisher<T, E> merge(std::vector<Publisher<T, E>> sources) {
    return Publisher<T, E>([sources](Subscriber<T, E> down) {
        auto remaining = std::make_shared<std::size_t>(sources.size());
        auto handles = std::make_shared<std::vector<std::shared_ptr<AnyCancellable>>>();
        if (sources.empty())
            down.complete(Completion<E>::finished());
        for (const auto& source : sources) {
            auto handle = std::make_shared<AnyCancellable>();
            handles->push_back(handle);
            *handle = source.subscribe({down.receive, [down, remaining](const Completion<E>& c) {
                                            if (c.isFailure() || --*remaining == 0)
                                                down.complete(c);
                                        }});
        }
        return AnyCancellable([handles] {
            for (auto& h : *handles)
                h->cancel();
        });
    });
}

template <class T, class E> Publisher<T, E> merge(Publisher<T, E> a, Publisher<T, E> b) {
    return merge(std::vector<Publisher<T, E>>{std::move(a), std::move(b)});
}

namespace detail {

template <class E, class... Ts, std::size_t... I>
Publisher<std::tuple<Ts...>, E> combineLatestImpl(std::tuple<Publisher<Ts, E>...> sources,
                                                  std::index_sequence<I...>) {
    return Publisher<std::tuple<Ts...>, E>([sources](Subscriber<std::tuple<Ts...>, E> down) {
        constexpr std::size_t N = sizeof...(Ts);
        auto latest = std::make_shared<std::tuple<std::optional<Ts>...>>();
        auto finished = std::make_shared<std::size_t>(0);
        auto handles = std::make_shared<std::array<AnyCancellable, N>>();
        auto publish = [latest, down] {
            if ((std::get<I>(*latest).has_value() && ...))
                down.receive(std::tuple<Ts...>(*std::get<I>(*latest)...));
        };
        (((*handles)[I] = std::get<I>(sources).subscribe(
              {[latest, publish](const std::tuple_element_t<I, std::tuple<Ts...>>& v) {
                   std::get<I>(*latest) = v;
                   publish();
               },
               [down, finished](const Completion<E>& c) {
                   if (c.isFailure() || ++*finished == N)
                       down.complete(c);
               }})),
         ...);
        return AnyCancellable([handles] {
            for (auto& h : *handles)
                h.cancel();
        });
    });
}

} // namespace detail

// Emits a tuple of the latest values once every source has produced one, then on every change.
template <class E, class... Ts> Publisher<std::tuple<Ts...>, E> combineLatest(Publisher<Ts, E>... sources) {
    return detail::combineLatestImpl<E, Ts...>(std::make_tuple(std::move(sources)...),
                                               std::index_sequence_for<Ts...>{});
}

// Subscribes and keeps the subscription until the stream ends, for requests whose outcome
// matters even when whoever started them is gone. Callbacks must hold their owners weakly.
template <class T, class E>
void sinkUntilDone(const Publisher<T, E>& publisher, std::function<void(const T&)> receive,
                   std::function<void(const Completion<E>&)> complete = nullptr) {
    struct Kept {
        AnyCancellable subscription;
        bool done = false;
    };
    auto kept = std::make_shared<Kept>();
    kept->subscription = publisher.sink(std::move(receive), [kept, complete](const Completion<E>& c) {
        // Ending the subscription may destroy this closure: work on local copies only.
        const auto self = kept;
        self->done = true;
        if (const auto finish = complete)
            finish(c);
        self->subscription.cancel();
    });
    // A stream that ended during the subscription has nothing left to keep.
    if (kept->done)
        kept->subscription.cancel();
}

} // namespace kavri
