/*
 * Checks how the app reads the published version file, asks for a link into the web app and
 * registers a push token. The calls go through the fixture's back-end, and the tests compare what
 * was sent, what the caller received and, for the version file, what ended up in the preferences.
 * Reading the version file works before sign-in; registering a token doesn't.
 */
#include "AccountServiceFixture.h"
#include "core/PreferenceKeys.h"

#include <QUrlQuery>

using namespace kavri;
using namespace kavri::test;

namespace {

TEST_F(AccountServiceTest, TheVersionFileStoresItsTwoBuildNumbersOnlyWhenItDecodes) {
    const QJsonObject published{{"mandatoryBuild", 25},
                                {"latestBuild", 90},
                                {"minimumSystemVersion", "12.0"},
                                {"mandatoryVersion", "0.25"},
                                {"latestVersion", "0.44"}};
    // A refused case is a complete file with one field removed or replaced, so the refusal can be
    // traced to that field.
    auto without = [&](const char* key) {
        QJsonObject file = published;
        file.remove(key);
        return file;
    };
    auto with = [&](const char* key, const QJsonValue& value) {
        QJsonObject file = published;
        file.insert(key, value);
        return file;
    };
    struct Case {
        const char* name;
        QJsonObject file;
        bool stored;
    };
    const std::vector<Case> cases{
        {"unused version text missing", without("latestVersion"), false},
        {"build number as text", with("latestBuild", "90"), false},
        {"build number with a fraction", with("mandatoryBuild", 25.5), false},
        {"complete, before sign-in", published, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting values that differ from the published 25 and 90, so an untouched preference
        // shows as 7 and 8.
        Preferences::set(PreferenceKeys::mandatoryAppBuild, qint64(7));
        Preferences::set(PreferenceKeys::latestBuild, qint64(8));
        backend.state().setAppVersion(c.file);

        // Read while the value is being delivered, since a check after await couldn't tell whether
        // the store came before or after it.
        qint64 mandatoryAtValue = 0;
        const auto outcome = await(metaService->versioning().handleEvents([&](const EmptyResponse&) {
            mandatoryAtValue = Preferences::get(PreferenceKeys::mandatoryAppBuild);
        }));
        // A file that doesn't decode gives neither a value nor a normal finish, and both numbers
        // keep their old values, even when just an unused text is missing.
        EXPECT_EQ(outcome.finished, c.stored);
        EXPECT_EQ(outcome.values.size(), c.stored ? 1u : 0u);
        EXPECT_EQ(Preferences::get(PreferenceKeys::mandatoryAppBuild), c.stored ? 25 : 7);
        EXPECT_EQ(Preferences::get(PreferenceKeys::latestBuild), c.stored ? 90 : 8);
        if (c.stored) {
            EXPECT_EQ(mandatoryAtValue, 25) << "stored before the value arrives";
        }
    }
    EXPECT_EQ(requestsTo("/web/app/version.json").back().method, "GET");
}

TEST_F(AccountServiceTest, AWebAppLinkNamesItsPageAndIsHandedOverUnchanged) {
    signIn();
    const auto outcome = await(metaService->webAppLink(WebAppPages::statsStreaks));
    ASSERT_EQ(outcome.values.size(), 1u);
    const auto request = requestsTo("/auth/browser-link").at(0);
    EXPECT_EQ(request.query, (std::multimap<std::string, std::string>{{"for", "/profile/stats"}}));
    const QUrl link(outcome.values[0].link);
    // Full decoding makes the comparison independent of whether the link percent-encodes the
    // slashes.
    EXPECT_EQ(QUrlQuery(link).queryItemValue("redirect", QUrl::FullyDecoded), "/profile/stats");

    // The reply succeeds as HTTP but has no link field, so the failure must come from decoding.
    backend.respondNext(1, 200, R"({"url":"https://example.com"})", "/auth/browser-link");
    const auto withoutLink = await(metaService->webAppLink(WebAppPages::workingHourSettings));
    ASSERT_TRUE(withoutLink.error);
    ASSERT_TRUE(withoutLink.error->clientError);
    EXPECT_EQ(withoutLink.error->clientError->kind, ClientError::Kind::responseSerialization);
}

TEST_F(AccountServiceTest, APushTokenIsRegisteredOnlyWhenSignedIn) {
    const auto signedOut = await(metaService->registerPushToken("fcm-d41d8cd98f00"));
    ASSERT_TRUE(signedOut.error);
    EXPECT_EQ(signedOut.error->domainErrorCode, APIErrorCode::authorizationError);
    EXPECT_EQ(signedOut.error->message, "Authorization error");
    // Signed out, the call fails before any request is sent.
    EXPECT_TRUE(requestsTo("/me/register-firebase-token").empty());

    signIn();
    EXPECT_TRUE(await(metaService->registerPushToken("fcm-d41d8cd98f00")).finished);
    const auto request = requestsTo("/me/register-firebase-token").at(0);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(jsonOf(request.body), (QJsonObject{{"firebaseToken", "fcm-d41d8cd98f00"}}));
    EXPECT_EQ(backend.state().pushToken(), "fcm-d41d8cd98f00");
}

} // namespace
