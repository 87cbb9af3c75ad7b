#pragma once

#include <QString>

#include <utility>

namespace kavri {

// What a URL opening asks the application to do.
struct URLSchemeAction {
    enum class Kind { loggedIn, slackIntegrationSuccessful, googleIntegrationSuccessful };

    Kind kind = Kind::loggedIn;
    // The sign-in token; only set for `loggedIn`. It is a credential: never log it.
    QString token;

    static URLSchemeAction loggedIn(QString token) { return {Kind::loggedIn, std::move(token)}; }
    static URLSchemeAction slackIntegrationSuccessful() { return {Kind::slackIntegrationSuccessful, {}}; }
    static URLSchemeAction googleIntegrationSuccessful() { return {Kind::googleIntegrationSuccessful, {}}; }

    bool operator==(const URLSchemeAction&) const = default;
};

struct URLSchemePayload {
    URLSchemeAction action;

    bool operator==(const URLSchemePayload&) const = default;
};

} // namespace kavri
