#pragma once

// The calendar service on a real HTTP client against the in-process local back-end, with the
// tokens in memory and every clock, event and zone on the manual clock of EventWorld
// (2024-03-05 09:00 UTC).

#include "EventTestKit.h"
#include "FlowDoubles.h"
#include "api/HTTPService.h"
#include "api/TokenRefresher.h"
#include "api/TokenStorage.h"
#include "calendar/CalendarService.h"
#include "local-backend/LocalBackend.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"
#include "support/Await.h"
#include "support/LocalBackendApi.h"
#include "support/MemoryKeychain.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace kavri::test {

class CalendarBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        ASSERT_GT(backend.start(), 0);
        tokens = std::make_shared<TokenStorage>(keychain);
        session = std::make_shared<HttpSession>(world.clock);
        refresher = std::make_shared<TokenRefresher>(session, tokens, configuration());
        http = std::make_shared<HTTPService>(session, tokens, refresher, configuration());
        calendarService = std::make_shared<CalendarService>(http, tokens, configuration());
        ASSERT_TRUE(waitUntil([this] { return tokens->isLoaded(); }));
    }

    // Clients keep connections open: they go before the back-end stops.
    void TearDown() override {
        calendarService.reset();
        http.reset();
        refresher.reset();
        session.reset();
        tokens.reset();
    }

    ApiConfiguration configuration() {
        ApiConfiguration c = test::apiConfigurationFor(backend);
        c.apiKey = QStringLiteral("3f0c9a1e-test-key");
        return c;
    }

    void signIn() {
        const auto pair = backend.state().signIn();
        const auto saved = await(tokens->saveTokens(QString::fromStdString(pair.accessToken),
                                                    QString::fromStdString(pair.refreshToken)));
        ASSERT_TRUE(saved.finished);
    }

    // The day of a fixture (the back-end's fixture format), relative to the manual clock.
    void serve(const char* fixture) {
        const auto error =
            backend.calendar().loadFixture(QJsonDocument::fromJson(fixture).object(), world.now());
        ASSERT_FALSE(error.has_value()) << *error;
    }

    std::vector<backend::RecordedRequest> eventRequests() {
        return backend.requests().forPath("/calendars/events");
    }

    backend::LocalBackend backend;
    EventWorld world;
    std::shared_ptr<MemoryKeychain> keychain = std::make_shared<MemoryKeychain>();
    std::shared_ptr<TokenStorage> tokens;
    std::shared_ptr<HttpSession> session;
    std::shared_ptr<TokenRefresher> refresher;
    std::shared_ptr<HTTPService> http;
    std::shared_ptr<CalendarService> calendarService;
};

} // namespace kavri::test
