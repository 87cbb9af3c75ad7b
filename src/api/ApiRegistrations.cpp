/*
 * Tells the container how to build the networking objects and under which interfaces to offer
 * them. The HTTP service and the token refresher are given the same configuration and both resolve
 * the HTTP session and the token storage.
 */
#include "api/ApiRegistrations.h"

#include "api/BackendClockOffset.h"
#include "api/HTTPService.h"
#include "api/TokenRefresher.h"
#include "api/TokenStorage.h"
#include "platform/BuildConfig.h"
#include "platform/Clock.h"
#include "platform/Container.h"
#include "platform/HttpSession.h"
#include "platform/KeychainOperator.h"

namespace kavri {

namespace {

// Prefers a registered clock, so a replacement must be registered before the session or the clock
// offset is first built. Otherwise each call makes a system clock of its own.
std::shared_ptr<Clock> clockFrom(Container& c) {
    if (c.isRegistered<Clock>())
        return c.resolve<Clock>();
    return std::make_shared<SystemClock>();
}

} // namespace

void registerNetworking(Container& container) {
    registerNetworking(container, ApiConfiguration::fromBuild());
}

void registerNetworking(Container& container, ApiConfiguration configuration) {
    container.add<HttpSession>([](Container& c) { return std::make_shared<HttpSession>(clockFrom(c)); })
        .lifetime(Lifetime::process);
    container
        .add<BackendClockOffset>(
            [](Container& c) { return std::make_shared<BackendClockOffset>(clockFrom(c)); })
        .lifetime(Lifetime::process);
    container
        .add<HTTPService>([configuration](Container& c) {
            // Some of these parts are registered further down, so all registrations must be in
            // place before the service is resolved.
            return std::make_shared<HTTPService>(c.resolve<HttpSession>(), c.resolve<TokenStoring>(),
                                                 c.resolve<TokenRefreshing>(), configuration,
                                                 c.resolve<BackendClockOffset>());
        })
        .as<HTTPServicing>()
        .lifetime(Lifetime::process);
    container
        .add<TokenRefresher>([configuration](Container& c) {
            // Takes the session directly and not the HTTP service: the service itself needs the
            // refresher, and the two would otherwise wait for each other.
            return std::make_shared<TokenRefresher>(c.resolve<HttpSession>(), c.resolve<TokenStoring>(),
                                                    configuration);
        })
        .as<TokenRefreshing>()
        .lifetime(Lifetime::process);
    container
        .add<KeychainOperator>([](Container&) {
            // No lifetime is set for this one, so the container's default applies.
            return std::make_shared<KeychainOperator>(QString::fromUtf8(build::keychainAccount));
        })
        .as<KeychainOperating>();
    container
        .add<TokenStorage>(
            [](Container& c) { return std::make_shared<TokenStorage>(c.resolve<KeychainOperating>()); })
        .as<TokenStoring>()
        .lifetime(Lifetime::process);
}

} // namespace kavri
