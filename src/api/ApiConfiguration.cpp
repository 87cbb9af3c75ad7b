/*
 * Decodes the build's address and key constants from UTF-8 and leaves the other fields at their
 * defaults.
 */
#include "api/ApiConfiguration.h"

#include "platform/BuildConfig.h"

namespace kavri {

ApiConfiguration ApiConfiguration::fromBuild() {
    ApiConfiguration c;
    c.apiBaseUrl = QUrl(QString::fromUtf8(build::apiBaseUrl));
    c.webBaseUrl = QUrl(QString::fromUtf8(build::webBaseUrl));
    c.apiKey = QString::fromUtf8(build::apiKey);
    return c;
}

} // namespace kavri
