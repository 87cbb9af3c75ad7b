#pragma once

#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>

namespace kavri {

// Where the back-end lives and what every request carries; the build's values by default,
// replaced in tests.
struct ApiConfiguration {
    QUrl apiBaseUrl;
    // The public web site; only the version file is read from it.
    QUrl webBaseUrl;
    // Value of "X-KAVRI-API-KEY"; never logged.
    QString apiKey;
    // Idle time after which a request is abandoned.
    std::chrono::milliseconds requestTimeout{60000};
    // Value of "x-kavri-device-id", read afresh for every request. Empty text when unset.
    std::function<QString()> deviceIdentifier;
    // Analytics events of the client layer ("refreshTokenInvalid"). Nothing is logged when unset.
    std::function<void(const QString& event)> logEvent;

    QString currentDeviceIdentifier() const { return deviceIdentifier ? deviceIdentifier() : QString(); }

    // The addresses and key the application was built with; no device identifier, no analytics.
    static ApiConfiguration fromBuild();
};

} // namespace kavri
