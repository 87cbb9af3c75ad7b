#pragma once

#include "platform/KeychainOperating.h"

#include <map>

namespace kavri::test {

// A secret store in memory. Answers come on a later turn of the main loop, as the Secret
// Service's do; `unavailable` makes every operation fail as a locked or absent store does,
// `failWrites` only the saves, `failRemoves` only the removals.
class MemoryKeychain final : public KeychainOperating {
public:
    void read(const QString& service, std::function<void(const KeychainReadResult&)> done) override;
    void save(const QByteArray& data, const QString& service,
              std::function<void(const KeychainStatus&)> done) override;
    void remove(const QString& service, std::function<void(const KeychainStatus&)> done) override;
    void checkUsable(std::function<void(const KeychainStatus&)> done) override;

    std::map<QString, QByteArray> items;
    bool unavailable = false;
    bool failWrites = false;
    bool failRemoves = false;
    int reads = 0;
    int saves = 0;
    int removes = 0;
    int checks = 0;
};

} // namespace kavri::test
