#pragma once

#include "api/NetworkingError.h"

#include <QMetaType>

#include <optional>

namespace kavri {

// Where the magic-link form stands. Two statuses are equal when they are the same case,
// whatever error a `failed` one carries.
struct LoginViewStatus {
    enum class Kind { failed, default_, invalidEmail, inProgress, successful };

    Kind kind = Kind::default_;
    // Only set for `failed`.
    std::optional<NetworkingError> error;

    static LoginViewStatus failed(NetworkingError error) { return {Kind::failed, std::move(error)}; }
    static LoginViewStatus default_() { return {Kind::default_, std::nullopt}; }
    static LoginViewStatus invalidEmail() { return {Kind::invalidEmail, std::nullopt}; }
    static LoginViewStatus inProgress() { return {Kind::inProgress, std::nullopt}; }
    static LoginViewStatus successful() { return {Kind::successful, std::nullopt}; }

    bool operator==(const LoginViewStatus& other) const { return kind == other.kind; }
};

// The case name of an error code, as analytics reports it ("userNotFound").
QString caseName(APIErrorCode code);

// The generic description of a failure, as the platform writes an error value out; never
// empty, and distinct from the failure's message.
QString errorDescription(const NetworkingError& error);

} // namespace kavri

Q_DECLARE_METATYPE(kavri::LoginViewStatus)
