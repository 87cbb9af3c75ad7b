#pragma once

#include "api/EmptyResponse.h"
#include "api/NetworkingError.h"
#include "platform/RawEnum.h"
#include "platform/Reactive.h"

#include <QString>

namespace kavri {

// Pages of the web application that a signed link can open.
enum class WebAppPages { slackSettings, statsStreaks, workingHourSettings };
template <> struct RawValues<WebAppPages> {
    using P = WebAppPages;
    static constexpr std::array<std::pair<P, const char*>, 3> table{
        {{P::slackSettings, "/settings/slack"},
         {P::statsStreaks, "/profile/stats"},
         {P::workingHourSettings, "/profile/working-hours"}}};
};

struct WebAppLinkResponse {
    QString link;
};
bool fromJson(const QJsonValue& json, WebAppLinkResponse& out);

// Version check, signed web-app links and push-token registration. Publishers deliver on the
// main loop.
class MetaServicing {
public:
    virtual ~MetaServicing() = default;
    // Reads the published version file and stores its two build numbers in the preferences.
    virtual Publisher<EmptyResponse, NetworkingError> versioning() = 0;
    virtual Publisher<WebAppLinkResponse, NetworkingError> webAppLink(WebAppPages page) = 0;
    virtual Publisher<EmptyResponse, NetworkingError> registerPushToken(const QString& token) = 0;
};

} // namespace kavri
