#pragma once

#include <QDBusMessage>
#include <QString>
#include <QStringList>

#include <memory>
#include <string>

class QThread;

namespace kavri::test {

class WatcherObject;

// A StatusNotifierWatcher (with a host registered) on the session bus, served from a thread and
// a bus connection of its own, so the code under test may call it blockingly from the main
// thread and sees it come and go like a separate process.
class TestStatusNotifierWatcher {
public:
    static inline const QString serviceName = QStringLiteral("org.kde.StatusNotifierWatcher");

    TestStatusNotifierWatcher();
    ~TestStatusNotifierWatcher();

    // Why no watcher of a test can serve on this session bus (none, or a desktop's own watcher
    // runs there); empty when one can.
    static std::string unavailable();

    // Takes the watcher's name; false when another watcher owns it (a real desktop session).
    bool start();
    // Leaves the bus, as an exiting watcher process does.
    void stop();
    bool isRunning() const;

    // What items registered, as they gave themselves (thread-safe).
    QStringList registeredItems() const;

    // How many registrations it takes, lists and then drops (announcing it), as GNOME's
    // extension does with an item it failed to read. Set before start().
    int dropsRegistrations = 0;
    // Reads each item's properties (GetAll) when it registers, before answering, as a host does.
    // Set before start().
    bool readsItemsOnRegistration = false;
    // RegisterStatusNotifierItem calls so far (thread-safe).
    int registrations() const;
    // What the first item that registered answered to GetAll at that moment (thread-safe).
    QDBusMessage firstItemRead() const;
    // Another name the watcher's connection owns (GNOME's extension runs inside the shell, the
    // owner of org.gnome.Shell). Set before start().
    QString alsoOwns;
    // Drops an item it holds and announces it, as the extension does with one that stopped
    // answering.
    void drop(const QString& item);
    // Whether a host shows what the watcher holds; changing it announces the change.
    void setHostRegistered(bool registered);

private:
    std::unique_ptr<QThread> thread_;
    WatcherObject* object_ = nullptr;
};

} // namespace kavri::test
