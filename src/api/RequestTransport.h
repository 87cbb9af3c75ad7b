#pragma once

// The bridge between request descriptions and the raw HTTP transport.

#include "api/ConfigRequestConvertible.h"
#include "api/NetworkingError.h"
#include "platform/HttpSession.h"

namespace kavri {

HttpRequest toHttpRequest(const URLRequest& request);
ClientError clientErrorOf(const HttpTransportError& error);

} // namespace kavri
