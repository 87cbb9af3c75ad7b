/*
 * Turns the disconnect call into one authorized POST without parameters, described by a Config and
 * sent through the shared HTTP service, whose answer is decoded as an EmptyResponse.
 */
#pragma once

#include "account/SlackServicing.h"
#include "api/ConfigRequestConvertible.h"
#include "api/HTTPServicing.h"

#include <memory>

namespace kavri {

class SlackService final : public SlackServicing {
public:
    class Config final : public ConfigRequestConvertible {
    public:
        enum class Case { disconnect };
        static Config disconnect() { return Config(); }

        // With one case the kind is a constant and a Config holds no state of its own; a second
        // case would need a stored one.
        Case kind() const { return Case::disconnect; }
        std::optional<QString> path() const override {
            return QStringLiteral("integrations/slack/disconnect");
        }
        HTTPMethod method() const override { return HTTPMethod::post; }
        // A second one leaves the workspace disconnected.
        Repetition repetition() const override { return Repetition::sameEffect; }
        QJsonObject parameters() const override { return {}; }
    };

    explicit SlackService(std::shared_ptr<HTTPServicing> httpService)
        : httpService_(std::move(httpService)) {}

    Publisher<EmptyResponse, NetworkingError> disconnect() override {
        return httpService_->authorizedRequest<EmptyResponse>(Config::disconnect());
    }

private:
    // Shared ownership keeps the HTTP service alive at least as long as this object.
    std::shared_ptr<HTTPServicing> httpService_;
};

} // namespace kavri
