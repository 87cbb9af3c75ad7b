/*
 * Carries sign-in over HTTP: a magic link is requested, its token is exchanged for a token pair,
 * and the profile is fetched through the pipeline's authorized call. Each call wraps its verb,
 * path and parameters in one small request type. The exchange has a side effect the later calls
 * build on: on success it fills the shared token store and sets the logged-in preference. The rest
 * of the interface is inert, sending nothing and changing nothing.
 */
#pragma once

// The three account calls of the sign-in road, made through the real request pipeline against
// the back-end: enough of a user service for the end-to-end tests of this folder.

#include "account/UserProfile.h"
#include "account/UserServiceHTTPHandling.h"
#include "api/TokenStoring.h"
#include "core/PreferenceKeys.h"
#include "support/FakeUserService.h"

#include <memory>

namespace kavri::test {

struct AccountRequest final : ConfigRequestConvertible {
    HTTPMethod verb = HTTPMethod::get;
    QString route;
    QJsonObject params;

    AccountRequest(HTTPMethod method, QString path, QJsonObject parameters = {})
        : verb(method)
        , route(std::move(path))
        , params(std::move(parameters)) {}
    std::optional<QString> path() const override { return route; }
    HTTPMethod method() const override { return verb; }
    QJsonObject parameters() const override { return params; }
};

// The exchange's answer, read here rather than through the account library's own decoder.
struct ExchangedTokens {
    QString accessToken;
    QString refreshToken;
};
// Succeeds only when both tokens are read. A failed first read skips the second, so `out` may be
// partly filled and counts only when this returns true.
inline bool fromJson(const QJsonValue& json, ExchangedTokens& out) {
    const QJsonObject o = json.toObject();
    return json::read(o, "accessToken", out.accessToken) && json::read(o, "refreshToken", out.refreshToken);
}

class BackendUserService final : public UserServicing {
public:
    BackendUserService(std::shared_ptr<HTTPServicing> http, std::shared_ptr<TokenStoring> tokens)
        : http_(std::move(http))
        , tokens_(std::move(tokens)) {}

    // One entry for each fetchProfile call, in call order with repeats kept. The caller's name is
    // recorded here and is not put into the request.
    std::vector<QString> fetchCallers;

    Publisher<EmptyResponse, NetworkingError> sendMagicLink(const QString& email) override {
        return http_->request<EmptyResponse>(
            AccountRequest(HTTPMethod::post, "magiclink/send", {{"email", email.toLower()}}));
    }
    Publisher<RequestResult<AuthenticationResponse>> authenticate(const QString& token) override {
        // The lambda below holds the store itself rather than `this`, so an answer that arrives
        // after this service is destroyed still has a live store to write to.
        auto tokens = tokens_;
        return http_
            ->resultRequest<ExchangedTokens>(
                AccountRequest(HTTPMethod::get, "magiclink/verify-refresh", {{"token", token}}))
            .map([tokens](const RequestResult<ExchangedTokens>& result) {
                // A failed exchange passes its error on before value() is touched: no token is
                // saved and the logged-in preference stays as it was.
                if (result.isFailure())
                    return RequestResult<AuthenticationResponse>::failure(result.error());
                // The tokens go in before the preference is set, so code that acts on the
                // preference finds them already handed over.
                tokens->saveTokens(result.value().accessToken, result.value().refreshToken);
                Preferences::set(PreferenceKeys::loggedIn, true);
                return RequestResult<AuthenticationResponse>::success(
                    {result.value().accessToken, result.value().refreshToken});
            });
    }
    Publisher<RequestResult<UserProfile>> fetchProfile(const QString& caller) override {
        fetchCallers.push_back(caller);
        return http_->authorizedResultRequest<UserProfile>(AccountRequest(HTTPMethod::get, "auth/profile"));
    }

    // Stays empty even after a successful fetchProfile, as the answer goes only to that call's
    // subscriber and is not kept here.
    std::optional<UserProfile> currentUserProfile() const override { return std::nullopt; }
    Publisher<std::optional<UserProfile>> currentUserProfilePublisher() const override { return {}; }
    void setProfile(const UserProfile&) override {}
    Publisher<EmptyResponse, NetworkingError> logout(const QString&) override { return {}; }
    Publisher<EmptyResponse, NetworkingError> logoutAll() override { return {}; }
    Publisher<RequestResult<UserProfile>> updateFocusEventCalendar(const QString&) override { return {}; }
    void updateSlackPauseNotificationsInFocus(bool) override {}
    void updateSlackShareFocusGoalInStatus(bool) override {}
    void updateShowEvents(std::optional<bool>, std::optional<bool>, std::optional<bool>, std::optional<bool>,
                          std::optional<bool>, std::optional<bool>) override {}
    void updateEventNotificationTime(qint64) override {}
    Publisher<EmptyResponse, NetworkingError> inviteFriend(const QString&) override { return {}; }
    Publisher<QString, NetworkingError> referralLink() override { return {}; }

private:
    std::shared_ptr<HTTPServicing> http_;
    std::shared_ptr<TokenStoring> tokens_;
};

} // namespace kavri::test
