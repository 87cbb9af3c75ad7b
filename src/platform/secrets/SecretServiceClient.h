#pragma once

#include "platform/KeychainOperating.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QMap>
#include <QObject>

#include <functional>
#include <memory>

class QDBusMessage;
class QDBusVariant;

namespace kavri {

using SecretAttributes = QMap<QString, QString>;

// A client of the desktop's Secret Service (org.freedesktop.secrets) spoken over QtDBus.
//
// Secrets travel in a "plain" session: the session bus is a local socket that only this user
// can reach, and encrypting them on it would take a Diffie-Hellman exchange and AES, which
// neither Qt nor the process provides without linking a crypto library again.
//
// Every operation first makes sure that the default collection exists and is unlocked; a
// locked one is asked to unlock, and the desktop's prompt, when it has one, asks the user. A
// session the service no longer knows (it was restarted) is opened again and the operation
// repeated once.
// Calls may overlap; answers come on the main loop.
class SecretServiceClient final : public QObject {
    Q_OBJECT
public:
    explicit SecretServiceClient(QDBusConnection bus = QDBusConnection::sessionBus(),
                                 QObject* parent = nullptr);

    void checkUsable(std::function<void(const KeychainStatus&)> done);
    // The secret of the first unlocked item whose attributes include `attributes`, with that
    // item's attributes; `notFound` when no item matches.
    void find(const SecretAttributes& attributes,
              std::function<void(const KeychainStatus&, const QByteArray& secret,
                                 const SecretAttributes& itemAttributes)>
                  done);
    // Stores an item in the default collection, replacing one with the same attributes.
    void store(const QString& label, const SecretAttributes& attributes, const QByteArray& secret,
               std::function<void(const KeychainStatus&)> done);
    // Deletes every unlocked item whose attributes include `attributes`; none is fine.
    void removeAll(const SecretAttributes& attributes, std::function<void(const KeychainStatus&)> done);

private:
    using Ready = std::function<void(const KeychainStatus&, const QDBusObjectPath& collection)>;
    using Reply = std::function<void(const QDBusMessage& reply)>;
    using Failed = std::function<void(const KeychainStatus&)>;

    // Opens the session when needed, finds the default collection and unlocks it.
    void prepare(Ready ready);
    void unlock(const QDBusObjectPath& collection, Ready ready);
    void runPrompt(const QDBusObjectPath& prompt, std::function<void(bool dismissed)> done);
    void call(const QString& path, const QString& interface, const QString& method,
              const QVariantList& arguments, Reply reply, Failed failed);
    // A call that carries the session: the service's answer that it does not know the session
    // goes to `sessionLost`.
    void callInSession(const QString& path, const QString& interface, const QString& method,
                       const QVariantList& arguments, Reply reply, Failed failed,
                       std::function<void()> sessionLost);
    // The collection, once prepared, and what to do when the operation's session was lost.
    using SessionOperation =
        std::function<void(const QDBusObjectPath& collection, std::function<void()> sessionLost)>;
    // Runs `operation` on a prepared session. A session the service lost (it restarted since the
    // session was opened) is opened again and the operation runs once more.
    void inSession(SessionOperation operation, Failed failed, bool again = false);
    void deleteItems(QList<QDBusObjectPath> items, std::function<void(const KeychainStatus&)> done);
    KeychainStatus failure(const QString& name, const QString& message);

    QDBusConnection bus_;
    QDBusObjectPath session_;
};

} // namespace kavri
