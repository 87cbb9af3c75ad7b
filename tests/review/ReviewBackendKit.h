/*
 * Gives each test a running local back-end and a client stack built on it, with a token pair
 * already saved, so a test can call the summary and mood services at once. SetUp builds from the
 * bottom up: token storage and session, refresher, HTTP service, then the two services that share
 * it. TearDown lets go of them again while the back-end member is still alive.
 */
#pragma once

// The review services over HTTP against the local back-end, signed in.

#include "api/HTTPService.h"
#include "api/TokenRefresher.h"
#include "api/TokenStorage.h"
#include "local-backend/LocalBackend.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"
#include "review/MoodTrackingService.h"
#include "review/SummaryService.h"
#include "support/Await.h"
#include "support/LocalBackendApi.h"
#include "support/ManualClock.h"
#include "support/MemoryKeychain.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace kavri::test {

class ReviewBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        // The configuration is made from the running back-end, so it starts first. A failed
        // assertion here skips the test body, yet TearDown still runs, and its resets do nothing
        // on empty pointers.
        ASSERT_GT(backend.start(), 0);
        ApiConfiguration configuration = apiConfigurationFor(backend);
        configuration.apiKey = QStringLiteral("3f0c9a1e-test-key");
        tokens = std::make_shared<TokenStorage>(std::make_shared<MemoryKeychain>());
        session = std::make_shared<HttpSession>(clock);
        refresher = std::make_shared<TokenRefresher>(session, tokens, configuration);
        http = std::make_shared<HTTPService>(session, tokens, refresher, configuration);
        ASSERT_TRUE(waitUntil([this] { return tokens->isLoaded(); }));
        const auto pair = backend.state().signIn();
        ASSERT_TRUE(await(tokens->saveTokens(QString::fromStdString(pair.accessToken),
                                             QString::fromStdString(pair.refreshToken)))
                        .finished);
        summaries = std::make_shared<SummaryService>(http);
        moods = std::make_shared<MoodTrackingService>(http);
        // Tests count requests from zero, so whatever the set-up sent is dropped.
        backend.requests().clear();
    }
    // Clients keep connections open: they go before the back-end stops.
    void TearDown() override {
        summaries.reset();
        moods.reset();
        http.reset();
        refresher.reset();
        session.reset();
        tokens.reset();
    }
    // Text that is not a JSON object gives an empty object, not an error.
    static QJsonObject object(const std::string& body) {
        return QJsonDocument::fromJson(QByteArray::fromStdString(body)).object();
    }

    // Declared first and so destroyed last, after the client members.
    backend::LocalBackend backend;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<TokenStorage> tokens;
    std::shared_ptr<HttpSession> session;
    std::shared_ptr<TokenRefresher> refresher;
    std::shared_ptr<HTTPService> http;
    std::shared_ptr<SummaryService> summaries;
    std::shared_ptr<MoodTrackingService> moods;
};

} // namespace kavri::test
