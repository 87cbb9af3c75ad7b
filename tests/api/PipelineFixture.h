/*
 * Sets up and takes down the request stack around a pipeline test. SetUp starts the back-end and
 * calls build(), which makes the token store, session, refresher and service in the order they
 * need each other, then subscribes two counters to the signals of the refresher and the store. The
 * back-end, clock and keychain are not remade by build(), so a test may call TearDown() and then
 * build() to get a new stack over the same stored secrets.
 */
#pragma once

// An HTTPService wired to an in-process local back-end, a secret store in memory and a
// manual clock (so time-outs move only when a test says so).

#include "TestRequests.h"
#include "api/HTTPService.h"
#include "api/TokenRefresher.h"
#include "api/TokenStorage.h"
#include "local-backend/LocalBackend.h"
#include "support/Await.h"
#include "support/LocalBackendApi.h"
#include "support/ManualClock.h"
#include "support/MemoryKeychain.h"

#include <gtest/gtest.h>

namespace kavri::test {

class PipelineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GT(backend.start(), 0);
        build();
    }

    // Clients keep connections open: they go before the back-end stops.
    void TearDown() override {
        // Released from the top down: the service was given the other three, and the refresher was
        // given the session and the tokens.
        service.reset();
        refresher.reset();
        session.reset();
        tokens.reset();
    }

    ApiConfiguration configuration() {
        ApiConfiguration c = test::apiConfigurationFor(backend);
        c.apiKey = QStringLiteral("6b1f0e4c-test-key");
        c.deviceIdentifier = [] { return QStringLiteral("C02TEST123"); };
        c.logEvent = [this](const QString& event) { events.push_back(event); };
        return c;
    }

    void build() {
        tokens = std::make_shared<TokenStorage>(keychain);
        session = std::make_shared<HttpSession>(clock);
        refresher = std::make_shared<TokenRefresher>(session, tokens, configuration());
        service = std::make_shared<HTTPService>(session, tokens, refresher, configuration());
        refreshFailures = 0;
        failureSubscription =
            refresher->tokenRefreshFailurePublisher().sink([this](const Unit&) { ++refreshFailures; });
        wipes = 0;
        wipeSubscription = tokens->tokensWipedPublisher().sink([this](const Unit&) { ++wipes; });
        // An unavailable keychain ends the wait too, for a test that builds the stack while the
        // store is shut.
        ASSERT_TRUE(waitUntil([this] { return tokens->isLoaded() || keychain->unavailable; }));
    }

    // A pair the back-end issued, stored as sign-in would store it.
    backend::TokenPair signIn() {
        const auto pair = backend.state().signIn();
        const auto saved = await(tokens->saveTokens(QString::fromStdString(pair.accessToken),
                                                    QString::fromStdString(pair.refreshToken)));
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has
        // to return the pair.
        EXPECT_TRUE(saved.finished);
        return pair;
    }

    std::vector<backend::RecordedRequest> requestsTo(const std::string& path) {
        return backend.requests().forPath(path);
    }

    // Declared first, so it is destroyed after the members below.
    backend::LocalBackend backend;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<MemoryKeychain> keychain = std::make_shared<MemoryKeychain>();
    std::shared_ptr<TokenStorage> tokens;
    std::shared_ptr<HttpSession> session;
    std::shared_ptr<TokenRefresher> refresher;
    std::shared_ptr<HTTPService> service;
    std::vector<QString> events;
    int refreshFailures = 0;
    int wipes = 0;
    AnyCancellable failureSubscription;
    AnyCancellable wipeSubscription;
};

} // namespace kavri::test
