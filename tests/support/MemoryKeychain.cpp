/*
 * Keeps items in memory by service name and posts each answer to the main loop instead of calling
 * back inside the request. Requests are counted even when they fail, and the failure flags make
 * them answer with the locked status.
 */
#include "support/MemoryKeychain.h"

#include "platform/Reactive.h"

namespace kavri::test {

namespace {
const KeychainStatus kLocked{KeychainStatus::Kind::unavailable, QStringLiteral("The collection is locked"),
                             KeychainStatus::Problem::locked};
}

void MemoryKeychain::read(const QString& service, std::function<void(const KeychainReadResult&)> done) {
    ++reads;
    KeychainReadResult result;
    if (unavailable)
        result.status = kLocked;
    else if (const auto it = items.find(service); it != items.end())
        result.data = it->second;
    else
        result.status = {KeychainStatus::Kind::notFound, QStringLiteral("No such item")};
    // The answer is fixed when the request is made: a save or removal before the callback runs
    // does not change it.
    detail::postToMain([done, result] { done(result); });
}

void MemoryKeychain::save(const QByteArray& data, const QString& service,
                          std::function<void(const KeychainStatus&)> done) {
    ++saves;
    KeychainStatus status;
    // A refused save leaves the item stored before in place.
    if (unavailable || failWrites)
        status = kLocked;
    else
        items[service] = data;
    detail::postToMain([done, status] { done(status); });
}

void MemoryKeychain::remove(const QString& service, std::function<void(const KeychainStatus&)> done) {
    ++removes;
    KeychainStatus status;
    if (unavailable || failRemoves)
        status = kLocked;
    else
        items.erase(service);
    detail::postToMain([done, status] { done(status); });
}

void MemoryKeychain::checkUsable(std::function<void(const KeychainStatus&)> done) {
    ++checks;
    // Looks at `unavailable` alone, so a keychain set to fail writes or removals still reports
    // itself usable.
    const KeychainStatus status = unavailable ? kLocked : KeychainStatus{};
    detail::postToMain([done, status] { done(status); });
}

} // namespace kavri::test
