/*
 * Turns request descriptions into URL requests through buildURLRequest and compares the exact
 * encoded address, body and headers. The addresses are fixed and nothing is sent. The later tests
 * cover the helpers that feed it: header lookup, path segments built from identifiers, and the
 * check of which addresses may be contacted.
 */
#include "TestRequests.h"
#include "api/ConfigRequestConvertible.h"
#include "platform/HttpSession.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace kavri;
using kavri::test::TestConfig;

namespace {

// One base ends in a slash after a path and the other has neither, so joining is tested on both
// forms.
ApiConfiguration addresses() {
    ApiConfiguration c;
    c.apiBaseUrl = QUrl("https://api.kavri.test/v1/");
    c.webBaseUrl = QUrl("https://www.kavri.test");
    return c;
}

// A failed build is recorded and gives an empty request, so the caller's checks still run instead
// of reading the value of a failure.
URLRequest built(const TestConfig& config) {
    auto result = buildURLRequest(config, addresses());
    EXPECT_TRUE(result.isSuccess());
    return result.isSuccess() ? result.value() : URLRequest{};
}

} // namespace

TEST(RequestBuilding, ParametersGoToTheQueryOfGetAndToTheJsonBodyOfOtherMethods) {
    // The value is full of characters with a meaning in a query. Space, plus, ampersand, equals, é
    // and # come out escaped, while / and ? may stand there as they are.
    const auto get = built(TestConfig::get("me/goals", {{"day", "2026-03-10"}, {"email", "a b+c&d=é/?#"}}));
    EXPECT_EQ(get.url.toEncoded(),
              "https://api.kavri.test/v1/me/goals?day=2026-03-10&email=a%20b%2Bc%26d%3D%C3%A9/?%23");
    EXPECT_FALSE(get.body);

    const auto bare = built(TestConfig::get("auth/profile"));
    EXPECT_EQ(bare.url.toEncoded(), "https://api.kavri.test/v1/auth/profile");

    // Without parameters the body is still an empty JSON object, not an absent body.
    const auto emptyPost = built(TestConfig::with(HTTPMethod::post, "auth/logout-all"));
    EXPECT_EQ(emptyPost.body, QByteArray("{}"));
    EXPECT_FALSE(emptyPost.url.hasQuery());

    const QJsonObject settings{{"meetings_showEvents", QJsonArray{"PAST", "DECLINED"}}};
    const auto put = built(TestConfig::with(HTTPMethod::put, "me/settings", settings));
    EXPECT_EQ(methodName(put.method), "PUT");
    EXPECT_EQ(QJsonDocument::fromJson(*put.body).object(), settings);
    EXPECT_FALSE(put.url.hasQuery());
}

TEST(RequestBuilding, VersionFileGoesToTheWebSiteAndEverythingElseToTheApi) {
    auto version = TestConfig::get("app/version.json");
    version.base = BaseAddress::website;
    EXPECT_EQ(built(version).url.toEncoded(), "https://www.kavri.test/app/version.json");
    EXPECT_EQ(built(TestConfig::get("calendars")).url.host(), "api.kavri.test");
}

TEST(RequestBuilding, ExtraHeadersReplaceSameNamedHeadersWhateverTheirCase) {
    HTTPHeaders headers{{"content-type", "text/plain"}, {"X-KAVRI-APP-DAILY-EVENT-REQUEST", "true"}};
    // The lower-case entry is replaced and not joined by a second one, so the count stays at 2.
    headers.set("Content-Type", "application/json");
    EXPECT_EQ(headers.all().size(), 2);
    EXPECT_EQ(headers.value("CONTENT-TYPE"), "application/json");

    auto config = TestConfig::get("calendars/events");
    config.extraHeaders = headers;
    EXPECT_EQ(built(config).headers.value("x-kavri-app-daily-event-request"), "true");
}

TEST(RequestBuilding, IdentifiersBecomeOneEscapedPathSegmentAndDotSegmentsAreRefused) {
    // The percent sign is escaped too (%25), otherwise an identifier holding %2F would read as a
    // slash.
    EXPECT_EQ(pathSegment("a/b?c#d%e f"), "a%2Fb%3Fc%23d%25e%20f");
    EXPECT_EQ(pathSegment("goal-42_x.y~z"), "goal-42_x.y~z");
    for (const QString refused : {"", ".", ".."})
        EXPECT_FALSE(pathSegment(refused)) << refused.toStdString();

    auto snapshot = TestConfig::get("");
    // The escapes made by pathSegment must survive URL building: %2F may become neither a plain
    // slash nor %252F.
    snapshot.route = joinPath({"calendars", pathSegment("sub/1"), "events", pathSegment("ev?1"), "snapshot"});
    EXPECT_EQ(built(snapshot).url.toEncoded().toStdString(),
              "https://api.kavri.test/v1/calendars/sub%2F1/events/ev%3F1/snapshot");

    auto escaping = TestConfig::get("");
    // A refused segment ends as a requestCreation error, not as a request to the parent path.
    escaping.route = joinPath({"me/goals", pathSegment("..")});
    const auto refused = buildURLRequest(escaping, addresses());
    ASSERT_TRUE(refused.isFailure());
    EXPECT_EQ(refused.error().kind, ClientError::Kind::requestCreation);
}

TEST(RequestBuilding, PlainHttpIsAllowedOnlyForThisMachine) {
    // Loopback covers the whole 127 block, ::1 and localhost. A private network address does not
    // count, nor does a host name that merely begins with 127.0.0.1.
    const std::vector<std::pair<const char*, bool>> cases{
        {"https://api.kavri.test/", true},
        {"http://127.0.0.1:8787/", true},
        {"http://127.8.0.1/", true},
        {"http://[::1]:8787/", true},
        {"http://localhost:8787/", true},
        {"http://api.kavri.test/", false},
        {"http://10.0.0.7/", false},
        {"ftp://127.0.0.1/", false},
        {"http://127.0.0.1.kavri.test/", false},
        {"file:///etc/passwd", false},
    };
    for (const auto& [url, allowed] : cases)
        EXPECT_EQ(HttpSession::isAllowedAddress(QUrl(url)), allowed) << url;
}
