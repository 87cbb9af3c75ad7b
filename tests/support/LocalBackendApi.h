#pragma once

#include "api/ApiConfiguration.h"
#include "local-backend/LocalBackend.h"

namespace kavri::test {

// The client configuration that reaches `backend`; callers add the key and hooks they check.
inline ApiConfiguration apiConfigurationFor(const backend::LocalBackend& backend) {
    ApiConfiguration c;
    c.apiBaseUrl = QUrl(QString::fromStdString(backend.apiBaseUrl()));
    c.webBaseUrl = QUrl(QString::fromStdString(backend.webBaseUrl()));
    return c;
}

} // namespace kavri::test
