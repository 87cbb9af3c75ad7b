#pragma once

#include <QString>

#include <optional>

namespace kavri {

// How an integration took the last focus action, as the back-end's push message reported it.
struct FocusIntegrationToolStatus {
    bool success = true;
    std::optional<QString> message;
    std::optional<int> code;
};

// What the running card reads of the integration settings model.
class IntegrationStatusReading {
public:
    virtual ~IntegrationStatusReading() = default;
    virtual std::optional<FocusIntegrationToolStatus> slackIntegrationToolStatus() const = 0;
    virtual std::optional<FocusIntegrationToolStatus> googleIntegrationToolStatus() const = 0;
    // True while one of the two statuses is a failure.
    virtual bool showErrorToolTip() const = 0;
    // The calendar failed in a way that a new subscription mends.
    virtual bool shouldSubscribeAgain() const = 0;
};

} // namespace kavri
