#pragma once

// A value with an action that runs on each real change: setting a value unequal to the one
// held runs the action with the new value; the first value and writes of an equal value run
// nothing. Views keep their observed state in one of these instead of comparing by hand.

#include <functional>
#include <utility>

namespace kavri {

template <class T> class ChangeTracked {
public:
    using Action = std::function<void(const T&)>;

    explicit ChangeTracked(T initial, Action action = nullptr)
        : value_(std::move(initial))
        , action_(std::move(action)) {}

    const T& value() const { return value_; }
    void setAction(Action action) { action_ = std::move(action); }

    // Returns whether the value changed. The new value is stored before the action runs, so
    // the action may set it again.
    bool set(const T& value) {
        if (value == value_)
            return false;
        value_ = value;
        if (action_)
            action_(value_);
        return true;
    }

    // Stores the value without running the action.
    void setQuietly(const T& value) { value_ = value; }

private:
    T value_;
    Action action_;
};

} // namespace kavri
