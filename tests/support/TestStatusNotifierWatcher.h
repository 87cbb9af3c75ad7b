#pragma once

#include <QString>
#include <QStringList>

#include <memory>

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

    // Takes the watcher's name; false when another watcher owns it (a real desktop session).
    bool start();
    // Leaves the bus, as an exiting watcher process does.
    void stop();
    bool isRunning() const;

    // What items registered, as they gave themselves (thread-safe).
    QStringList registeredItems() const;

    // Accepts registrations and then drops the items, as GNOME's extension does with an item it
    // cannot read. Set before start().
    bool dropsItems = false;
    // Another name the watcher's connection owns (GNOME's extension runs inside the shell, the
    // owner of org.gnome.Shell). Set before start().
    QString alsoOwns;
    // Whether a host shows what the watcher holds; changing it announces the change.
    void setHostRegistered(bool registered);

private:
    std::unique_ptr<QThread> thread_;
    WatcherObject* object_ = nullptr;
};

} // namespace kavri::test
