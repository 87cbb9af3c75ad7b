#pragma once

namespace kavri {

// The end-of-day reflection reminder, as far as the menu's opening and closing touch it.
class ReflectionReminding {
public:
    virtual ~ReflectionReminding() = default;
    virtual void setReflecting(bool reflecting) = 0;
};

} // namespace kavri
