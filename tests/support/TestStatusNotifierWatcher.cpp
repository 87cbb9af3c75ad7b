/*
 * Serves a StatusNotifierWatcher from a worker thread. TestStatusNotifierWatcher is the handle the
 * test holds; WatcherObject lives in the thread and does the D-Bus work. Commands go in as
 * blocking queued invocations, so each has taken effect when it returns, while state comes back
 * through values guarded by a mutex or held in atomics. start() copies the settings, moves the
 * object over and connects; stop() disconnects and ends the thread, which also deletes the object.
 */
#include "support/TestStatusNotifierWatcher.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QThread>

#include <atomic>

namespace kavri::test {

namespace {
const QString watcherPath = QStringLiteral("/StatusNotifierWatcher");
// Gives each connection a fresh name, so a restarted watcher gets a new connection rather than an
// earlier one.
int nextConnectionNumber = 1;
} // namespace

class WatcherObject : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredItems)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)

public:
    QStringList registeredItems() const {
        QMutexLocker lock(&mutex_);
        return items_;
    }
    bool isHostRegistered() const { return hostRegistered_; }
    // This and the next two settings are plain fields without a lock: start() writes them before
    // the object moves to its thread.
    int dropsRegistrations = 0;
    bool readsItems = false;
    QString alsoOwns;
    std::atomic<int> registrations = 0;

    // Returns a copy made under the lock, as the test's thread asks while the watcher's thread may
    // be writing.
    QDBusMessage firstItemRead() const {
        QMutexLocker lock(&mutex_);
        return firstItemRead_;
    }

    // The flag changes before the signal goes out, so a client that reads the property on the
    // signal sees the new value.
    void setHostRegistered(bool registered) {
        hostRegistered_ = registered;
        if (registered)
            Q_EMIT StatusNotifierHostRegistered();
        else
            Q_EMIT StatusNotifierHostUnregistered();
    }
    int protocolVersion() const { return 0; }

    // Runs in the watcher's thread.
    bool connectAndServe() {
        connectionName_ = QStringLiteral("kavri-test-watcher-%1").arg(nextConnectionNumber++);
        auto bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName_);
        if (!bus.isConnected())
            return false;
        // The object is exported before the name is taken, so nobody can call the name and find
        // nothing there.
        bus.registerObject(watcherPath, this, QDBusConnection::ExportAllContents);
        // Without DontQueueService a taken name would leave this connection waiting in line, to
        // become the watcher later on.
        const auto reply = bus.interface()->registerService(TestStatusNotifierWatcher::serviceName,
                                                            QDBusConnectionInterface::DontQueueService,
                                                            QDBusConnectionInterface::DontAllowReplacement);
        if (reply.value() != QDBusConnectionInterface::ServiceRegistered) {
            leave();
            return false;
        }
        if (!alsoOwns.isEmpty())
            bus.registerService(alsoOwns);
        return true;
    }

    // Also runs after a failed start, once from connectAndServe() when the name was taken and
    // again from stop(); the second run finds the list empty and the connection gone.
    void leave() {
        {
            QMutexLocker lock(&mutex_);
            items_.clear();
        }
        QDBusConnection::disconnectFromBus(connectionName_);
    }

    // The lock ends before the signal is emitted, so a slot that asks for registeredItems() does
    // not deadlock. An item that is not listed is announced all the same.
    void drop(const QString& service) {
        {
            QMutexLocker lock(&mutex_);
            items_.removeAll(service);
        }
        Q_EMIT StatusNotifierItemUnregistered(service);
    }

public Q_SLOTS:
    void RegisterStatusNotifierItem(const QString& service) {
        // Numbers the calls from 1 and counts repeated ones too. With dropsRegistrations at 2, the
        // first and second call are dropped again and the third stays.
        const int registration = ++registrations;
        if (readsItems)
            readItem(service);
        {
            QMutexLocker lock(&mutex_);
            // An item that registers twice is listed once, though the signal below goes out both
            // times.
            if (!items_.contains(service))
                items_.append(service);
        }
        Q_EMIT StatusNotifierItemRegistered(service);
        // After the answer, as the extension does once its reading failed.
        if (registration <= dropsRegistrations)
            QMetaObject::invokeMethod(
                this, [this, service] { drop(service); }, Qt::QueuedConnection);
    }
    void RegisterStatusNotifierHost(const QString&) {}

Q_SIGNALS:
    void StatusNotifierItemRegistered(const QString& service);
    void StatusNotifierItemUnregistered(const QString& service);
    void StatusNotifierHostRegistered();
    void StatusNotifierHostUnregistered();

private:
    // Blocks this thread only: the item answers from its own.
    void readItem(const QString& service) {
        auto call = QDBusMessage::createMethodCall(service, QStringLiteral("/StatusNotifierItem"),
                                                   QStringLiteral("org.freedesktop.DBus.Properties"),
                                                   QStringLiteral("GetAll"));
        call << QStringLiteral("org.kde.StatusNotifierItem");
        // Waits at most three seconds for the item, and the registration call stays unanswered for
        // that long. The lock is taken only afterwards, so registeredItems() does not wait along.
        const QDBusMessage reply = QDBusConnection(connectionName_).call(call, QDBus::Block, 3000);
        QMutexLocker lock(&mutex_);
        // Only the first reply is kept. An error reply counts as one, because its type is no
        // longer InvalidMessage.
        if (firstItemRead_.type() == QDBusMessage::InvalidMessage)
            firstItemRead_ = reply;
    }
    mutable QMutex mutex_;
    QDBusMessage firstItemRead_;
    QStringList items_;
    QString connectionName_;
    std::atomic<bool> hostRegistered_ = true;
};

TestStatusNotifierWatcher::TestStatusNotifierWatcher() = default;

// Ask before start(): a watcher already serving from this process owns the name too and would be
// reported as the desktop's. The texts serve as reasons for skipping a test.
std::string TestStatusNotifierWatcher::unavailable() {
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return "needs a session bus";
    if (bus.interface()->isServiceRegistered(serviceName))
        return "a desktop's own watcher runs on this bus";
    return {};
}

TestStatusNotifierWatcher::~TestStatusNotifierWatcher() {
    stop();
}

bool TestStatusNotifierWatcher::start() {
    if (isRunning())
        return true;
    thread_ = std::make_unique<QThread>();
    // Has no parent, since an object with a parent cannot be moved to another thread.
    object_ = new WatcherObject;
    object_->dropsRegistrations = dropsRegistrations;
    object_->readsItems = readsItemsOnRegistration;
    object_->alsoOwns = alsoOwns;
    object_->moveToThread(thread_.get());
    // Deletes the object in its own thread as that thread ends, so object_ is never deleted by
    // hand.
    QObject::connect(thread_.get(), &QThread::finished, object_, &QObject::deleteLater);
    thread_->start();
    bool served = false;
    // Connects inside the watcher's thread and waits for the result; served may be captured by
    // reference because this call blocks until the lambda is done.
    QMetaObject::invokeMethod(
        object_, [this, &served] { served = object_->connectAndServe(); }, Qt::BlockingQueuedConnection);
    // A failed start is torn down completely, so isRunning() is false again and start() can be
    // tried once more.
    if (!served)
        stop();
    return served;
}

void TestStatusNotifierWatcher::stop() {
    if (!thread_)
        return;
    // Must come before quit(), while the thread still has an event loop to run it. Calling stop()
    // from the watcher's own thread would deadlock here.
    QMetaObject::invokeMethod(
        object_, [this] { object_->leave(); }, Qt::BlockingQueuedConnection);
    thread_->quit();
    // The object is gone once this returns, so object_ is cleared next and the getters fall back
    // to empty values.
    thread_->wait();
    thread_.reset();
    object_ = nullptr;
}

bool TestStatusNotifierWatcher::isRunning() const {
    return thread_ != nullptr;
}

void TestStatusNotifierWatcher::setHostRegistered(bool registered) {
    if (object_)
        QMetaObject::invokeMethod(
            object_, [this, registered] { object_->setHostRegistered(registered); },
            Qt::BlockingQueuedConnection);
}

void TestStatusNotifierWatcher::drop(const QString& item) {
    // Without a running watcher this does nothing.
    if (object_)
        QMetaObject::invokeMethod(
            object_, [this, item] { object_->drop(item); }, Qt::BlockingQueuedConnection);
}

int TestStatusNotifierWatcher::registrations() const {
    return object_ ? object_->registrations.load() : 0;
}

QDBusMessage TestStatusNotifierWatcher::firstItemRead() const {
    return object_ ? object_->firstItemRead() : QDBusMessage();
}

QStringList TestStatusNotifierWatcher::registeredItems() const {
    return object_ ? object_->registeredItems() : QStringList();
}

} // namespace kavri::test

#include "TestStatusNotifierWatcher.moc"
