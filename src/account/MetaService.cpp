/*
 * Turns each call into a request description and hands it to the HTTP service, whose publisher
 * goes back to the caller. A Config carries only a case and its parameters; address, path, method
 * and repetition are worked out from the case, so a new case has to be weighed in each of them.
 * The version check goes out through request, the other two calls through authorizedRequest. The
 * decoded version file stays inside: its two build numbers go to the preferences and the caller
 * gets an empty response.
 */
#include "account/MetaService.h"

#include "core/PreferenceKeys.h"
#include "platform/Json.h"
#include "platform/Preferences.h"

namespace kavri {

namespace {

// The published version file. Only the two build numbers are used, but a file without any of
// the five keys is not trusted.
struct AppVersion {
    qint64 mandatoryBuild = 0;
    qint64 latestBuild = 0;
    QString minimumSystemVersion;
    QString mandatoryVersion;
    QString latestVersion;
};

// The chain stops at the first key that fails, so out may be partly filled when this returns
// false; its contents count only on true.
bool fromJson(const QJsonValue& json, AppVersion& out) {
    const QJsonObject o = json.toObject();
    return json.isObject() && json::read(o, "mandatoryBuild", out.mandatoryBuild) &&
           json::read(o, "latestBuild", out.latestBuild) &&
           json::read(o, "minimumSystemVersion", out.minimumSystemVersion) &&
           json::read(o, "mandatoryVersion", out.mandatoryVersion) &&
           json::read(o, "latestVersion", out.latestVersion);
}

} // namespace

MetaService::Config MetaService::Config::registerFirebase(const QString& fcmToken) {
    return {Case::registerFirebase, {{"firebaseToken", fcmToken}}};
}

MetaService::Config MetaService::Config::webAppLink(WebAppPages webAppPage) {
    return {Case::webAppLink, {{"for", toRaw(webAppPage)}}};
}

MetaService::Config MetaService::Config::versioning() {
    return {Case::versioning, {}};
}

// Only the version file is fetched from the website; every other case, including one added later,
// falls to the API address.
BaseAddress MetaService::Config::baseURL() const {
    return case_ == Case::versioning ? BaseAddress::website : BaseAddress::api;
}

std::optional<QString> MetaService::Config::path() const {
    switch (case_) {
    case Case::registerFirebase:
        return QStringLiteral("me/register-firebase-token");
    case Case::webAppLink:
        return QStringLiteral("auth/browser-link");
    case Case::versioning:
        return QStringLiteral("app/version.json");
    }
    // Reached only if case_ holds none of the three enumerators, since the switch returns for each
    // of them.
    return std::nullopt;
}

HTTPMethod MetaService::Config::method() const {
    return case_ == Case::registerFirebase ? HTTPMethod::post : HTTPMethod::get;
}

Repetition MetaService::Config::repetition() const {
    // The push token is registered again as it stands.
    return case_ == Case::registerFirebase ? Repetition::sameEffect : ConfigRequestConvertible::repetition();
}

MetaService::MetaService(std::shared_ptr<HTTPServicing> httpService,
                         std::shared_ptr<TokenStoring> tokenStorage)
    : httpService_(std::move(httpService))
    , tokenStorage_(std::move(tokenStorage)) {}

// The storing happens inside map, which runs only for a decoded value: after an error the numbers
// of an earlier check stay in place.
Publisher<EmptyResponse, NetworkingError> MetaService::versioning() {
    return httpService_->request<AppVersion>(Config::versioning()).map([](const AppVersion& version) {
        Preferences::set(PreferenceKeys::mandatoryAppBuild, version.mandatoryBuild);
        Preferences::set(PreferenceKeys::latestBuild, version.latestBuild);
        return EmptyResponse{};
    });
}

Publisher<WebAppLinkResponse, NetworkingError> MetaService::webAppLink(WebAppPages page) {
    return httpService_->authorizedRequest<WebAppLinkResponse>(Config::webAppLink(page));
}

Publisher<EmptyResponse, NetworkingError> MetaService::registerPushToken(const QString& token) {
    return httpService_->authorizedRequest<EmptyResponse>(Config::registerFirebase(token));
}

} // namespace kavri
