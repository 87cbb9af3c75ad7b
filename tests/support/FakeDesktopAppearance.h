#pragma once

#include "platform/DesktopAppearance.h"

namespace kavri::test {

// The desktop's light/dark preference, set by the test.
class FakeDesktopAppearance final : public DesktopAppearance {
public:
    explicit FakeDesktopAppearance(bool dark = false)
        : isDark_(dark) {}

    bool isDark() const override { return isDark_.value(); }
    Publisher<bool> isDarkPublisher() const override { return isDark_.publisher(); }

    void setDark(bool dark) { isDark_.send(dark); }

private:
    CurrentValueSubject<bool> isDark_;
};

} // namespace kavri::test
