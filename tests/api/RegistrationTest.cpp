/*
 * Checks the lifetimes that registerNetworking sets up: which types the container builds anew on
 * each resolve and which it shares. The keychain is looked at first, then replaced by an in-memory
 * one, so that the token storage resolved afterwards works without a system keyring.
 */
#include "api/ApiRegistrations.h"
#include "api/HTTPService.h"
#include "api/TokenRefresher.h"
#include "api/TokenStorage.h"
#include "platform/Container.h"
#include "platform/KeychainOperator.h"
#include "support/MemoryKeychain.h"

#include <gtest/gtest.h>

using namespace kavri;

TEST(ApiRegistrations, ServicesResolveWithTheirLifetimes) {
    Container container;
    registerNetworking(container);
    EXPECT_NE(container.resolve<KeychainOperating>(), container.resolve<KeychainOperating>());
    container.add<test::MemoryKeychain>([](Container&) { return std::make_shared<test::MemoryKeychain>(); })
        .as<KeychainOperating>();

    const auto service = container.resolve<HTTPServicing>();
    EXPECT_EQ(service, container.resolve<HTTPServicing>());
    // The cast brings both sides to one pointer type, because the concrete class and its interface
    // must lead to the same object.
    EXPECT_EQ(std::static_pointer_cast<HTTPServicing>(container.resolve<HTTPService>()), service);
    EXPECT_EQ(container.resolve<TokenStoring>(),
              std::static_pointer_cast<TokenStoring>(container.resolve<TokenStorage>()));
    EXPECT_EQ(container.resolve<TokenRefreshing>(), container.resolve<TokenRefreshing>());
    EXPECT_EQ(container.resolve<HttpSession>(), container.resolve<HttpSession>());
}
