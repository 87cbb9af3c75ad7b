#pragma once

#include "platform/KeychainOperating.h"

#include <QDBusConnection>

#include <memory>

namespace kavri {

class SecretServiceClient;

// The token items in the desktop's Secret Service. Items are stored under (service, account)
// with the attributes and encoding that QtKeychain used, so tokens stored by earlier builds are
// still found. Nothing is ever written to a plain-text fallback.
class KeychainOperator final : public KeychainOperating {
public:
    explicit KeychainOperator(QString account, QDBusConnection bus = QDBusConnection::sessionBus());
    ~KeychainOperator() override;

    void read(const QString& service, std::function<void(const KeychainReadResult&)> done) override;
    void save(const QByteArray& data, const QString& service,
              std::function<void(const KeychainStatus&)> done) override;
    void remove(const QString& service, std::function<void(const KeychainStatus&)> done) override;
    void checkUsable(std::function<void(const KeychainStatus&)> done) override;

private:
    QString account_;
    std::unique_ptr<SecretServiceClient> client_;
};

} // namespace kavri
