#pragma once

#include <QString>

#include <optional>

namespace kavri {

// The push transport's current registration token, as last handed to the application.
class PushRegistrationToken {
public:
    const std::optional<QString>& current() const { return token_; }
    void set(std::optional<QString> token) { token_ = std::move(token); }

private:
    std::optional<QString> token_;
};

} // namespace kavri
