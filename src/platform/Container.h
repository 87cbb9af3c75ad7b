#pragma once

// The service container: factories registered under a concrete type, resolvable by that type
// or by any interface added to the registration, with one of three lifetimes:
//  - Lifetime::process: one instance for the life of the container;
//  - Lifetime::shared: one instance while somebody holds it, a new one after the last holder
//    let go (registrations with an argument keep one instance per argument value);
//  - Lifetime::perResolution: a new instance for every top-level resolve(); within one
//    resolution (the factories it runs) the same registration yields one instance.
// The registration routine given to the constructor runs once, at the first register or
// resolve. Everything runs on the main thread; the recursive lock only lets factories resolve.

#include <QString>

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace kavri {

enum class Lifetime { perResolution, shared, process };

class Container;

namespace detail {

template <class T> inline char typeTag = 0;

} // namespace detail

// A type's identity as the address of a variable of its own. Keys compare as addresses, where a
// std::type_index compares mangled names: its lookups read names spread over the executable's
// read-only data and kept hundreds of kilobytes of it resident.
using TypeKey = const void*;
template <class T> TypeKey typeKey() {
    return &detail::typeTag<std::remove_cv_t<T>>;
}

namespace detail {

struct Registration {
    Lifetime lifetime = Lifetime::perResolution;
    // Builds the concrete instance; the argument is empty for registrations without one.
    std::function<std::shared_ptr<void>(Container&, const std::any& argument)> factory;
    // Key of an argument value for shared instances kept per argument.
    std::function<QString(const std::any& argument)> argumentKey;
    std::shared_ptr<void> processInstance;
    std::map<QString, std::weak_ptr<void>> sharedInstances;
};

template <class A> QString defaultArgumentKey(const A& argument) {
    if constexpr (std::is_enum_v<A>)
        return QString::number(static_cast<long long>(argument));
    else if constexpr (std::is_arithmetic_v<A>)
        return QString::number(argument);
    else if constexpr (std::is_convertible_v<A, QString>)
        return QString(argument);
    else
        return {};
}

} // namespace detail

class Container {
public:
    using Routine = std::function<void(Container&)>;

    explicit Container(Routine registrations = nullptr)
        : routine_(std::move(registrations)) {}
    Container(const Container&) = delete;
    Container& operator=(const Container&) = delete;

    // The application's container; its routine is set once by the composition root.
    static Container& shared();
    static void setSharedRoutine(Routine routine);

    template <class Concrete> class Builder {
    public:
        // Makes the registration resolvable as Interface too (the same instance, same lifetime).
        template <class Interface> Builder& as() {
            static_assert(std::is_base_of_v<Interface, Concrete> || std::is_same_v<Interface, Concrete>);
            container_.aliases_.insert_or_assign(
                typeKey<Interface>(),
                Alias{typeKey<Concrete>(), [](const std::shared_ptr<void>& p) -> std::any {
                          return std::shared_ptr<Interface>(std::static_pointer_cast<Concrete>(p));
                      }});
            return *this;
        }
        Builder& lifetime(Lifetime l) {
            registration_.lifetime = l;
            return *this;
        }

    private:
        friend class Container;
        Builder(Container& c, detail::Registration& r)
            : container_(c)
            , registration_(r) {}
        Container& container_;
        detail::Registration& registration_;
    };

    template <class Concrete>
    Builder<Concrete> add(std::function<std::shared_ptr<Concrete>(Container&)> factory) {
        auto& reg = insert<Concrete>();
        reg.factory = [factory](Container& c, const std::any&) -> std::shared_ptr<void> {
            return factory(c);
        };
        return Builder<Concrete>(*this, reg);
    }

    template <class Concrete, class Argument>
    Builder<Concrete>
    addWithArgument(std::function<std::shared_ptr<Concrete>(Container&, const Argument&)> factory,
                    std::function<QString(const Argument&)> key = nullptr) {
        auto& reg = insert<Concrete>();
        reg.factory = [factory](Container& c, const std::any& a) -> std::shared_ptr<void> {
            return factory(c, std::any_cast<const Argument&>(a));
        };
        if (!key)
            key = [](const Argument& a) { return detail::defaultArgumentKey(a); };
        reg.argumentKey = [key](const std::any& a) { return key(std::any_cast<const Argument&>(a)); };
        return Builder<Concrete>(*this, reg);
    }

    template <class T> std::shared_ptr<T> resolve() { return resolveAny<T>(std::any()); }

    template <class T, class Argument> std::shared_ptr<T> resolve(const Argument& argument) {
        return resolveAny<T>(std::any(argument));
    }

    template <class T> bool isRegistered() {
        std::lock_guard lock(mutex_);
        runRoutineOnce();
        return findConcrete(typeKey<T>()) != nullptr;
    }

private:
    struct Alias {
        TypeKey concrete;
        std::function<std::any(const std::shared_ptr<void>&)> cast;
    };

    template <class Concrete> detail::Registration& insert() {
        std::lock_guard lock(mutex_);
        runRoutineOnce();
        const TypeKey type = typeKey<Concrete>();
        auto& reg = registrations_[type];
        reg = detail::Registration();
        aliases_.insert_or_assign(type, Alias{type, [](const std::shared_ptr<void>& p) -> std::any {
                                                  return std::static_pointer_cast<Concrete>(p);
                                              }});
        return reg;
    }

    template <class T> std::shared_ptr<T> resolveAny(const std::any& argument) {
        std::lock_guard lock(mutex_);
        runRoutineOnce();
        const auto it = aliases_.find(typeKey<T>());
        if (it == aliases_.end())
            throw std::logic_error(std::string("no registration for ") + typeid(T).name());
        auto instance = instanceFor(it->second.concrete, argument);
        return std::any_cast<std::shared_ptr<T>>(it->second.cast(instance));
    }

    detail::Registration* findConcrete(TypeKey type);
    std::shared_ptr<void> instanceFor(TypeKey concrete, const std::any& argument);
    std::shared_ptr<void> runFactory(detail::Registration& reg, const std::any& argument);
    void runRoutineOnce();

    Routine routine_;
    bool routineRan_ = false;
    std::recursive_mutex mutex_;
    std::map<TypeKey, detail::Registration> registrations_;
    std::map<TypeKey, Alias> aliases_;
    int depth_ = 0;
    std::map<TypeKey, std::shared_ptr<void>> graph_; // per-resolution instances of this resolution
};

// The registered instance, or nothing where the application runs without that service.
template <class T> std::shared_ptr<T> resolveIfRegistered(Container& container) {
    return container.isRegistered<T>() ? container.resolve<T>() : nullptr;
}

// A property resolved from the container on first use and then kept.
template <class T> class Lazy {
public:
    explicit Lazy(Container& container)
        : container_(&container) {}
    std::shared_ptr<T> get() {
        if (!value_)
            value_ = container_->resolve<T>();
        return value_;
    }
    T* operator->() { return get().get(); }

private:
    Container* container_;
    std::shared_ptr<T> value_;
};

// As Lazy, but held weakly: empty once every other holder let go. Resolved only once.
template <class T> class WeakLazy {
public:
    explicit WeakLazy(Container& container)
        : container_(&container) {}
    std::shared_ptr<T> get() {
        if (!resolved_) {
            resolved_ = true;
            value_ = container_->resolve<T>();
        }
        return value_.lock();
    }

private:
    Container* container_;
    bool resolved_ = false;
    std::weak_ptr<T> value_;
};

} // namespace kavri
