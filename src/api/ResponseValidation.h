#pragma once

#include "api/NetworkingError.h"

#include <QByteArray>

#include <array>
#include <optional>

namespace kavri {

// Exactly these statuses are success; the rest of 2xx fails like any error status.
inline constexpr std::array<int, 4> acceptedStatusCodes{200, 201, 204, 205};

// Nothing for an accepted status; otherwise the error the back-end's error body describes.
std::optional<NetworkingError> validateStatus(int status, const QByteArray& body);

} // namespace kavri
