// Against a real Secret Service (gnome-keyring-daemon on a private session bus, as
// scripts/test runs it).

#include "api/TokenStorage.h"
#include "platform/KeychainOperator.h"
#include "support/Await.h"
#include "support/ChildSession.h"
#include "support/TestKeyring.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include <gtest/gtest.h>
#include <qt6keychain/keychain.h>

using namespace kavri;
using namespace kavri::test;

namespace {

class SecretServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            GTEST_SKIP() << "needs a session bus with a Secret Service";
    }
    void TearDown() override {
        if (keychain)
            removeItem();
    }

    KeychainReadResult read() {
        std::optional<KeychainReadResult> result;
        keychain->read(TokenStorage::keychainAuthService, [&](const KeychainReadResult& r) { result = r; });
        EXPECT_TRUE(waitUntil([&] { return result.has_value(); }));
        return result.value_or(KeychainReadResult{{KeychainStatus::Kind::unavailable, "no answer"}, {}});
    }
    KeychainStatus save(const QByteArray& data) {
        std::optional<KeychainStatus> status;
        keychain->save(data, TokenStorage::keychainAuthService, [&](const KeychainStatus& s) { status = s; });
        EXPECT_TRUE(waitUntil([&] { return status.has_value(); }));
        return status.value_or(KeychainStatus{KeychainStatus::Kind::unavailable, "no answer"});
    }
    KeychainStatus removeItem() {
        std::optional<KeychainStatus> status;
        keychain->remove(TokenStorage::keychainAuthService, [&](const KeychainStatus& s) { status = s; });
        EXPECT_TRUE(waitUntil([&] { return status.has_value(); }));
        return status.value_or(KeychainStatus{KeychainStatus::Kind::unavailable, "no answer"});
    }

    // Its own account, so parallel runs and a developer's real item are never touched.
    std::shared_ptr<KeychainOperator> keychain = std::make_shared<KeychainOperator>(
        QStringLiteral("kavri-test-%1").arg(QCoreApplication::applicationPid()));
};

} // namespace

TEST_F(SecretServiceTest, ItemIsAddedReplacedAndDeleted) {
    EXPECT_EQ(read().status.kind, KeychainStatus::Kind::notFound);
    ASSERT_TRUE(save("first").isOk()) << save("first").message.toStdString();
    EXPECT_EQ(read().data, "first");
    ASSERT_TRUE(save("second").isOk());
    EXPECT_EQ(read().data, "second");
    EXPECT_TRUE(removeItem().isOk());
    EXPECT_EQ(read().status.kind, KeychainStatus::Kind::notFound);
    EXPECT_TRUE(removeItem().isOk());
}

TEST_F(SecretServiceTest, TokenPairSurvivesANewStoreAndIsGoneAfterAWipe) {
    {
        TokenStorage first(keychain);
        ASSERT_TRUE(waitUntil([&] { return first.isLoaded(); }));
        ASSERT_TRUE(await(first.saveTokens("at-secret", "rt-secret")).finished);
    }
    TokenStorage second(keychain);
    ASSERT_TRUE(waitUntil([&] { return second.isLoaded(); }));
    EXPECT_EQ(second.accessToken(), "at-secret");
    EXPECT_EQ(second.refreshToken(), "rt-secret");
    ASSERT_TRUE(await(second.wipeTokens()).finished);

    TokenStorage third(keychain);
    ASSERT_TRUE(waitUntil([&] { return third.isLoaded(); }));
    EXPECT_FALSE(third.accessToken());
}

// A keyring that was never unlocked answers "no such item" through QtKeychain; that must not
// read as "signed out". Runs this binary again on a fresh session bus whose keyring stays
// locked.
TEST(SecretServiceLocked, LockedStoreIsNotTakenForAnEmptyOne) {
    if (qEnvironmentVariableIsSet("KAVRI_LOCKED_KEYRING_CHILD")) {
        TokenStorage storage(std::make_shared<KeychainOperator>(QStringLiteral("kavri-test-locked")));
        const auto loaded = await(storage.load());
        ASSERT_TRUE(loaded.error);
        EXPECT_EQ(loaded.error->kind, KeychainStatus::Kind::unavailable);
        EXPECT_FALSE(storage.isLoaded());
        return;
    }
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") ||
        QStandardPaths::findExecutable("dbus-run-session").isEmpty())
        GTEST_SKIP() << "needs dbus-run-session and a Secret Service";

    // The keyring is activated by the child's first call and stays locked.
    runInChildSession("SecretServiceLocked.*", {{"KAVRI_LOCKED_KEYRING_CHILD", "1"}},
                      {QStringLiteral("org.freedesktop.secrets")});
}

// The keyring daemon restarted between two operations (a new log-in, a crash, a replaced
// daemon): the session the client opened on the old one is gone, and the next write, read and
// check still work. In a child whose bus has a keyring of its own to restart.
TEST(SecretServiceRestarted, TheOperationAfterARestartSucceeds) {
    if (qEnvironmentVariableIsSet("KAVRI_RESTARTED_KEYRING_CHILD")) {
        ASSERT_NO_FATAL_FAILURE(startUnlockedKeyring());
        KeychainOperator keychain(QStringLiteral("kavri-test-restarted"));
        const auto save = [&](const QByteArray& data) {
            std::optional<KeychainStatus> status;
            keychain.save(data, TokenStorage::keychainAuthService,
                          [&](const KeychainStatus& s) { status = s; });
            EXPECT_TRUE(waitUntil([&] { return status.has_value(); }));
            return status.value_or(KeychainStatus{KeychainStatus::Kind::unavailable, "no answer"});
        };
        const auto read = [&] {
            std::optional<KeychainReadResult> result;
            keychain.read(TokenStorage::keychainAuthService,
                          [&](const KeychainReadResult& r) { result = r; });
            EXPECT_TRUE(waitUntil([&] { return result.has_value(); }));
            return result.value_or(KeychainReadResult{{KeychainStatus::Kind::unavailable, "no answer"}, {}});
        };
        ASSERT_TRUE(save("first").isOk());

        ASSERT_NO_FATAL_FAILURE(startUnlockedKeyring(true));
        const KeychainStatus second = save("second");
        EXPECT_TRUE(second.isOk()) << second.message.toStdString();
        EXPECT_EQ(read().data, "second");

        ASSERT_NO_FATAL_FAILURE(startUnlockedKeyring(true));
        const KeychainReadResult afterRestart = read();
        EXPECT_TRUE(afterRestart.status.isOk()) << afterRestart.status.message.toStdString();
        EXPECT_EQ(afterRestart.data, "second");
        return;
    }
    if (QStandardPaths::findExecutable("dbus-run-session").isEmpty() ||
        QStandardPaths::findExecutable("gnome-keyring-daemon").isEmpty())
        GTEST_SKIP() << "needs dbus-run-session and gnome-keyring-daemon";
    runInChildSession("SecretServiceRestarted.*", {{"KAVRI_RESTARTED_KEYRING_CHILD", "1"}});
}

// Tokens stored by the builds that went through QtKeychain are found, and what we store now
// reads back through QtKeychain: the same item, attributes and encoding.
TEST_F(SecretServiceTest, ItemsAreSharedWithWhatQtKeychainStores) {
    const QString account = QStringLiteral("kavri-test-%1").arg(QCoreApplication::applicationPid());
    auto* write = new QKeychain::WritePasswordJob(TokenStorage::keychainAuthService);
    write->setKey(account);
    write->setInsecureFallback(false);
    write->setBinaryData(R"({"accessToken":"at-old","refreshToken":"rt-old"})");
    bool written = false;
    QObject::connect(write, &QKeychain::Job::finished,
                     [&] { written = write->error() == QKeychain::NoError; });
    write->start();
    ASSERT_TRUE(waitUntil([&] { return written; }));

    TokenStorage storage(keychain);
    ASSERT_TRUE(waitUntil([&] { return storage.isLoaded(); }));
    EXPECT_EQ(storage.accessToken(), "at-old");
    EXPECT_EQ(storage.refreshToken(), "rt-old");

    std::optional<KeychainStatus> usable;
    keychain->checkUsable([&](const KeychainStatus& s) { usable = s; });
    ASSERT_TRUE(waitUntil([&] { return usable.has_value(); }));
    EXPECT_TRUE(usable->isOk()) << usable->message.toStdString();

    ASSERT_TRUE(save("\x01binary\xff").isOk());
    auto* readBack = new QKeychain::ReadPasswordJob(TokenStorage::keychainAuthService);
    readBack->setKey(account);
    std::optional<QByteArray> data;
    QObject::connect(readBack, &QKeychain::Job::finished, [&] { data = readBack->binaryData(); });
    readBack->start();
    ASSERT_TRUE(waitUntil([&] { return data.has_value(); }));
    EXPECT_EQ(*data, QByteArray("\x01binary\xff"));
}
