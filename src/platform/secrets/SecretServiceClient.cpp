/*
 * Stores, finds and deletes secrets through the desktop's Secret Service over D-Bus, without
 * blocking: each step is an asynchronous call whose reply handler starts the next. Operations
 * first go through prepare(), which makes sure of a session, finds the default collection and has
 * it unlocked, with a prompt to the user if needed. The session path is shared in session_ and
 * cleared when it may be stale, so that the next prepare() opens a new one. Operations that send
 * the session along run under inSession(), which repeats them once if the service no longer knows
 * it. Outcomes reach the caller as a KeychainStatus.
 */
#include "platform/secrets/SecretServiceClient.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QPointer>

namespace {

// The Secret Service's (oayays): session, parameters, value, content type.
struct SecretValue {
    QDBusObjectPath session;
    QByteArray parameters;
    QByteArray value;
    QString contentType;
};

// The order of the fields is the wire format: it has to match the signature (oayays) and the
// reading operator below.
QDBusArgument& operator<<(QDBusArgument& argument, const SecretValue& secret) {
    argument.beginStructure();
    argument << secret.session << secret.parameters << secret.value << secret.contentType;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, SecretValue& secret) {
    argument.beginStructure();
    argument >> secret.session >> secret.parameters >> secret.value >> secret.contentType;
    argument.endStructure();
    return argument;
}

} // namespace

// Stands outside the namespaces because the macro specialises a template of the global namespace.
// QVariant::fromValue and the D-Bus registration of SecretValue need it.
Q_DECLARE_METATYPE(SecretValue)

namespace kavri {

namespace {

const QString serviceName = QStringLiteral("org.freedesktop.secrets");
const QString servicePath = QStringLiteral("/org/freedesktop/secrets");
const QString serviceInterface = QStringLiteral("org.freedesktop.Secret.Service");
const QString collectionInterface = QStringLiteral("org.freedesktop.Secret.Collection");
const QString itemInterface = QStringLiteral("org.freedesktop.Secret.Item");
const QString promptInterface = QStringLiteral("org.freedesktop.Secret.Prompt");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
// The service's answer to a session it does not know, one opened before it restarted.
const QString noSessionError = QStringLiteral("org.freedesktop.Secret.Error.NoSession");
// "No prompt needed" in the protocol's answers.
const QString noPath = QStringLiteral("/");

// The static's initialiser runs once for the whole process, however many clients are made. Without
// the registration QtDBus could not marshal these two types as call arguments.
void registerTypes() {
    static const bool once = [] {
        qDBusRegisterMetaType<SecretValue>();
        qDBusRegisterMetaType<SecretAttributes>();
        return true;
    }();
    Q_UNUSED(once);
}

// Reads one argument of a reply in whichever form QtDBus delivered it: a compound type still
// undecoded in a QDBusArgument, a value wrapped in a D-Bus variant, or a plain value. A reply with
// too few arguments gives a default T, for an object path an empty one, which is why callers test
// paths for empty as well as for "/".
template <class T> T argumentAt(const QDBusMessage& reply, int index) {
    const auto arguments = reply.arguments();
    if (index >= arguments.size())
        return T{};
    const QVariant value = arguments.at(index);
    if (value.canConvert<QDBusArgument>())
        return qdbus_cast<T>(value.value<QDBusArgument>());
    if (value.canConvert<QDBusVariant>())
        return qdbus_cast<T>(value.value<QDBusVariant>().variant());
    return value.value<T>();
}

// A property read answers with a variant around the value.
QVariant propertyValue(const QDBusMessage& reply) {
    const auto arguments = reply.arguments();
    // A reply without arguments gives an invalid QVariant.
    return arguments.isEmpty() ? QVariant() : arguments.first().value<QDBusVariant>().variant();
}

KeychainStatus okStatus() {
    return {KeychainStatus::Kind::ok, {}, KeychainStatus::Problem::other};
}

// Also the answer when the user dismisses a prompt, so callers see one status for a keyring that
// stayed closed.
KeychainStatus lockedStatus() {
    return {KeychainStatus::Kind::unavailable, QStringLiteral("the keyring is locked"),
            KeychainStatus::Problem::locked};
}

} // namespace

// Waits for one prompt's Completed signal.
class SecretPromptWatcher final : public QObject {
    Q_OBJECT
public:
    explicit SecretPromptWatcher(std::function<void(bool)> done, QObject* parent)
        : QObject(parent)
        , done_(std::move(done)) {}

    // Reached from the Completed signal or from a failed Prompt call, whichever comes first; later
    // calls find done_ empty and do nothing, so the callback runs at most once.
    void finish(bool dismissed) {
        if (!done_)
            return;
        auto done = std::move(done_);
        // A moved-from std::function may still hold something; clearing it is what makes a second
        // finish() return early.
        done_ = nullptr;
        // Deletion waits for the event loop, so the object outlives the callback below and the
        // signal delivery it may be running in.
        deleteLater();
        done(dismissed);
    }

public Q_SLOTS:
    // Connected by its signature as text in runPrompt(), so a change of the parameters has to be
    // made there too. The prompt's result value is not used.
    void completed(bool dismissed, const QDBusVariant&) { finish(dismissed); }

private:
    std::function<void(bool)> done_;
};

SecretServiceClient::SecretServiceClient(QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , bus_(std::move(bus)) {
    registerTypes();
}

// Turns a D-Bus error into a status and, except for a missing item, forgets the session as a side
// effect. The "no such item" errors return before that, because they say nothing against the
// session.
KeychainStatus SecretServiceClient::failure(const QString& name, const QString& message) {
    // An item found by a search can be deleted before it is read: that is no item, not a
    // broken keyring.
    if (name == QLatin1String("org.freedesktop.DBus.Error.UnknownObject") ||
        name == QLatin1String("org.freedesktop.DBus.Error.UnknownInterface") ||
        name == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod"))
        return {KeychainStatus::Kind::notFound, QStringLiteral("no such item"),
                KeychainStatus::Problem::other};
    // A dropped session (the service restarted) is opened again by the next operation.
    session_ = QDBusObjectPath();
    // These errors mean that nothing answers for the service on the bus, or that the bus itself is
    // gone: reported as noKeyring, apart from other failures of a service that does run.
    const bool absent = name == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
                        name == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner") ||
                        name == QLatin1String("org.freedesktop.DBus.Error.Spawn.ServiceNotFound") ||
                        name == QLatin1String("org.freedesktop.DBus.Error.Disconnected");
    if (name == QLatin1String("org.freedesktop.Secret.Error.IsLocked"))
        return lockedStatus();
    // The error's name stands in for an empty message, so the status carries some text.
    return {KeychainStatus::Kind::unavailable, message.isEmpty() ? name : message,
            absent ? KeychainStatus::Problem::noKeyring : KeychainStatus::Problem::other};
}

// For calls that don't pass the session along: there is nothing to repeat with a new one, so a
// NoSession error becomes an ordinary failure. `failed` is copied because both the error path and
// the lost-session path need it.
void SecretServiceClient::call(const QString& path, const QString& interface, const QString& method,
                               const QVariantList& arguments, Reply reply, Failed failed) {
    callInSession(path, interface, method, arguments, std::move(reply), failed, [this, failed] {
        failed(failure(noSessionError, QStringLiteral("the Secret Service does not know the session")));
    });
}

// Sends one method call and later runs one of three callbacks: `reply` for an answer,
// `sessionLost` for a NoSession error, `failed` for any other error. The watcher is a child of
// this client and the connection is bound to it, so if the client is destroyed first, none of them
// runs.
void SecretServiceClient::callInSession(const QString& path, const QString& interface, const QString& method,
                                        const QVariantList& arguments, Reply reply, Failed failed,
                                        std::function<void()> sessionLost) {
    // The one case where `failed` runs before this method returns; callers must be ready for the
    // callback at once.
    if (!bus_.isConnected()) {
        failed({KeychainStatus::Kind::unavailable, QStringLiteral("no session bus"),
                KeychainStatus::Problem::noKeyring});
        return;
    }
    auto message = QDBusMessage::createMethodCall(serviceName, path, interface, method);
    message.setArguments(arguments);
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, watcher, reply = std::move(reply), failed = std::move(failed),
             sessionLost = std::move(sessionLost)] {
                // Not deleted directly, since this runs inside the watcher's own signal; its reply
                // is still read below.
                watcher->deleteLater();
                const QDBusMessage answer = watcher->reply();
                if (answer.type() != QDBusMessage::ErrorMessage)
                    reply(answer);
                else if (answer.errorName() == noSessionError)
                    sessionLost();
                else
                    failed(failure(answer.errorName(), answer.errorMessage()));
            });
}

// Runs `operation` with a prepared collection and hands it a callback for a lost session. On the
// first loss `again` is false: session_ is cleared and the whole operation starts over with
// `again` true, prepare() opening a new session. A second loss is reported as a failure, so the
// retries end. As the operation may run twice, it must read session_ each time it runs and not
// keep an earlier value.
void SecretServiceClient::inSession(SessionOperation operation, Failed failed, bool again) {
    prepare(
        [this, operation, failed, again](const KeychainStatus& status, const QDBusObjectPath& collection) {
            if (!status.isOk()) {
                failed(status);
                return;
            }
            operation(collection, [this, operation, failed, again] {
                // The service restarted since the session was opened: a new one, and once more.
                session_ = QDBusObjectPath();
                if (again)
                    failed(failure(noSessionError,
                                   QStringLiteral("the Secret Service does not know the session")));
                else
                    inSession(operation, failed, true);
            });
        });
}

// Calls `ready` with an ok status and the default collection's path, or with a failed status and
// an empty path. The order is session, default alias, lock state, then unlocking where needed; an
// error at any step ends the chain through `failed`.
void SecretServiceClient::prepare(Ready ready) {
    auto failed = [ready](const KeychainStatus& status) { ready(status, {}); };
    auto withCollection = [this, ready, failed] {
        call(
            servicePath, serviceInterface, QStringLiteral("ReadAlias"), {QStringLiteral("default")},
            [this, ready, failed](const QDBusMessage& reply) {
                // The service answers "/" when no collection has the alias "default".
                const auto collection = argumentAt<QDBusObjectPath>(reply, 0);
                if (collection.path().isEmpty() || collection.path() == noPath) {
                    failed({KeychainStatus::Kind::unavailable,
                            QStringLiteral("the Secret Service has no default keyring"),
                            KeychainStatus::Problem::noKeyring});
                    return;
                }
                // The lock state is read first, so that an open keyring needs no Unlock call.
                call(
                    collection.path(), propertiesInterface, QStringLiteral("Get"),
                    {collectionInterface, QStringLiteral("Locked")},
                    [this, ready, collection](const QDBusMessage& locked) {
                        if (propertyValue(locked).toBool())
                            unlock(collection, ready);
                        else
                            ready(okStatus(), collection);
                    },
                    failed);
            },
            failed);
    };
    // A session already held is taken as it is. If the service has restarted since, the first call
    // that passes it gets NoSession, and inSession() deals with that.
    if (!session_.path().isEmpty()) {
        withCollection();
        return;
    }
    call(
        servicePath, serviceInterface, QStringLiteral("OpenSession"),
        {QStringLiteral("plain"), QVariant::fromValue(QDBusVariant(QString()))},
        [this, withCollection](const QDBusMessage& reply) {
            // Argument 0 is the output of the algorithm negotiation; the session's path is
            // argument 1.
            session_ = argumentAt<QDBusObjectPath>(reply, 1);
            withCollection();
        },
        failed);
}

// Ends in one of three ways: the service unlocks the collection at once, it neither unlocks it nor
// offers a prompt (locked), or it returns a prompt whose outcome decides. The third may take as
// long as the user does to answer.
void SecretServiceClient::unlock(const QDBusObjectPath& collection, Ready ready) {
    auto failed = [ready](const KeychainStatus& status) { ready(status, {}); };
    call(
        servicePath, serviceInterface, QStringLiteral("Unlock"),
        {QVariant::fromValue(QList<QDBusObjectPath>{collection})},
        [this, ready, collection](const QDBusMessage& reply) {
            const auto unlocked = argumentAt<QList<QDBusObjectPath>>(reply, 0);
            const auto prompt = argumentAt<QDBusObjectPath>(reply, 1);
            // Checked before the prompt path: a collection in this list needs no prompt.
            if (unlocked.contains(collection)) {
                ready(okStatus(), collection);
                return;
            }
            if (prompt.path().isEmpty() || prompt.path() == noPath) {
                ready(lockedStatus(), {});
                return;
            }
            runPrompt(prompt, [ready, collection](bool dismissed) {
                if (dismissed)
                    ready(lockedStatus(), {});
                else
                    ready(okStatus(), collection);
            });
        },
        failed);
}

// Shows a prompt of the service and calls `done` with whether it was dismissed. The watcher
// belongs to this client and deletes itself once finished.
void SecretServiceClient::runPrompt(const QDBusObjectPath& prompt, std::function<void(bool dismissed)> done) {
    auto* watcher = new SecretPromptWatcher(std::move(done), this);
    // The Prompt call can fail after Completed has already finished and deleted the watcher; the
    // weak pointer is null then.
    QPointer<SecretPromptWatcher> weak(watcher);
    // Connected before Prompt is called, so that a quick Completed signal is not missed.
    bus_.connect(serviceName, prompt.path(), promptInterface, QStringLiteral("Completed"), watcher,
                 SLOT(completed(bool, QDBusVariant)));
    // No window to attach the prompt to: the desktop places it on its own.
    call(
        prompt.path(), promptInterface, QStringLiteral("Prompt"), {QString()}, [](const QDBusMessage&) {},
        [weak](const KeychainStatus&) {
            // A prompt that could not be shown counts as dismissed; otherwise the caller would
            // wait for a signal that may not come.
            if (weak)
                weak->finish(true);
        });
}

void SecretServiceClient::checkUsable(std::function<void(const KeychainStatus&)> done) {
    // A session opened now, so one from before a restart of the service is not taken for usable.
    session_ = QDBusObjectPath();
    // This is the full preparation, so with a locked default keyring the check itself can bring up
    // the unlock prompt.
    prepare([done = std::move(done)](const KeychainStatus& status, const QDBusObjectPath&) { done(status); });
}

// Searches by attributes, then reads the first unlocked match: its attributes, then its secret.
// Preparation has unlocked the default keyring by then, so the matches in it come back as
// unlocked. `done` receives failures too, with an empty secret and no attributes.
void SecretServiceClient::find(
    const SecretAttributes& attributes,
    std::function<void(const KeychainStatus&, const QByteArray&, const SecretAttributes&)> done) {
    auto failed = [done](const KeychainStatus& status) { done(status, {}, {}); };
    inSession(
        [this, attributes, done, failed](const QDBusObjectPath&, std::function<void()> sessionLost) {
            call(
                servicePath, serviceInterface, QStringLiteral("SearchItems"),
                {QVariant::fromValue(attributes)},
                [this, done, failed, sessionLost](const QDBusMessage& reply) {
                    const auto unlocked = argumentAt<QList<QDBusObjectPath>>(reply, 0);
                    const auto locked = argumentAt<QList<QDBusObjectPath>>(reply, 1);
                    if (unlocked.isEmpty()) {
                        // Only in another, locked keyring: it is there but cannot be read.
                        if (!locked.isEmpty())
                            failed(lockedStatus());
                        else
                            done({KeychainStatus::Kind::notFound, QStringLiteral("no such item"),
                                  KeychainStatus::Problem::other},
                                 {}, {});
                        return;
                    }
                    // Of several matches the first in the service's order is used and the others
                    // are ignored.
                    const QString item = unlocked.first().path();
                    // Read before the secret, so that the last step can hand over both together.
                    // If the item is deleted between two of these calls, failure() turns the error
                    // into notFound.
                    call(
                        item, propertiesInterface, QStringLiteral("Get"),
                        {itemInterface, QStringLiteral("Attributes")},
                        [this, item, done, failed, sessionLost](const QDBusMessage& properties) {
                            const auto itemAttributes = qdbus_cast<SecretAttributes>(
                                propertyValue(properties).value<QDBusArgument>());
                            // The one call here that passes the session, hence the one given
                            // sessionLost: a lost session restarts from the search, not from this
                            // call.
                            callInSession(
                                item, itemInterface, QStringLiteral("GetSecret"),
                                {QVariant::fromValue(session_)},
                                [done, itemAttributes](const QDBusMessage& secret) {
                                    done(okStatus(), argumentAt<SecretValue>(secret, 0).value,
                                         itemAttributes);
                                },
                                failed, sessionLost);
                        },
                        failed);
                },
                failed);
        },
        failed);
}

// Creates the item in the default collection. `done` doubles as the failure callback, since both
// take just a status.
void SecretServiceClient::store(const QString& label, const SecretAttributes& attributes,
                                const QByteArray& secret, std::function<void(const KeychainStatus&)> done) {
    inSession(
        [this, label, attributes, secret, done](const QDBusObjectPath& collection,
                                                std::function<void()> sessionLost) {
            // The service expects property names qualified with their interface.
            const QVariantMap properties{
                {QStringLiteral("org.freedesktop.Secret.Item.Label"), label},
                {QStringLiteral("org.freedesktop.Secret.Item.Attributes"), QVariant::fromValue(attributes)}};
            // Built inside the operation, so that a repeated run picks up the new session_.
            const SecretValue value{session_, {}, secret, QStringLiteral("text/plain")};
            // The final `true` asks the service to replace an item with the same attributes, so
            // storing twice updates the secret and adds no duplicate.
            callInSession(
                collection.path(), collectionInterface, QStringLiteral("CreateItem"),
                {properties, QVariant::fromValue(value), true},
                [this, done](const QDBusMessage& reply) {
                    // Argument 0 is the created item, not needed here; argument 1 is a prompt, or
                    // "/" when the item was made without one.
                    const auto prompt = argumentAt<QDBusObjectPath>(reply, 1);
                    if (prompt.path().isEmpty() || prompt.path() == noPath) {
                        done(okStatus());
                        return;
                    }
                    runPrompt(prompt,
                              [done](bool dismissed) { done(dismissed ? lockedStatus() : okStatus()); });
                },
                done, sessionLost);
        },
        done);
}

// Goes through prepare() and not inSession(), because neither the search nor the deletion passes
// the session along. An unlock prompt can still appear first.
void SecretServiceClient::removeAll(const SecretAttributes& attributes,
                                    std::function<void(const KeychainStatus&)> done) {
    prepare([this, attributes, done](const KeychainStatus& status, const QDBusObjectPath&) {
        if (!status.isOk()) {
            done(status);
            return;
        }
        call(
            servicePath, serviceInterface, QStringLiteral("SearchItems"), {QVariant::fromValue(attributes)},
            [this, done](const QDBusMessage& reply) {
                // Argument 0 lists the unlocked matches, the ones deleted here.
                deleteItems(argumentAt<QList<QDBusObjectPath>>(reply, 0), done);
            },
            done);
    });
}

// Deletes the items one after another, each reply starting the next call with the shortened list.
// Three items make three Delete calls, and the fourth entry finds the list empty and reports ok.
// The first error goes to `done` and ends the chain; items deleted before it stay deleted, the
// rest remain.
void SecretServiceClient::deleteItems(QList<QDBusObjectPath> items,
                                      std::function<void(const KeychainStatus&)> done) {
    // Also met when the search found nothing: having nothing to remove counts as success.
    if (items.isEmpty()) {
        done(okStatus());
        return;
    }
    // Taken off before the lambda copies the list, so the next round starts with the following
    // item.
    const QString item = items.takeFirst().path();
    call(
        item, itemInterface, QStringLiteral("Delete"), {},
        [this, items, done](const QDBusMessage&) { deleteItems(items, done); }, done);
}

} // namespace kavri

#include "SecretServiceClient.moc"
