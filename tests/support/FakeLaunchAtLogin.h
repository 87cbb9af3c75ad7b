#pragma once

#include "platform/session/LaunchAtLoginRegistering.h"

namespace kavri::test {

// Counts registrations and answers with `failure`.
class FakeLaunchAtLogin final : public LaunchAtLoginRegistering {
public:
    std::optional<QString> registerLaunchAtLogin() override {
        ++registrations;
        return failure;
    }

    int registrations = 0;
    std::optional<QString> failure;
};

} // namespace kavri::test
