/*
 * Declares the network-backed source of the daily and weekly summaries. Its nested Config
 * describes a request, and the service hands that description to the shared HTTP service, which
 * sends it and decodes the answer.
 */
#pragma once

#include "api/ConfigRequestConvertible.h"
#include "api/HTTPServicing.h"
#include "review/SummaryServicing.h"

#include <memory>

namespace kavri {

class SummaryService final : public SummaryServicing {
public:
    // One request as a value: a GET without parameters, in which the variation is the one thing
    // that differs. The constructor is private, so outside code goes through summary().
    class Config final : public ConfigRequestConvertible {
    public:
        static Config summary(SummaryVariation variation) { return Config(variation); }

        SummaryVariation variation() const { return variation_; }
        std::optional<QString> path() const override;
        HTTPMethod method() const override { return HTTPMethod::get; }
        QJsonObject parameters() const override { return {}; }

    private:
        explicit Config(SummaryVariation variation)
            : variation_(variation) {}
        SummaryVariation variation_;
    };

    explicit SummaryService(std::shared_ptr<HTTPServicing> httpService);

    Publisher<DailySummaryResponse, NetworkingError> dailySummary() override;
    Publisher<WeeklySummaryResponse, NetworkingError> weeklySummary() override;

private:
    std::shared_ptr<HTTPServicing> httpService_;
};

} // namespace kavri
