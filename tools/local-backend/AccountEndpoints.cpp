/*
 * Registers the account routes: sign-in, sessions, profile, settings, invitations, the chat
 * connection and the referral link. Sign-in runs through three of them: one creates a token for a
 * link, the next trades that token for an access and refresh pair, and a third makes further
 * access tokens from the refresh token. A handler reads its input through the Call, returns early
 * with an error body when it refuses, and otherwise changes or reads the shared BackendState
 * before it answers.
 */
#include "local-backend/Endpoints.h"

namespace kavri::backend {

namespace {

// Gives nothing when the body is not a JSON object, the key is missing or its value is not a
// string. An empty string counts as present, so callers that need text must check for it
// themselves.
std::optional<QString> stringField(const Call& call, const char* key) {
    const auto body = call.jsonBody();
    if (!body || !body->value(key).isString())
        return std::nullopt;
    return body->value(key).toString();
}

} // namespace

void registerAccountEndpoints(BackendRouter& router,
                              std::function<void(const std::string& link)> announceSignInLink) {
    // The callback is captured by copy because the handler runs long after this registration
    // function has returned.
    router.api("POST", "magiclink/send", Access::open, [announceSignInLink](Call& call) {
        const auto email = stringField(call, "email");
        if (!email || email->isEmpty()) {
            call.error(400, "email is required");
            return;
        }
        // A token is made only for the account's own address, compared without regard to case; any
        // other address gets 404 with code 113.
        const auto token = call.state.createSignInToken(email->toStdString());
        if (!token) {
            call.error(404, "User not found", 113);
            return;
        }
        // The token leaves through the callback alone. The answer is an empty object, so the
        // client has to get the link from wherever the callback puts it.
        if (announceSignInLink)
            announceSignInLink("kavri://signin?token=" + *token);
        call.json(201, QJsonObject{});
    });

    router.api("GET", "magiclink/verify-refresh", Access::open, [](Call& call) {
        const auto token = call.query("token");
        // Redeeming removes the token, so opening the same link twice gives 200 and then 400. A
        // missing token gets the same 400.
        const auto pair = token ? call.state.redeemSignInToken(*token) : std::nullopt;
        if (!pair) {
            call.error(400, "The sign-in link is invalid or has already been used");
            return;
        }
        call.json(200, QJsonObject{{"accessToken", QString::fromStdString(pair->accessToken)},
                                   {"refreshToken", QString::fromStdString(pair->refreshToken)}});
    });

    router.api("GET", "auth/refresh", Access::open, [](Call& call) {
        const auto refreshToken = call.header("refresh-token");
        // The refresh token comes in a header and stays valid; the answer carries just a new
        // access token, unlike the pair from the sign-in link.
        const auto accessToken = refreshToken ? call.state.refreshAccessToken(*refreshToken) : std::nullopt;
        if (!accessToken) {
            call.error(401, "Invalid refresh token");
            return;
        }
        call.json(200, QJsonObject{{"accessToken", QString::fromStdString(*accessToken)}});
    });

    router.api("GET", "auth/profile", Access::signedIn,
               [](Call& call) { call.json(200, call.state.profile()); });

    // Open, so a client whose access token has expired can still sign out. Revoking an unknown
    // refresh token changes nothing and also answers 204.
    router.api("POST", "auth/logout", Access::open, [](Call& call) {
        const auto refreshToken = stringField(call, "refreshToken");
        if (!refreshToken) {
            call.error(400, "refreshToken is required");
            return;
        }
        call.state.revokeRefreshToken(refreshToken->toStdString());
        call.noContent();
    });

    router.api("POST", "auth/logout-all", Access::signedIn, [](Call& call) {
        // The router fills userId for signed-in endpoints before it calls the handler; in an open
        // endpoint it would be empty.
        call.state.revokeAllSessions(call.userId);
        call.noContent();
    });

    router.api("PUT", "me/settings", Access::signedIn, [](Call& call) {
        const auto body = call.jsonBody();
        // An empty object and one with two keys are both refused, which also guarantees that
        // keys().first() below has an element.
        if (!body || body->size() != 1) {
            call.error(400, "Send exactly one setting");
            return;
        }
        const QString key = body->keys().first();
        // The result reads the other way round from a success flag: a value is the reason for the
        // refusal, and nothing means the setting was stored.
        if (const auto refused = call.state.updateSetting(key, body->value(key))) {
            call.error(400, *refused);
            return;
        }
        call.json(200, call.state.profile());
    });

    router.api("POST", "me/invite-user", Access::signedIn, [](Call& call) {
        const auto email = stringField(call, "email");
        if (!email || !email->contains(QLatin1Char('@'))) {
            call.error(400, "A valid email is required");
            return;
        }
        // Addresses at the reserved ".invalid" domain stand for those the back-end will not mail.
        if (email->endsWith(QLatin1String(".invalid"), Qt::CaseInsensitive)) {
            call.error(400, "Invitations cannot be sent to this address");
            return;
        }
        // False means the account's own address. Inviting another address a second time succeeds
        // again with 201.
        if (!call.state.invite(*email)) {
            call.error(409, "User already exists", 136);
            return;
        }
        call.json(201, QJsonObject{});
    });

    router.api("POST", "integrations/slack/disconnect", Access::signedIn, [](Call& call) {
        call.state.setSlackIntegration(false);
        call.noContent();
    });

    // Opened in the browser: the workspace's consent would come here; it connects at once and
    // offers the way back to the app.
    router.api("GET", "slack/install", Access::open, [](Call& call) {
        // A page opened in the browser carries no Authorization header, so the access token comes
        // in the query and is checked here instead of by the router.
        const auto token = call.query("kavri");
        if (!token || !call.state.userForAccessToken(*token)) {
            call.error(401, "Unauthorized");
            return;
        }
        call.state.setSlackIntegration(true);
        call.response.status = 200;
        call.response.set_content(
            "<!doctype html><title>Kavri</title><p>Chat workspace connected. "
            "<a href=\"kavri://open?slackIntegrationSuccessful=true\">Back to Kavri</a></p>",
            "text/html; charset=utf-8");
    });

    router.api("GET", "waitlist/referral-link", Access::signedIn, [](Call& call) {
        const auto email = call.query("email");
        // A missing address and somebody else's address get the same 403; the case of the letters
        // does not matter.
        if (!email || QString::fromStdString(*email).compare(call.state.email(), Qt::CaseInsensitive) != 0) {
            call.error(403, "User does not have required permissions for this operation", 142);
            return;
        }
        const QString link = QString::fromStdString(call.origin) + "/web/r/" + call.state.referralCode();
        call.json(200, QJsonObject{{"referral_link", link}});
    });
}

} // namespace kavri::backend
