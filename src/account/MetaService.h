#pragma once

// The back-end calls about the application itself: the published version file, signed links
// into the web application and the push-token registration.

#include "account/MetaServicing.h"
#include "api/ConfigRequestConvertible.h"
#include "api/HTTPServicing.h"
#include "api/TokenStoring.h"

#include <memory>

namespace kavri {

class MetaService final : public MetaServicing {
public:
    class Config final : public ConfigRequestConvertible {
    public:
        enum class Case { registerFirebase, webAppLink, versioning };

        static Config registerFirebase(const QString& fcmToken);
        static Config webAppLink(WebAppPages webAppPage);
        static Config versioning();

        Case kind() const { return case_; }

        BaseAddress baseURL() const override;
        std::optional<QString> path() const override;
        HTTPMethod method() const override;
        Repetition repetition() const override;
        QJsonObject parameters() const override { return parameters_; }

    private:
        Config(Case c, QJsonObject parameters)
            : case_(c)
            , parameters_(std::move(parameters)) {}

        Case case_;
        QJsonObject parameters_;
    };

    // The token store is kept for the container's sake; the token check lives in the pipeline.
    MetaService(std::shared_ptr<HTTPServicing> httpService, std::shared_ptr<TokenStoring> tokenStorage);

    // Stores "mandatoryBuild" under "mandatoryAppBuild" and "latestBuild" under "latestBuild"
    // before the empty response is published; a version file that does not decode stores nothing.
    Publisher<EmptyResponse, NetworkingError> versioning() override;
    Publisher<WebAppLinkResponse, NetworkingError> webAppLink(WebAppPages page) override;
    Publisher<EmptyResponse, NetworkingError> registerPushToken(const QString& token) override;

private:
    std::shared_ptr<HTTPServicing> httpService_;
    std::shared_ptr<TokenStoring> tokenStorage_;
};

} // namespace kavri
