#pragma once

// The signed-in user's token pair. The pair lives in the Secret Service; the store keeps a copy
// in memory so callers read it synchronously. The copy is loaded once at start (load()); until
// that finished, or when the Secret Service could not be read, isLoaded() is false and both
// tokens read as absent, which then means "unknown", not "signed out".
//
// Changes apply to the in-memory copy at once and are written to the Secret Service in call
// order; the returned publisher tells the outcome of that write (callers may ignore it).

#include "platform/Future.h"
#include "platform/KeychainOperating.h"
#include "platform/Reactive.h"

#include <QString>

#include <optional>

namespace kavri {

using TokenStoreError = KeychainStatus;

class TokenStoring {
public:
    virtual ~TokenStoring() = default;

    virtual std::optional<QString> accessToken() const = 0;
    virtual std::optional<QString> refreshToken() const = 0;
    virtual bool isLoaded() const = 0;

    // Finishes once the pair is known: at once when it is, else after reading the Secret
    // Service (again, when an earlier read failed). Fails when the store cannot be read; only
    // a store that answers "no item" yields an empty pair.
    virtual Publisher<Unit, TokenStoreError> load() = 0;

    // One signal per wipeTokens(), sent before it returns.
    virtual Publisher<Unit> tokensWipedPublisher() const = 0;

    // Forgets both tokens and deletes the item.
    virtual Publisher<Unit, TokenStoreError> wipeTokens() = 0;
    // Replaces the access token and keeps the refresh token. A failed write keeps the new
    // token in memory: it is valid, and the stored refresh token still gets another one.
    virtual Publisher<Unit, TokenStoreError> saveAccessToken(const QString& accessToken) = 0;
    // Stores a new pair. A failed write fails the publisher and drops the pair from memory
    // (the next read goes back to the Secret Service), so a sign-in never looks successful
    // without its tokens stored.
    virtual Publisher<Unit, TokenStoreError> saveTokens(const QString& accessToken,
                                                        const QString& refreshToken) = 0;
    // Finishes when a pair could be stored now (the store answers and is unlocked, after asking
    // the user to unlock it), without storing one; a sign-in asks before it spends its link.
    // Stores that keep whatever they are given have nothing to check.
    virtual Publisher<Unit, TokenStoreError> checkWritable() { return just<Unit, TokenStoreError>(Unit{}); }
};

} // namespace kavri
