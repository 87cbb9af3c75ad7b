/*
 * Runs sign-in and sign-out through the user service against a back-end and a keychain that the
 * tests steer. A sign-in sends the link, takes the token the back-end made for it and exchanges it
 * for a pair of tokens. The checks then compare three places that must agree: the requests
 * received, the token store with its keychain, and the logged-in preference. Refused addresses and
 * failed exchanges must leave those places untouched, and signing out takes two steps, the
 * service's request and then the caller's wipe.
 */
#include "AccountServiceFixture.h"
#include "core/Localization.h"
#include "core/PreferenceKeys.h"

using namespace kavri;
using namespace kavri::test;

namespace {

using AuthenticationResult = RequestResult<AuthenticationResponse>;

TEST_F(AccountServiceTest, SignInFromSendingTheLinkToStoredTokensAndLoggedIn) {
    // The address is typed in mixed case, and the request body must carry it in lower case.
    EXPECT_TRUE(await(userService->sendMagicLink("Ada.Lindqvist@Example.COM")).finished);
    const auto send = requestsTo("/magiclink/send").at(0);
    EXPECT_EQ(send.method, "POST");
    EXPECT_EQ(jsonOf(send.body), (QJsonObject{{"email", "ada.lindqvist@example.com"}}));

    const auto token = backend.state().lastSignInToken();
    ASSERT_TRUE(token);
    std::optional<QString> accessTokenAtValue;
    bool loggedInAtValue = false;
    // Both captures happen inside the event handler, at the moment the value passes through.
    // Reading them after the await would also succeed if the tokens were stored late, so it could
    // not prove the order.
    const auto outcome = await(userService->authenticate(QString::fromStdString(*token))
                                   .handleEvents([&](const AuthenticationResult&) {
                                       accessTokenAtValue = tokens->accessToken();
                                       loggedInAtValue = Preferences::get(PreferenceKeys::loggedIn);
                                   }));
    ASSERT_EQ(outcome.values.size(), 1u);
    ASSERT_TRUE(outcome.values[0].isSuccess()) << outcome.values[0].error().message.toStdString();
    const auto pair = outcome.values[0].value();
    EXPECT_EQ(accessTokenAtValue, pair.accessToken) << "stored before the value arrives";
    EXPECT_TRUE(loggedInAtValue);
    EXPECT_EQ(tokens->refreshToken(), pair.refreshToken);
    // The access and refresh tokens go into the keychain in one write, so a pair is never half
    // saved.
    EXPECT_EQ(keychain->saves, 1);

    const auto verify = requestsTo("/magiclink/verify-refresh").at(0);
    EXPECT_EQ(verify.method, "GET");
    EXPECT_EQ(verify.target, "/magiclink/verify-refresh?token=" + *token);
    EXPECT_TRUE(verify.body.empty());

    // The stored pair signs the next requests in.
    const auto profile = await(userService->fetchProfile("ApplicationStateObserver-observeDeeplinks"));
    ASSERT_EQ(profile.values.size(), 1u);
    EXPECT_TRUE(profile.values[0].isSuccess());
}

TEST_F(AccountServiceTest, AnUnacceptableAddressIsRefusedWithoutARequest) {
    for (const QString& typed :
         {QString(), QStringLiteral("ada"), QStringLiteral("ada@"), QStringLiteral("@example.com"),
          QStringLiteral("ada lindqvist@example.com"), QStringLiteral("ada..lindqvist@example.com")}) {
        const auto outcome = await(userService->sendMagicLink(typed));
        // Here the refusal ends the stream as an error, whereas a failed exchange in authenticate
        // arrives as a value holding a failure.
        ASSERT_TRUE(outcome.error) << typed.toStdString();
        EXPECT_EQ(outcome.error->message, localized("account_invalid_email_address"));
        EXPECT_FALSE(outcome.error->message.startsWith('$')) << "the text exists";
        EXPECT_EQ(outcome.error->domainErrorCode, APIErrorCode::unspecified);
    }
    // Checked after the loop, so one request from any of the six addresses would fail it.
    EXPECT_TRUE(requestsTo("/magiclink/send").empty());
}

TEST_F(AccountServiceTest, AFailedExchangeStoresNothingAndLeavesLoggedInFalse) {
    enum class Fault { replyWithoutRefreshToken, usedToken, keyringRefusesTheWrite };
    for (const Fault fault :
         {Fault::replyWithoutRefreshToken, Fault::usedToken, Fault::keyringRefusesTheWrite}) {
        SCOPED_TRACE(static_cast<int>(fault));
        backend.clearFaults();
        // Assigned in every round, so the write failure is switched on for its own case only.
        keychain->failWrites = fault == Fault::keyringRefusesTheWrite;
        auto token = backend.state().createSignInToken(backend.state().email().toStdString());
        // The reply has status 200 and an access token but no refresh token. Success therefore
        // depends on a complete pair, and the lone access token must not be kept.
        if (fault == Fault::replyWithoutRefreshToken)
            backend.respondNext(1, 200, R"({"accessToken":"at_orphan"})", "/magiclink/verify-refresh");
        // Redeeming the token here first makes the service's exchange its second use.
        if (fault == Fault::usedToken)
            backend.state().redeemSignInToken(*token);

        const auto outcome = await(userService->authenticate(QString::fromStdString(*token)));
        ASSERT_EQ(outcome.values.size(), 1u);
        ASSERT_TRUE(outcome.values[0].isFailure());
        EXPECT_FALSE(outcome.values[0].error().message.contains(QString::fromStdString(*token)))
            << "the sign-in token never shows in an error";
        EXPECT_FALSE(tokens->accessToken());
        EXPECT_FALSE(tokens->refreshToken());
        EXPECT_FALSE(Preferences::get(PreferenceKeys::loggedIn));
        if (fault == Fault::keyringRefusesTheWrite) {
            ASSERT_TRUE(outcome.values[0].error().clientError);
            EXPECT_EQ(outcome.values[0].error().clientError->kind, ClientError::Kind::tokenStoreUnavailable);
            EXPECT_TRUE(keychain->items.empty());
        }
    }
}

TEST_F(AccountServiceTest, LogoutSendsItsBodyAndTheCallersWipeClearsTheTokens) {
    // Without stored tokens both requests still go out.
    await(userService->logout("rt_unknown"));
    // These two calls take index 0 in the recorded requests, which is why the signed-in calls
    // below are read with at(1).
    await(userService->logoutAll());
    ASSERT_EQ(requestsTo("/auth/logout").size(), 1u);
    ASSERT_EQ(requestsTo("/auth/logout-all").size(), 1u);

    const auto pair = signIn();
    EXPECT_TRUE(await(userService->logout(tokens->refreshToken().value())).finished);
    EXPECT_EQ(jsonOf(requestsTo("/auth/logout").at(1).body),
              (QJsonObject{{"refreshToken", QString::fromStdString(pair.refreshToken)}}));
    EXPECT_FALSE(backend.state().refreshAccessToken(pair.refreshToken)) << "revoked on the back-end";
    EXPECT_TRUE(tokens->accessToken()) << "the service itself wipes nothing";

    EXPECT_TRUE(await(tokens->wipeTokens()).finished);
    EXPECT_FALSE(tokens->accessToken());
    EXPECT_FALSE(tokens->refreshToken());
    EXPECT_TRUE(keychain->items.empty());

    // A new sign-in is needed because the first pair was revoked and wiped above.
    signIn();
    EXPECT_TRUE(await(userService->logoutAll()).finished);
    const auto all = requestsTo("/auth/logout-all").at(1);
    EXPECT_EQ(all.method, "POST");
    // The body is an empty JSON object, not an empty body.
    EXPECT_EQ(all.body, "{}");
}

} // namespace
