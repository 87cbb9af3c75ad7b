#pragma once

// The application's own registrations, talking to an in-process local back-end, on a manual
// clock in UTC, with the network up and the tokens in memory.

#include "api/ApiRegistrations.h"
#include "api/TokenStoring.h"
#include "app/AppRegistrations.h"
#include "core/PreferenceKeys.h"
#include "platform/Container.h"
#include "support/Await.h"
#include "support/FakeNetworkReachability.h"
#include "support/FakeTimeZoneSource.h"
#include "support/LocalBackendApi.h"
#include "support/ManualClock.h"
#include "support/MemoryKeychain.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace kavri::test {

inline void registerAppOnLocalBackend(Container& container, const backend::LocalBackend& backend,
                                      std::shared_ptr<ManualClock> clock,
                                      std::shared_ptr<MemoryKeychain> keychain, const QString& apiKey) {
    registerAppServices(container);
    container.add<ManualClock>([clock](Container&) { return clock; }).as<Clock>().lifetime(Lifetime::process);
    container
        .add<FakeNetworkReachability>([](Container&) { return std::make_shared<FakeNetworkReachability>(); })
        .as<NetworkReachability>()
        .lifetime(Lifetime::process);
    container
        .add<FakeTimeZoneSource>(
            [](Container&) { return std::make_shared<FakeTimeZoneSource>(QTimeZone::utc()); })
        .as<TimeZoneSource>()
        .lifetime(Lifetime::process);
    ApiConfiguration api = apiConfigurationFor(backend);
    api.apiKey = apiKey;
    registerNetworking(container, api);
    container.add<MemoryKeychain>([keychain](Container&) { return keychain; }).as<KeychainOperating>();
}

// The feature set-up card and the invitation ask, due only in a far year: the menu shows the day.
inline void putOffTheMenusOwnCards() {
    Preferences::set(PreferenceKeys::featureSetup, 4102444800.0);
    Preferences::set(PreferenceKeys::askInviteFriend, 4102444800.0);
}

// Signs in as the back-end's user: the tokens stored once the storage has loaded, then the
// signed-in flag set.
inline void signInOnLocalBackend(Container& container, backend::LocalBackend& backend) {
    const auto tokens = container.resolve<TokenStoring>();
    ASSERT_TRUE(waitUntil([&] { return tokens->isLoaded(); }));
    const auto pair = backend.state().signIn();
    ASSERT_TRUE(await(tokens->saveTokens(QString::fromStdString(pair.accessToken),
                                         QString::fromStdString(pair.refreshToken)))
                    .finished);
    Preferences::set(PreferenceKeys::loggedIn, true);
}

} // namespace kavri::test
