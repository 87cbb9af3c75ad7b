#pragma once

// The secret store holding one item per service name (the desktop's Secret Service).
// Every operation is asynchronous: `done` runs on the main thread exactly once, usually later
// (a store that fails at once may answer before the call returns).

#include <QByteArray>
#include <QString>

#include <functional>

namespace kavri {

struct KeychainStatus {
    enum class Kind {
        ok,
        // The store answered that there is no such item.
        notFound,
        // The store could not be asked or refused (locked, absent, denied, other failure).
        unavailable
    };
    // Why an `unavailable` store cannot be used, for what the user is told.
    enum class Problem {
        other,
        // No Secret Service answers on the session bus, or it has no default keyring.
        noKeyring,
        // The keyring is locked and was not unlocked (the prompt was dismissed or failed).
        locked
    };
    Kind kind = Kind::ok;
    QString message;
    Problem problem = Problem::other;

    bool isOk() const { return kind == Kind::ok; }
};

struct KeychainReadResult {
    KeychainStatus status;
    QByteArray data;
};

class KeychainOperating {
public:
    virtual ~KeychainOperating() = default;
    virtual void read(const QString& service, std::function<void(const KeychainReadResult&)> done) = 0;
    // Adds the item, or replaces its data when it exists.
    virtual void save(const QByteArray& data, const QString& service,
                      std::function<void(const KeychainStatus&)> done) = 0;
    // Removing an item that does not exist succeeds.
    virtual void remove(const QString& service, std::function<void(const KeychainStatus&)> done) = 0;
    // Whether an item could be stored now, without storing one: the store answers and its
    // keyring is unlocked (a locked one is asked to unlock, which may show the desktop's prompt).
    virtual void checkUsable(std::function<void(const KeychainStatus&)> done) = 0;
};

} // namespace kavri
