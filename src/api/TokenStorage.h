#pragma once

#include "api/TokenStoring.h"

#include <memory>

namespace kavri {

// The token pair as one Secret Service item (service "tokenstorage") holding
// {"accessToken", "refreshToken"}. Reading starts when the store is created.
class TokenStorage final : public TokenStoring {
public:
    static constexpr const char* keychainAuthService = "tokenstorage";

    explicit TokenStorage(std::shared_ptr<KeychainOperating> keychainOperator);
    ~TokenStorage() override;

    std::optional<QString> accessToken() const override;
    std::optional<QString> refreshToken() const override;
    bool isLoaded() const override;
    Publisher<Unit, TokenStoreError> load() override;
    Publisher<Unit> tokensWipedPublisher() const override;
    Publisher<Unit, TokenStoreError> wipeTokens() override;
    Publisher<Unit, TokenStoreError> saveAccessToken(const QString& accessToken) override;
    Publisher<Unit, TokenStoreError> saveTokens(const QString& accessToken,
                                                const QString& refreshToken) override;
    Publisher<Unit, TokenStoreError> checkWritable() override;

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace kavri
