#pragma once

#include "platform/KeychainOperating.h"

namespace kavri {

// The Secret Service through QtKeychain. Items are stored under (service, account); nothing is
// ever written to a plain-text fallback.
class KeychainOperator final : public KeychainOperating {
public:
    explicit KeychainOperator(QString account);

    void read(const QString& service, std::function<void(const KeychainReadResult&)> done) override;
    void save(const QByteArray& data, const QString& service,
              std::function<void(const KeychainStatus&)> done) override;
    void remove(const QString& service, std::function<void(const KeychainStatus&)> done) override;

private:
    QString account_;
};

} // namespace kavri
