/*
 * Registers the routes around the application itself: a browser sign-in link, the push token, the
 * version document and placeholder web pages. The api routes ask for a signed-in caller and check
 * their input before they touch the shared state, while the web routes take no input.
 */
#include "local-backend/Endpoints.h"

#include <QUrl>

#include <random>
#include <set>

namespace kavri::backend {

namespace {

// Compared with the whole "for" value, leading slash included: "/profile/stats" passes,
// "profile/stats" gets a 400.
const std::set<std::string> kWebAppPages{"/settings/slack", "/profile/stats", "/profile/working-hours"};

QString oneTimeCode() {
    // Handlers run on several threads and the engine is not synchronized, so each thread seeds and
    // keeps its own.
    static thread_local std::mt19937_64 random{std::random_device{}()};
    return QString::number(random(), 16);
}

} // namespace

void registerMetaEndpoints(BackendRouter& router) {
    router.api("GET", "auth/browser-link", Access::signedIn, [](Call& call) {
        const auto page = call.query("for");
        if (!page || !kWebAppPages.count(*page)) {
            call.error(400, "Unknown page");
            return;
        }
        // Encoding turns "/settings/slack" into "%2Fsettings%2Fslack", which keeps the page a
        // single query value.
        const QString link = QString::fromStdString(call.origin) + "/web/signin?code=" + oneTimeCode() +
                             "&redirect=" + QUrl::toPercentEncoding(QString::fromStdString(*page));
        call.json(200, QJsonObject{{"link", link}});
    });

    router.api("POST", "me/register-firebase-token", Access::signedIn, [](Call& call) {
        const auto body = call.jsonBody();
        // A missing key reads as undefined, which is no string, so absent, wrongly typed and empty
        // tokens all end in the same 400.
        if (!body || !body->value("firebaseToken").isString() ||
            body->value("firebaseToken").toString().isEmpty()) {
            call.error(400, "firebaseToken is required");
            return;
        }
        call.state.registerPushToken(body->value("firebaseToken").toString());
        call.noContent();
    });

    router.web("GET", "app/version.json", [](Call& call) { call.json(200, call.state.appVersion()); });

    // Where "Update" sends the user: the page that offers the newest version.
    router.web("GET", "download", [](Call& call) {
        // Read from the state on each request rather than at registration, so the page and
        // version.json draw on the same source.
        const QString latest = call.state.appVersion().value("latestVersion").toString();
        call.response.status = 200;
        call.response.set_content(("<!doctype html><title>Download Kavri</title><p>Kavri " + latest +
                                   " for Linux would be offered here.</p>")
                                      .toStdString(),
                                  "text/html; charset=utf-8");
    });

    // The pages the application's help, community and roadmap links open by default.
    static const std::pair<const char*, const char*> pages[] = {
        {"help", "Help centre"},
        {"help/onboarding", "Help with the walkthrough"},
        {"help/find-kavri", "Finding Kavri after installing it"},
        {"intro-video", "Introduction video"},
        {"community", "Join the community"},
        {"roadmap", "Roadmap and feedback"}};
    // The handler owns a copy of the title, because it runs long after the loop's variables are
    // gone.
    for (const auto& [path, title] : pages)
        router.web("GET", path, [title = std::string(title)](Call& call) {
            call.response.status = 200;
            call.response.set_content("<!doctype html><title>" + title + "</title><p>" + title +
                                          " of Kavri would be here.</p>",
                                      "text/html; charset=utf-8");
        });
}

} // namespace kavri::backend
