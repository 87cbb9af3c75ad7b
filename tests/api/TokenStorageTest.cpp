/*
 * Runs TokenStorage against an in-memory keychain whose reads, writes and removals can be made to
 * fail. Storage begins loading when it is constructed and answers later, so the tests first wait
 * for the load unless the time before it is the point. They compare three things that must agree:
 * the tokens held in memory, the item in the keychain, and the wipe signal.
 */
#include "api/TokenStorage.h"
#include "core/PreferenceKeys.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"
#include "support/Await.h"
#include "support/MemoryKeychain.h"

#include <gtest/gtest.h>

using namespace kavri;
using namespace kavri::test;

namespace {

// The key under which TokenStorage files its item in the memory keychain.
const QString kService = "tokenstorage";

// Stands for one run of the program: building it starts a load, and destroying it while the
// keychain lives on imitates a restart. The subscription captures this, so a Store must stay where
// it was built.
struct Store {
    explicit Store(std::shared_ptr<MemoryKeychain> keychain)
        : storage(std::make_shared<TokenStorage>(std::move(keychain))) {
        subscription = storage->tokensWipedPublisher().sink([this](const Unit&) { ++wipes; });
    }
    bool loaded() {
        return waitUntil([this] { return storage->isLoaded(); });
    }

    std::shared_ptr<TokenStorage> storage;
    int wipes = 0;
    // Declared last and so destroyed first, while the counter it writes to still exists.
    AnyCancellable subscription;
};

} // namespace

TEST(TokenStorage, LoadsTheStoredPairOnceAtStart) {
    auto keychain = std::make_shared<MemoryKeychain>();
    keychain->items[kService] = R"({"accessToken":"at-1","refreshToken":"rt-1"})";
    Store store(keychain);
    EXPECT_FALSE(store.storage->accessToken()) << "unknown until the Secret Service answered";
    ASSERT_TRUE(store.loaded());
    EXPECT_EQ(store.storage->accessToken(), "at-1");
    EXPECT_EQ(store.storage->refreshToken(), "rt-1");
    // A second load finishes from what is already held, which is why the read count stays at 1.
    EXPECT_TRUE(await(store.storage->load()).finished);
    EXPECT_EQ(keychain->reads, 1);
}

TEST(TokenStorage, OnlyAnAnswerOfTheStoreCountsAsNoTokens) {
    struct Case {
        const char* name;
        std::optional<QByteArray> item;
    };
    // Each of these is a real answer from the keychain, so loading ends normally without tokens.
    // Half a pair counts as none.
    for (const auto& c : std::vector<Case>{{"no item", std::nullopt},
                                           {"only an access token", QByteArray(R"({"accessToken":"at-1"})")},
                                           {"not JSON", QByteArray("at-1:rt-1")}}) {
        auto keychain = std::make_shared<MemoryKeychain>();
        if (c.item)
            keychain->items[kService] = *c.item;
        Store store(keychain);
        ASSERT_TRUE(store.loaded()) << c.name;
        EXPECT_FALSE(store.storage->accessToken()) << c.name;
        EXPECT_FALSE(store.storage->refreshToken()) << c.name;
    }

    auto locked = std::make_shared<MemoryKeychain>();
    locked->items[kService] = R"({"accessToken":"at-1","refreshToken":"rt-1"})";
    // Here the keychain gives no answer. The load fails and isLoaded stays false, so a later load
    // asks again and finds the pair.
    locked->unavailable = true;
    Store store(locked);
    const auto failed = await(store.storage->load());
    ASSERT_TRUE(failed.error);
    EXPECT_EQ(failed.error->kind, KeychainStatus::Kind::unavailable);
    EXPECT_FALSE(store.storage->isLoaded());
    locked->unavailable = false;
    EXPECT_TRUE(await(store.storage->load()).finished);
    EXPECT_EQ(store.storage->refreshToken(), "rt-1");
}

TEST(TokenStorage, FailedWriteOfANewPairIsReportedAndNotKept) {
    auto keychain = std::make_shared<MemoryKeychain>();
    Store store(keychain);
    ASSERT_TRUE(store.loaded());
    keychain->failWrites = true;
    const auto saved = await(store.storage->saveTokens("at-1", "rt-1"));
    ASSERT_TRUE(saved.error);
    // A pair that could not be stored is not shown either, otherwise the session would look signed
    // in until the next start.
    EXPECT_FALSE(store.storage->accessToken());
    EXPECT_TRUE(keychain->items.empty());

    keychain->failWrites = false;
    EXPECT_TRUE(await(store.storage->saveTokens("at-2", "rt-2")).finished);
    EXPECT_EQ(store.storage->accessToken(), "at-2");
    EXPECT_EQ(keychain->items[kService], R"({"accessToken":"at-2","refreshToken":"rt-2"})");
}

TEST(TokenStorage, NewAccessTokenKeepsTheRefreshTokenAndIsUsableAtOnce) {
    auto keychain = std::make_shared<MemoryKeychain>();
    keychain->items[kService] = R"({"accessToken":"at-1","refreshToken":"rt-1"})";
    Store store(keychain);
    ASSERT_TRUE(store.loaded());
    auto pending = store.storage->saveAccessToken("at-2");
    // Checked before the write is awaited: the new access token is usable while the keychain is
    // still being written.
    EXPECT_EQ(store.storage->accessToken(), "at-2");
    EXPECT_TRUE(await(pending).finished);
    EXPECT_EQ(keychain->items[kService], R"({"accessToken":"at-2","refreshToken":"rt-1"})");
}

TEST(TokenStorage, WipeSignalsEveryTimeAndIsNotUndoneByAReadStillUnderWay) {
    auto keychain = std::make_shared<MemoryKeychain>();
    keychain->items[kService] = R"({"accessToken":"at-1","refreshToken":"rt-1"})";
    Store store(keychain);
    // The read under way would bring back at-1 and rt-1. The wipe must win over that late answer.
    store.storage->wipeTokens(); // while the first read is still under way
    // The signal comes during the call itself, without waiting for the keychain to delete the
    // item.
    EXPECT_EQ(store.wipes, 1);
    ASSERT_TRUE(waitUntil([&] { return keychain->items.empty(); }));
    EXPECT_FALSE(store.storage->accessToken());

    EXPECT_TRUE(await(store.storage->wipeTokens()).finished) << "no item to delete is fine";
    EXPECT_EQ(store.wipes, 2);
    EXPECT_EQ(keychain->reads, 1);
}

// A wipe the keyring refused (locked, its prompt closed) holds at the next start: the pair it kept
// is removed then, not used; a sign-in made since is kept.
TEST(TokenStorage, AWipeTheKeyringRefusedHoldsAtTheNextLoad) {
    struct Case {
        const char* why;
        bool signedInAgain;
        // The refresh token expected after the restart.
        std::optional<QString> nextStart;
    };
    for (const Case& c : {Case{"signed out", false, std::nullopt}, Case{"signed in again", true, "rt-2"}}) {
        SCOPED_TRACE(c.why);
        // The mark of an unfinished wipe lives in the preferences, so each case needs its own
        // store or the first would affect the second.
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        auto keychain = std::make_shared<MemoryKeychain>();
        keychain->items[kService] = R"({"accessToken":"at-1","refreshToken":"rt-1"})";
        {
            Store store(keychain);
            ASSERT_TRUE(store.loaded());
            keychain->failRemoves = true;
            EXPECT_FALSE(await(store.storage->wipeTokens()).finished);
            keychain->failRemoves = false;
            if (c.signedInAgain) {
                // A successful save after the refused wipe replaces the old pair, so the next
                // start must not delete it.
                ASSERT_TRUE(await(store.storage->saveTokens("at-2", "rt-2")).finished);
            }
        }
        Store next(keychain);
        ASSERT_TRUE(next.loaded());
        EXPECT_EQ(next.storage->refreshToken(), c.nextStart);
        // When signed out, the item disappears and the wait returns true. When signed in again,
        // the wait must run its full 300 ms and return false, showing that rt-2 was left alone.
        EXPECT_EQ(waitUntil([&] { return keychain->items.empty(); }, std::chrono::milliseconds(300)),
                  !c.signedInAgain);
        // Either way the mark is cleared in the end, otherwise a later start would wipe a good
        // pair.
        EXPECT_TRUE(waitUntil([] { return !Preferences::get(PreferenceKeys::tokensWipePending); }));
    }
    Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
}
