/*
 * Maps keychain operations onto attribute searches in the Secret Service client. Reading and
 * removing look an item up by service and account alone, while saving adds the encoding and schema
 * attributes. The client's status reaches the caller unchanged.
 */
#include "platform/KeychainOperator.h"

#include "platform/secrets/SecretServiceClient.h"

namespace kavri {

namespace {

// QtKeychain's schema: the item's label and "server" are the service, "user" the account, and
// "type" says how the secret is written ("base64" for binary data, "plaintext" for text).
const QString typeKey = QStringLiteral("type");
const QString base64Type = QStringLiteral("base64");

// Leaves out the type, so a lookup matches an item whether its secret is base64 or plain text.
SecretAttributes lookupAttributes(const QString& service, const QString& account) {
    return {{QStringLiteral("server"), service}, {QStringLiteral("user"), account}};
}

} // namespace

KeychainOperator::KeychainOperator(QString account, QDBusConnection bus)
    : account_(std::move(account))
    , client_(std::make_unique<SecretServiceClient>(std::move(bus))) {}

// Defined here because the header only forward-declares the client, and unique_ptr needs the
// complete type to delete it.
KeychainOperator::~KeychainOperator() = default;

void KeychainOperator::read(const QString& service, std::function<void(const KeychainReadResult&)> done) {
    client_->find(lookupAttributes(service, account_),
                  [done = std::move(done)](const KeychainStatus& status, const QByteArray& secret,
                                           const SecretAttributes& attributes) {
                      // Only an item marked base64 is decoded; one with another type, or none, is
                      // returned byte for byte.
                      const bool encoded = attributes.value(typeKey) == base64Type;
                      done(KeychainReadResult{status, encoded ? QByteArray::fromBase64(secret) : secret});
                  });
}

void KeychainOperator::save(const QByteArray& data, const QString& service,
                            std::function<void(const KeychainStatus&)> done) {
    auto attributes = lookupAttributes(service, account_);
    attributes.insert(typeKey, base64Type);
    attributes.insert(QStringLiteral("xdg:schema"), QStringLiteral("org.qt.keychain"));
    // The bytes 01 02 03 are stored as "AQID", and the type attribute set above makes read() turn
    // them back.
    client_->store(service, attributes, data.toBase64(), std::move(done));
}

void KeychainOperator::remove(const QString& service, std::function<void(const KeychainStatus&)> done) {
    client_->removeAll(lookupAttributes(service, account_), std::move(done));
}

void KeychainOperator::checkUsable(std::function<void(const KeychainStatus&)> done) {
    client_->checkUsable(std::move(done));
}

} // namespace kavri
