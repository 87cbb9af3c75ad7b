#pragma once

namespace kavri {

// Where the daily summary reports a reflection that was sent successfully, so that the menu
// confirms it for a moment.
class ReflectionJustSentHandling {
public:
    virtual ~ReflectionJustSentHandling() = default;
    virtual void reflectionJustSent() = 0;
};

} // namespace kavri
