#pragma once

// A value that a control reads and writes but its owner keeps: the owner hands out how to read
// it and how to write it, and stays the only holder of the value.

#include <functional>
#include <memory>
#include <utility>

namespace kavri {

template <class T> class Binding {
public:
    Binding(std::function<T()> get, std::function<void(const T&)> set)
        : get_(std::move(get))
        , set_(std::move(set)) {}

    // A binding to a value held by the binding itself, shared by its copies (for tests and
    // previews that have no owner).
    static Binding stored(T initial) {
        auto value = std::make_shared<T>(std::move(initial));
        return Binding([value] { return *value; }, [value](const T& v) { *value = v; });
    }

    T get() const { return get_(); }
    void set(const T& value) const { set_(value); }

private:
    std::function<T()> get_;
    std::function<void(const T&)> set_;
};

} // namespace kavri
