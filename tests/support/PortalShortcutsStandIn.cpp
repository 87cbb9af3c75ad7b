/*
 * Plays the desktop portal for global shortcuts from a thread of its own. PortalShortcutsStandIn
 * is the test's handle: start() creates the thread and a StandInPortal in it, stop() takes both
 * down. D-Bus calls arrive in the portal's thread, where a client creates a session, binds
 * shortcuts once and may list what is held; each accepted call is answered by a method reply with
 * a request path and then a Response signal on that path. The handle reads the recorded calls
 * under the portal's mutex and releases held answers or sends signals.
 */
#include "support/PortalShortcutsStandIn.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDateTime>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QThread>

namespace kavri::test {

namespace {
int nextConnectionNumber = 1;

// Turns a unique bus name into a path element: ":1.42" loses its colon and becomes "1_42".
QString senderElement(QString uniqueName) {
    return uniqueName.remove(0, 1).replace(QLatin1Char('.'), QLatin1Char('_'));
}
} // namespace

QString readableTrigger(const QString& trigger) {
    QStringList parts = trigger.split(QLatin1Char('+'));
    // Only parts written wholly in capitals are lowered after their first letter: "CTRL+F12" gives
    // "Ctrl+F12", while "Page_Up" keeps its inner capital.
    for (auto& part : parts)
        part = part.left(1).toUpper() +
               (part.size() > 1 && part == part.toUpper() ? part.mid(1).toLower() : part.mid(1));
    return parts.join(QLatin1Char('+'));
}

QString PortalShortcutsStandIn::Bind::preferredTrigger(const QString& id) const {
    for (const auto& s : shortcuts)
        if (s.id == id)
            return s.properties.value(QStringLiteral("preferred_trigger")).toString();
    return {};
}

QString PortalShortcutsStandIn::Bind::description(const QString& id) const {
    for (const auto& s : shortcuts)
        if (s.id == id)
            return s.properties.value(QStringLiteral("description")).toString();
    return {};
}

QStringList PortalShortcutsStandIn::Bind::ids() const {
    QStringList result;
    for (const auto& s : shortcuts)
        result << s.id;
    return result;
}

// A session object: Close ends it.
class StandInSession : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Session")
public:
    StandInSession(StandInPortal* portal, QString path)
        : portal_(portal)
        , path_(std::move(path)) {
        // closeSession() and openSessionOf() find a session by this name. Its state sits in two
        // dynamic properties, "open" and "bound".
        setObjectName(path_);
    }

public Q_SLOTS:
    void Close();

private:
    StandInPortal* portal_;
    QString path_;
};

// The desktop's notification server, as far as it names itself.
class StandInNotificationServer : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    explicit StandInNotificationServer(PortalShortcutsStandIn::NotificationServer server)
        : server_(std::move(server)) {}

public Q_SLOTS:
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion) {
        // A delayed reply that is never sent: Qt drops the return value below, and the caller
        // waits until its own timeout.
        if (!server_.answers)
            setDelayedReply(true);
        vendor = QStringLiteral("Kavri tests");
        version = server_.version;
        specVersion = QStringLiteral("1.2");
        return server_.name;
    }

private:
    PortalShortcutsStandIn::NotificationServer server_;
};

class StandInPortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.GlobalShortcuts")
    Q_PROPERTY(uint version READ version)

public:
    // holds_ copies from options_, not from the parameter, which is already moved from. This needs
    // options_ to stay declared before holds_.
    explicit StandInPortal(PortalShortcutsStandIn::Options options)
        : options_(std::move(options))
        , holds_(options_.held) {}

    uint version() const { return options_.version; }

    // Runs in the portal's thread.
    bool connectAndServe() {
        connectionName_ = QStringLiteral("kavri-test-portal-%1").arg(nextConnectionNumber++);
        bus_ = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName_));
        if (!bus_->isConnected())
            return false;
        // Without shortcuts the name is still claimed below, so a client finds a portal on the bus
        // but no object at its path.
        if (options_.offersShortcuts)
            bus_->registerObject(portal::path, this,
                                 QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties);
        // The name comes after the object, so a client that sees the name appear can call the
        // object right away.
        const auto reply =
            bus_->interface()->registerService(portal::service, QDBusConnectionInterface::DontQueueService,
                                               QDBusConnectionInterface::DontAllowReplacement);
        if (reply.value() != QDBusConnectionInterface::ServiceRegistered || !serveNotifications()) {
            leave();
            return false;
        }
        return true;
    }

    // True also when no notification server was asked for, so that only a failed claim of the name
    // makes the start fail.
    bool serveNotifications() {
        if (!options_.notificationServer)
            return true;
        notifications_ = std::make_unique<StandInNotificationServer>(*options_.notificationServer);
        bus_->registerObject(QStringLiteral("/org/freedesktop/Notifications"), notifications_.get(),
                             QDBusConnection::ExportAllSlots);
        return bus_->interface()
                   ->registerService(QStringLiteral("org.freedesktop.Notifications"),
                                     QDBusConnectionInterface::DontQueueService,
                                     QDBusConnectionInterface::DontAllowReplacement)
                   .value() == QDBusConnectionInterface::ServiceRegistered;
    }

    // Must run in the portal's thread, and must bear a second call: when a name is taken
    // connectAndServe() calls it, and stop() calls it again. By then the session list is empty and
    // bus_ is null. The notification object goes last, after the connection that exports it.
    void leave() {
        qDeleteAll(sessions_);
        sessions_.clear();
        bus_.reset();
        QDBusConnection::disconnectFromBus(connectionName_);
        notifications_.reset();
    }

    void closeSession(const QString& path) {
        QMutexLocker lock(&mutex_);
        closed_ << path;
        bus_->unregisterObject(path);
        // The session is marked, not deleted, because this may run inside that object's own
        // Close() slot. The objects live on until leave().
        for (auto* session : sessions_)
            if (session->objectName() == path)
                session->setProperty("open", false);
    }

    void closeLastSession() {
        QString session;
        {
            // The lock ends before closeSession(), which takes the same non-recursive mutex and
            // would otherwise deadlock.
            QMutexLocker lock(&mutex_);
            if (lastSession_.isEmpty())
                return;
            session = lastSession_;
        }
        closeSession(session);
        bus_->send(QDBusMessage::createSignal(session, portal::sessionInterface, QStringLiteral("Closed"))
                   << QVariantMap());
    }

    QStringList tokens() const {
        QMutexLocker lock(&mutex_);
        return tokens_;
    }
    int lists() const {
        QMutexLocker lock(&mutex_);
        return lists_;
    }

    // Thread-safe.
    QList<PortalShortcutsStandIn::Bind> binds() const {
        QMutexLocker lock(&mutex_);
        return binds_;
    }
    QStringList closed() const {
        QMutexLocker lock(&mutex_);
        return closed_;
    }
    int refused() const {
        QMutexLocker lock(&mutex_);
        return refused_;
    }
    int held() const {
        QMutexLocker lock(&mutex_);
        return int(held_.size());
    }
    // Runs in the thread of the caller. The list is swapped out under the mutex and sent without
    // it, so a second call finds nothing to send, and answers held meanwhile wait for the next
    // call.
    void answerHeld() {
        QList<QDBusMessage> answers;
        {
            QMutexLocker lock(&mutex_);
            answers.swap(held_);
        }
        for (const auto& answer : answers)
            bus_->send(answer);
    }
    void answerHeldSessions() {
        QList<HeldSession> sessions;
        {
            QMutexLocker lock(&mutex_);
            sessions.swap(heldSessions_);
        }
        // Each held session now gets the method reply as well as the Response, in the order of the
        // CreateSession calls.
        for (const auto& held : sessions)
            replyThenAnswer(held.message, held.request, 0, {{QStringLiteral("session_handle"), held.handle}},
                            false);
    }
    void signalShortcut(const QString& member, const QString& id) {
        QString client, session;
        {
            QMutexLocker lock(&mutex_);
            if (lastSession_.isEmpty())
                return;
            client = lastClient_;
            session = lastSession_;
        }
        // Targeted at the client that made the last session, so other connections do not receive
        // it.
        QDBusMessage signal =
            QDBusMessage::createTargetedSignal(client, portal::path, portal::globalShortcuts, member);
        // The arguments are session path, shortcut id, time and an empty options map. The time is
        // cut to whole seconds: 5999 ms would become 5.
        signal << QVariant::fromValue(QDBusObjectPath(session)) << id
               << qulonglong(QDateTime::currentMSecsSinceEpoch() / 1000) << QVariantMap();
        bus_->send(signal);
    }

public Q_SLOTS:
    // Client ":1.42" with session token "t1" gets a session path ending in "/session/1_42/t1". The
    // empty paths returned here never reach the client, since the reply is marked as delayed on
    // each way out and sent separately.
    QDBusObjectPath CreateSession(const QVariantMap& options, const QDBusMessage& message) {
        const QString client = message.service();
        const QString request = requestPath(client, options.value(QStringLiteral("handle_token")).toString());
        const QString token = options.value(QStringLiteral("session_handle_token")).toString();
        const QString session =
            portal::path + QStringLiteral("/session/") + senderElement(client) + QLatin1Char('/') + token;
        {
            QMutexLocker lock(&mutex_);
            // Recorded before the outcome is chosen, so sessionTokens() also shows calls that are
            // then answered with an error response.
            tokens_ << token;
        }
        if (options_.createSessionResponse != 0) {
            replyThenAnswer(message, request, options_.createSessionResponse, {}, false);
            return {};
        }
        auto* object = new StandInSession(this, session);
        // "bound" is left unset here; an unset property reads as false, which lets the first
        // BindShortcuts through.
        object->setProperty("open", true);
        {
            QMutexLocker lock(&mutex_);
            sessions_ << object;
            lastSession_ = session;
            lastClient_ = client;
        }
        bus_->registerObject(session, object, QDBusConnection::ExportAllSlots);
        const QVariant handle = options_.sessionHandleAsObjectPath
                                    ? QVariant::fromValue(QDBusObjectPath(session))
                                    : QVariant(session);
        if (options_.holdSessionReplies) {
            // Without this Qt would send the empty return value as the reply. The session itself
            // is already registered and open; only the client's news of it waits.
            message.setDelayedReply(true);
            QMutexLocker lock(&mutex_);
            heldSessions_.append({message, request, handle});
            return {};
        }
        replyThenAnswer(message, request, 0, {{QStringLiteral("session_handle"), handle}}, false);
        return {};
    }

    // Spelled out in full: Qt D-Bus finds the argument type by this name.
    QDBusObjectPath BindShortcuts(const QDBusObjectPath& session,
                                  const QList<kavri::portal::Shortcut>& shortcuts, const QString&,
                                  const QVariantMap& options, const QDBusMessage& message) {
        const QString client = message.service();
        {
            // The check and the "bound" mark happen under one lock. A session that is closed,
            // already bound or another client's is refused and counted.
            QMutexLocker lock(&mutex_);
            StandInSession* open = openSessionOf(client, session.path());
            if (!open || open->property("bound").toBool()) {
                ++refused_;
                lock.unlock();
                bus_->send(message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.Failed"),
                                                    QStringLiteral("a session binds its shortcuts once")));
                return {};
            }
            // Set before the response is chosen, so a binding answered as cancelled uses up its
            // session too: another try needs a new one.
            open->setProperty("bound", true);
            // Keeps the request as the client sent it, including ids that the answer below leaves
            // out.
            binds_.append({session.path(), shortcuts});
        }
        portal::Shortcuts answer;
        for (const auto& shortcut : shortcuts) {
            // With answerEmpty each shortcut is skipped, so the answer is empty and nothing is
            // added to holds_.
            if (options_.leftOut.contains(shortcut.id) || options_.answerEmpty)
                continue;
            const QString preferred =
                shortcut.properties.value(QStringLiteral("preferred_trigger")).toString();
            // withoutTrigger wins over triggers, and triggers over the client's wish. An id in
            // neither that prefers "ALT+j" is reported as "Alt+J".
            const QString trigger = options_.withoutTrigger.contains(shortcut.id) ? QString()
                                    : options_.triggers.contains(shortcut.id)
                                        ? options_.triggers.value(shortcut.id)
                                        : readableTrigger(preferred);
            answer.append(
                {shortcut.id,
                 {{QStringLiteral("description"), shortcut.properties.value(QStringLiteral("description"))},
                  {QStringLiteral("trigger_description"), trigger}}});
        }
        // Only a successful binding is kept, and a rebound id replaces its old trigger. This
        // happens before the answer goes out, so ListShortcuts shows the shortcuts even while the
        // answer is held.
        if (options_.bindResponse == 0) {
            QMutexLocker lock(&mutex_);
            for (const auto& shortcut : answer)
                holds_.insert(shortcut.id,
                              shortcut.properties.value(QStringLiteral("trigger_description")).toString());
        }
        const QString request = requestPath(client, options.value(QStringLiteral("handle_token")).toString());
        // holdBindAnswers holds back only the Response; the method reply with the request path
        // goes out at once.
        replyThenAnswer(message, request, options_.bindResponse,
                        {{QStringLiteral("shortcuts"), QVariant::fromValue(answer)}},
                        options_.holdBindAnswers);
        return {};
    }

    QDBusObjectPath ListShortcuts(const QDBusObjectPath& session, const QVariantMap& options,
                                  const QDBusMessage& message) {
        const QString client = message.service();
        portal::Shortcuts shortcuts;
        {
            QMutexLocker lock(&mutex_);
            // Counts refused calls as well. The session must be open and the caller's own, but
            // need not have bound anything.
            ++lists_;
            if (!openSessionOf(client, session.path())) {
                lock.unlock();
                bus_->send(message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.Failed"),
                                                    QStringLiteral("no such session")));
                return {};
            }
            // QMap iterates by key, so the list is sorted by id and not in the order of binding.
            for (auto held = holds_.cbegin(); held != holds_.cend(); ++held)
                shortcuts.append({held.key(), {{QStringLiteral("trigger_description"), held.value()}}});
        }
        replyThenAnswer(message,
                        requestPath(client, options.value(QStringLiteral("handle_token")).toString()), 0,
                        {{QStringLiteral("shortcuts"), QVariant::fromValue(shortcuts)}}, false);
        return {};
    }

private:
    // The caller's own session at that path while it is open; the mutex is held.
    StandInSession* openSessionOf(const QString& client, const QString& path) const {
        // The closing slash keeps similar names apart: ":1.4" looks for "/session/1_4/", which is
        // not in a path with "/session/1_42/".
        if (!path.contains(QStringLiteral("/session/") + senderElement(client) + QLatin1Char('/')))
            return nullptr;
        for (auto* session : sessions_)
            if (session->objectName() == path && session->property("open").toBool())
                return session;
        return nullptr;
    }

    // Built from nothing but the caller's name and token, so a client can work out the path itself
    // and listen for the Response before it makes the call.
    QString requestPath(const QString& client, const QString& token) const {
        return portal::path + QStringLiteral("/request/") + senderElement(client) + QLatin1Char('/') + token;
    }

    // Sends the method reply first and the Response after it, so the client knows the request path
    // by the time the result arrives. With `hold` the finished signal is stored, and answerHeld()
    // only has to send it.
    void replyThenAnswer(const QDBusMessage& message, const QString& request, uint response,
                         const QVariantMap& results, bool hold) {
        // Keeps Qt from replying with the slot's own return value as well.
        message.setDelayedReply(true);
        bus_->send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
        QDBusMessage answer = QDBusMessage::createTargetedSignal(
            message.service(), request, portal::requestInterface, QStringLiteral("Response"));
        answer << response << results;
        if (hold) {
            QMutexLocker lock(&mutex_);
            held_ << answer;
            return;
        }
        bus_->send(answer);
    }

    // What a late CreateSession answer needs: the call to reply to, the request path, and the
    // handle already in the form the options chose.
    struct HeldSession {
        QDBusMessage message;
        QString request;
        QVariant handle;
    };

    PortalShortcutsStandIn::Options options_;
    QString connectionName_;
    QList<HeldSession> heldSessions_;
    std::unique_ptr<QDBusConnection> bus_;
    std::unique_ptr<StandInNotificationServer> notifications_;
    QList<StandInSession*> sessions_;
    // Guards the records that the portal's thread writes and the test's thread reads. It is not
    // recursive: a method that holds it must release it before calling another that locks.
    mutable QMutex mutex_;
    QList<PortalShortcutsStandIn::Bind> binds_;
    QStringList closed_;
    QStringList tokens_;
    QList<QDBusMessage> held_;
    // The session made last, and its client: where Activated and Closed go.
    QString lastSession_;
    QString lastClient_;
    int refused_ = 0;
    int lists_ = 0;
    // What the desktop holds: each id with its trigger_description.
    QMap<QString, QString> holds_;
};

// Defined down here because it needs the complete StandInPortal.
void StandInSession::Close() {
    portal_->closeSession(path_);
}

PortalShortcutsStandIn::PortalShortcutsStandIn(Options options)
    : options_(std::move(options)) {
    portal::registerTypes();
}

PortalShortcutsStandIn::PortalShortcutsStandIn()
    : PortalShortcutsStandIn(Options{}) {}

PortalShortcutsStandIn::~PortalShortcutsStandIn() {
    stop();
}

bool PortalShortcutsStandIn::start() {
    // A running portal is left as it is, with its records; a new start needs stop() first.
    if (thread_)
        return true;
    thread_ = std::make_unique<QThread>();
    portal_ = new StandInPortal(options_);
    portal_->moveToThread(thread_.get());
    // The portal is deleted in its own thread as that thread ends, which is why stop() only clears
    // the pointer.
    QObject::connect(thread_.get(), &QThread::finished, portal_, &QObject::deleteLater);
    thread_->start();
    bool served = false;
    // Blocks until the portal has served or failed, so the captured reference to `served` stays
    // valid and the result is ready. Called from the portal's own thread it would deadlock.
    QMetaObject::invokeMethod(
        portal_, [this, &served] { served = portal_->connectAndServe(); }, Qt::BlockingQueuedConnection);
    // Clears thread_ too, so that a later start() tries again instead of returning true.
    if (!served)
        stop();
    return served;
}

void PortalShortcutsStandIn::stop() {
    if (!thread_)
        return;
    // leave() needs the thread's event loop, so it comes before quit(). wait() then lets the
    // thread finish before its QThread object is destroyed.
    QMetaObject::invokeMethod(
        portal_, [this] { portal_->leave(); }, Qt::BlockingQueuedConnection);
    thread_->quit();
    thread_->wait();
    thread_.reset();
    portal_ = nullptr;
}

// The records belong to the portal, so after stop() this and the other queries give empty results;
// read them before stopping.
QList<PortalShortcutsStandIn::Bind> PortalShortcutsStandIn::binds() const {
    return portal_ ? portal_->binds() : QList<Bind>();
}

QStringList PortalShortcutsStandIn::closedSessions() const {
    return portal_ ? portal_->closed() : QStringList();
}

QStringList PortalShortcutsStandIn::sessionTokens() const {
    return portal_ ? portal_->tokens() : QStringList();
}

void PortalShortcutsStandIn::closeLastSession() {
    // Goes through the portal's thread, where the sessions and their bus objects are handled, and
    // returns once the signal has been passed on.
    if (portal_)
        QMetaObject::invokeMethod(
            portal_, [this] { portal_->closeLastSession(); }, Qt::BlockingQueuedConnection);
}

int PortalShortcutsStandIn::lists() const {
    return portal_ ? portal_->lists() : 0;
}

int PortalShortcutsStandIn::refusedBinds() const {
    return portal_ ? portal_->refused() : 0;
}

int PortalShortcutsStandIn::heldAnswers() const {
    return portal_ ? portal_->held() : 0;
}

void PortalShortcutsStandIn::answerBinds() {
    // Called directly in the test's thread; the held list is taken under the portal's mutex.
    if (portal_)
        portal_->answerHeld();
}

void PortalShortcutsStandIn::answerSessions() {
    if (portal_)
        QMetaObject::invokeMethod(
            portal_, [this] { portal_->answerHeldSessions(); }, Qt::BlockingQueuedConnection);
}

void PortalShortcutsStandIn::activate(const QString& id) {
    // Does nothing until a client has created a session, as there is no one to address.
    if (portal_)
        portal_->signalShortcut(QStringLiteral("Activated"), id);
}

void PortalShortcutsStandIn::deactivate(const QString& id) {
    if (portal_)
        portal_->signalShortcut(QStringLiteral("Deactivated"), id);
}

} // namespace kavri::test

#include "PortalShortcutsStandIn.moc"
