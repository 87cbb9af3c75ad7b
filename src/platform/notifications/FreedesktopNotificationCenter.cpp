/*
 * Sends notifications to a D-Bus server and publishes its signals once their sender and id have
 * been checked. Replies and the name watcher both feed learnOwner, and fromServer compares signal
 * senders with the owner_ it stores. An id enters openIds_ when Notify answers, moves to
 * closingIds_ when it is asked to close, and leaves both on NotificationClosed. For a server that
 * names itself gnome-shell, a second lookup finds the shell's own connection, whose signals then
 * count too. When the watcher reports another owner, the ids are dropped before subscribers hear
 * of it.
 */
#include "platform/notifications/FreedesktopNotificationCenter.h"

#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDebug>

namespace kavri {

namespace {

const QString objectPath = QStringLiteral("/org/freedesktop/Notifications");
const QString interfaceName = QStringLiteral("org.freedesktop.Notifications");
const QString shellService = QStringLiteral("org.gnome.Shell");
// What GNOME Shell's notification service answers to GetServerInformation.
const QString shellServerName = QStringLiteral("gnome-shell");

} // namespace

FreedesktopNotificationCenter::FreedesktopNotificationCenter(QDBusConnection connection, QString service)
    : connection_(std::move(connection))
    , service_(std::move(service)) {
    // No sender in the match rule: the owner check below must see every claimed signal, so that
    // one from another connection is refused here and not somewhere in the bus library.
    connection_.connect(QString(), objectPath, interfaceName, QStringLiteral("ActionInvoked"), this,
                        SLOT(onActionInvoked(uint, QString, QDBusMessage)));
    // The string-based SLOT form is matched at run time, so these types must agree with the slot's
    // declaration. The trailing QDBusMessage is no signal argument: Qt fills it in, and it carries
    // the sender that fromServer needs.
    connection_.connect(QString(), objectPath, interfaceName, QStringLiteral("NotificationClosed"), this,
                        SLOT(onNotificationClosed(uint, uint, QDBusMessage)));
    watcher_ = new QDBusServiceWatcher(service_, connection_, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) {
                // A new server knows nothing of the old one's notifications.
                learnOwner(newOwner);
                // learnOwner leaves the id sets alone, so they are emptied here. This comes before
                // the send, so a subscriber that reacts by closing an old id sends nothing to the
                // new server, which may use the same number for something else.
                openIds_.clear();
                closingIds_.clear();
                serverChanged_.send({});
            });
    shellWatcher_ =
        new QDBusServiceWatcher(shellService, connection_, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(shellWatcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) {
                // An empty newOwner means the shell left the bus; storing it stops its signals
                // from counting.
                if (serverIsShell_)
                    shellOwner_ = newOwner;
            });
}

FreedesktopNotificationCenter::~FreedesktopNotificationCenter() = default;

QDBusMessage FreedesktopNotificationCenter::methodCall(const QString& method) const {
    return QDBusMessage::createMethodCall(service_, objectPath, interfaceName, method);
}

void FreedesktopNotificationCenter::call(const QDBusMessage& message,
                                         std::function<void(const QDBusMessage& reply)> done) {
    // A call without an answer finishes with an error reply after replyTimeoutMs, so done still
    // runs. The watcher is a child of this object: if the center is destroyed first, done is never
    // called.
    auto* watcher = new QDBusPendingCallWatcher(connection_.asyncCall(message, replyTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, done = std::move(done)](QDBusPendingCallWatcher* w) {
                const QDBusMessage reply = w->reply();
                // The reply names the unique connection that answered, although the call went to
                // service_. It is learned before done runs, because the handlers compare against
                // owner_. Error replies teach nothing.
                if (reply.type() == QDBusMessage::ReplyMessage && !reply.service().isEmpty())
                    learnOwner(reply.service());
                done(reply);
                w->deleteLater();
            });
}

void FreedesktopNotificationCenter::serverInformation(
    std::function<void(std::optional<NotificationServerInformation>)> done) {
    call(methodCall(QStringLiteral("GetServerInformation")), [this, done](const QDBusMessage& reply) {
        const auto args = reply.arguments();
        if (reply.type() != QDBusMessage::ReplyMessage || args.size() < 4) {
            done(std::nullopt);
            return;
        }
        // This answer also settles who the owner is, so a later notify need not ask again.
        serverIdentified(reply.service(), args[0].toString());
        done(NotificationServerInformation{args[0].toString(), args[1].toString(), args[2].toString(),
                                           args[3].toString()});
    });
}

void FreedesktopNotificationCenter::capabilities(std::function<void(QStringList)> done) {
    call(methodCall(QStringLiteral("GetCapabilities")), [done](const QDBusMessage& reply) {
        const auto args = reply.arguments();
        done(reply.type() == QDBusMessage::ReplyMessage && !args.isEmpty() ? args[0].toStringList()
                                                                           : QStringList());
    });
}

void FreedesktopNotificationCenter::notify(const NotificationRequest& request,
                                           std::function<void(std::optional<uint>)> done) {
    QDBusMessage message = methodCall(QStringLiteral("Notify"));
    // The order and the C++ types together form the D-Bus signature susssasa{sv}i; changing a
    // type, such as uint to int, changes the signature the server sees.
    message << request.appName << request.replacesId << QString() << request.summary << request.body
            << request.actions << request.hints << int(-1);
    call(message, [this, done](const QDBusMessage& reply) {
        const auto args = reply.arguments();
        if (reply.type() != QDBusMessage::ReplyMessage || args.isEmpty()) {
            done(std::nullopt);
            return;
        }
        const uint id = args[0].toUInt();
        // Recorded before done runs, so a callback may close the notification at once. A
        // replacement that keeps its id leaves the set unchanged.
        openIds_.insert(id);
        // Asked once per server, before a user can act on the notification.
        if (identifiedOwner_ != owner_)
            identifyServer();
        done(id);
    });
}

void FreedesktopNotificationCenter::closeNotification(uint id) {
    // Asked once: a server need not answer with NotificationClosed for a notification it never
    // showed (one sent during do-not-disturb), and the id is not ours to close again.
    if (!openIds_.erase(id))
        return;
    // Keeps the id known until the server confirms, so its NotificationClosed is still published,
    // while actions on it are no longer passed on.
    closingIds_.insert(id);
    QDBusMessage message = methodCall(QStringLiteral("CloseNotification"));
    message << id;
    call(message, [](const QDBusMessage&) {});
}

QString FreedesktopNotificationCenter::serverIdentity() {
    if (!connection_.isConnected())
        return {};
    // Blocks on the bus only while the owner is unknown; afterwards the watcher and the replies
    // keep owner_ current.
    if (owner_.isEmpty()) {
        const auto owner = connection_.interface()->serviceOwner(service_);
        if (owner.isValid())
            learnOwner(owner.value());
    }
    if (owner_.isEmpty())
        return {};
    // connection_ stays the same for the life of this object, so one successful answer is enough.
    // A failed one leaves busId_ empty and the next call asks again.
    if (busId_.isEmpty()) {
        const auto reply = connection_.call(
            QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                           QStringLiteral("/org/freedesktop/DBus"),
                                           QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")),
            QDBus::Block, replyTimeoutMs);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        busId_ = reply.arguments().constFirst().toString();
    }
    // With bus id "abc" and owner ":1.42" this gives "abc/:1.42".
    return busId_ + QLatin1Char('/') + owner_;
}

bool FreedesktopNotificationCenter::adoptNotification(const QString& server, uint id) {
    // The empty check comes first because serverIdentity is also empty when there is no server,
    // and the two would compare equal.
    if (server.isEmpty() || server != serverIdentity())
        return false;
    openIds_.insert(id);
    return true;
}

void FreedesktopNotificationCenter::learnOwner(const QString& owner) {
    // Successful replies to call() pass through here, so an unchanged owner must keep what is
    // known about it.
    if (owner == owner_)
        return;
    owner_ = owner;
    identifiedOwner_.clear();
    serverIsShell_ = false;
    shellOwner_.clear();
}

void FreedesktopNotificationCenter::identifyServer() {
    const QString owner = owner_;
    // Marked before the answer arrives, so several Notify replies in a row lead to one question.
    identifiedOwner_ = owner;
    // To the owner itself, so the answer is about the server that handed out our ids.
    const auto message = QDBusMessage::createMethodCall(owner, objectPath, interfaceName,
                                                        QStringLiteral("GetServerInformation"));
    auto* watcher = new QDBusPendingCallWatcher(connection_.asyncCall(message, replyTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, owner](QDBusPendingCallWatcher* w) {
        const QDBusMessage reply = w->reply();
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            serverIdentified(owner, reply.arguments().constFirst().toString());
        w->deleteLater();
    });
}

void FreedesktopNotificationCenter::serverIdentified(const QString& owner, const QString& name) {
    // The owner may have changed while the question was under way; a late answer about the earlier
    // one is dropped.
    if (owner.isEmpty() || owner != owner_)
        return;
    identifiedOwner_ = owner;
    // Only the change from false to true asks for the shell's connection. A repeated gnome-shell
    // answer keeps shellOwner_, which shellWatcher_ updates.
    const bool wasShell = serverIsShell_;
    serverIsShell_ = name == shellServerName;
    if (!serverIsShell_)
        shellOwner_.clear();
    else if (!wasShell)
        askShellOwner();
}

void FreedesktopNotificationCenter::askShellOwner() {
    auto message = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetNameOwner"));
    message << shellService;
    auto* watcher = new QDBusPendingCallWatcher(connection_.asyncCall(message, replyTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        // If nobody owns the shell's name the bus answers with an error, the reply is invalid, and
        // shellOwner_ stays empty until the watcher reports an owner.
        const QDBusPendingReply<QString> reply = *w;
        // The watcher may have told a newer owner meanwhile.
        if (serverIsShell_ && shellOwner_.isEmpty() && reply.isValid()) {
            shellOwner_ = reply.value();
            qInfo() << "Notifications: served by GNOME Shell, whose own connection sends their signals";
        }
        w->deleteLater();
    });
}

bool FreedesktopNotificationCenter::fromServer(const QDBusMessage& message) const {
    // owner_ and shellOwner_ are empty while unknown, so a message without a sender would
    // otherwise match them.
    if (message.service().isEmpty())
        return false;
    return message.service() == owner_ || (serverIsShell_ && message.service() == shellOwner_);
}

void FreedesktopNotificationCenter::onActionInvoked(uint id, const QString& actionKey,
                                                    const QDBusMessage& message) {
    // The server's signals may concern other programs' notifications, hence the id check. The id
    // stays open afterwards: an action does not end the notification here.
    if (!fromServer(message) || !openIds_.contains(id))
        return;
    actions_.send({id, actionKey});
}

void FreedesktopNotificationCenter::onNotificationClosed(uint id, uint, const QDBusMessage& message) {
    // The sum makes both erases run, where a logical or would skip the second after a hit. The
    // sender is checked first, so a refused signal removes no id, and a repeated one finds 0 + 0
    // and is not published.
    if (!fromServer(message) || !(openIds_.erase(id) + closingIds_.erase(id)))
        return;
    closed_.send(id);
}

} // namespace kavri
