#pragma once

// The application's own registrations, talking to an in-process local back-end, on a manual
// clock in UTC, with the network up and the tokens in memory.

#include "api/ApiRegistrations.h"
#include "app/AppRegistrations.h"
#include "platform/Container.h"
#include "support/FakeNetworkReachability.h"
#include "support/FakeTimeZoneSource.h"
#include "support/LocalBackendApi.h"
#include "support/ManualClock.h"
#include "support/MemoryKeychain.h"

#include <QTimeZone>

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

} // namespace kavri::test
