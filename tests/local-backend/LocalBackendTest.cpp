// The local back-end's own contract, through a plain HTTP client.

#include "local-backend/LocalBackend.h"

#include <httplib.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <chrono>

using namespace kavri::backend;

namespace {

// No response, or a body that is no JSON object, becomes an empty object, so later lookups give
// empty values.
QJsonObject json(const httplib::Result& result) {
    return result ? QJsonDocument::fromJson(QByteArray::fromStdString(result->body)).object() : QJsonObject();
}

// Each test gets its own running back-end and a client bound to its port; nothing carries over
// from one test to the next.
class LocalBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        // start gives the port, or -1 on failure. A fatal failure in SetUp keeps the test body
        // from running, so the tests may use the client without checking it.
        ASSERT_GT(backend.start(), 0);
        client = std::make_unique<httplib::Client>("127.0.0.1", backend.port());
    }
    httplib::Headers bearer(const std::string& token) { return {{"Authorization", "Bearer " + token}}; }

    // Declared before the back-end because its callback writes here: members are destroyed in
    // reverse order, so the list outlives the back-end and the client goes first.
    std::vector<std::string> links;
    LocalBackend backend{{[this](const std::string& link) { links.push_back(link); }}};
    std::unique_ptr<httplib::Client> client;
};

} // namespace

// Two back-ends on one port would share its connections: a client signed in on one meets the
// other's tokens at random.
TEST_F(LocalBackendTest, ASecondBackEndOnATakenPortDoesNotStart) {
    LocalBackend second;
    EXPECT_EQ(second.start(backend.port()), -1);
}

// A client's kept connection serves many requests, as a web server's does, and the client keeping
// it idle does not hold up the back-end's stop.
TEST_F(LocalBackendTest, KeepsAClientsConnectionAndStopsWhileTheClientHoldsIt) {
    int connections = 0;
    client->set_keep_alive(true);
    // The callback runs for each socket the client opens, which makes it a counter of connections.
    client->set_socket_options([&connections](socket_t) { ++connections; });
    for (int i = 0; i < 20; ++i) {
        const auto result = client->Get("/web/app/version.json");
        ASSERT_TRUE(result);
        ASSERT_EQ(result->status, 200);
    }
    // Twenty requests over one socket: a server closing after each answer would force the client
    // to connect again.
    EXPECT_EQ(connections, 1);
    const auto stopping = std::chrono::steady_clock::now();
    backend.stop();
    // The client still holds its idle connection here, so a stop that waited for the client to
    // close it would exceed the limit.
    EXPECT_LT(std::chrono::steady_clock::now() - stopping, std::chrono::seconds(2));
}

TEST_F(LocalBackendTest, SignInLinkGivesATokenPairThatOpensTheAccount) {
    const auto unknown =
        client->Post("/magiclink/send", R"({"email":"nobody@example.com"})", "application/json");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->status, 404);
    EXPECT_EQ(json(unknown).value("code").toInt(), 113);
    EXPECT_EQ(json(unknown).value("path").toString(), "/magiclink/send");

    // The address is sent in mixed case and still finds the account, whose profile gives it in
    // lower case below.
    ASSERT_EQ(client->Post("/magiclink/send", R"({"email":"ADA.Lindqvist@example.com"})", "application/json")
                  ->status,
              201);
    // One link after two requests: the unknown address produced none.
    ASSERT_EQ(links.size(), 1u);
    const std::string prefix = "kavri://signin?token=";
    // Must hold before the token is cut out, since substr throws when the link is shorter than the
    // prefix.
    ASSERT_EQ(links[0].rfind(prefix, 0), 0u);
    const auto pair = json(client->Get("/magiclink/verify-refresh?token=" + links[0].substr(prefix.size())));
    const auto access = pair.value("accessToken").toString().toStdString();
    const auto refresh = pair.value("refreshToken").toString().toStdString();
    ASSERT_FALSE(access.empty());
    EXPECT_EQ(client->Get("/magiclink/verify-refresh?token=" + links[0].substr(prefix.size()))->status, 400)
        << "a link works once";

    EXPECT_EQ(client->Get("/auth/profile")->status, 401);
    const auto profile = json(client->Get("/auth/profile", bearer(access)));
    EXPECT_EQ(profile.value("email").toString(), "ada.lindqvist@example.com");
    EXPECT_EQ(profile.value("calendarAccounts").toArray().size(), 2);
    EXPECT_TRUE(profile.value("settings").toObject().value("workingHours").toObject().contains("mon"));

    // Ends access tokens but not the refresh token, which then buys a new access token without
    // another link.
    backend.state().expireAccessTokens();
    EXPECT_EQ(client->Get("/auth/profile", bearer(access))->status, 401);
    // The refresh token travels in a header of its own, not as a bearer token.
    const auto renewed =
        json(client->Get("/auth/refresh", {{"refresh-token", refresh}})).value("accessToken");
    EXPECT_EQ(client->Get("/auth/profile", bearer(renewed.toString().toStdString()))->status, 200);

    // Logging out names the refresh token in the body, and that token can no longer be exchanged
    // afterwards.
    ASSERT_EQ(
        client->Post("/auth/logout", R"({"refreshToken":")" + refresh + R"("})", "application/json")->status,
        204);
    EXPECT_EQ(client->Get("/auth/refresh", {{"refresh-token", refresh}})->status, 401);
}

TEST_F(LocalBackendTest, SettingsTakeExactlyOneKnownKeyAndAnswerTheWholeProfile) {
    const auto access = backend.state().signIn().accessToken;
    // Takes raw text instead of a JSON object so that a body of the wrong shape, such as a list,
    // can be sent too.
    const auto put = [&](const char* body) {
        return client->Put("/me/settings", bearer(access), body, "application/json");
    };

    const auto changed = put(R"({"meetings_showEvents":["DECLINED"]})");
    ASSERT_EQ(changed->status, 200);
    const auto settings = json(changed).value("settings").toObject();
    EXPECT_EQ(settings.value("meetings_showEvents").toArray(), QJsonArray{"DECLINED"});
    EXPECT_EQ(settings.value("focus_cycles").toInt(), 3) << "other settings stay";

    // In order: a lead time that is not offered, a kind in the wrong case, two known keys at once,
    // an unknown key, and a body that is no object.
    for (const char* refused :
         {R"({"meetings_sendNotificationBeforeMeetingInSec":120})", R"({"meetings_showEvents":["declined"]})",
          R"({"slack_shareFocusGoalInStatus":true,"focus_cycles":2})", R"({"nickname":"ada"})", "[]"})
        EXPECT_EQ(put(refused)->status, 400) << refused;
}
